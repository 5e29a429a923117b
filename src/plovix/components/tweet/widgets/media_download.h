#pragma once
// The media download of a tweet's actions: a picture is fetched and
// offered in a save dialog; a video or GIF of up to two minutes is fetched
// into the data folder and offered likewise; a longer one goes into the
// download manager's list. Every failure is told to the user.

#include <QCoroTask>

class QWidget;

namespace plovix {

class MediaData;

QCoro::Task<void> downloadMedia(QWidget* ref, MediaData media);

}  // namespace plovix
