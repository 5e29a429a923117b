#pragma once
// A card rendered as a picture to share: rounded, on a soft gradient, with
// the app's mark in the corner. Every routine takes and gives PNG bytes,
// and gives nothing when a picture does not decode.

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <optional>

class QWidget;

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class LegacyTweetData;

std::optional<QByteArray> addRoundedCorners(const QByteArray& png, QColor color);
// (w + 800) by (h + 600) of the gradient.
std::optional<QByteArray> createBackgroundImage(const QByteArray& png);
// The foreground drawn at (400, 300) over the background.
std::optional<QByteArray> mergeImages(const QByteArray& background, const QByteArray& foreground);
// The logo (when there is one) in the bottom-right corner and " by plovix app " beside it.
std::optional<QByteArray> addLogoAndText(const QByteArray& png, const QImage& logo = {});

// The whole picture of a captured card content.
std::optional<QByteArray> shareImageOf(const QImage& card, QColor cardColor);

// Captures `content`, makes the picture on a worker, then hands it to
// saveShareImage, whatever happened to the card meanwhile (as long as its
// window lives). A picture that cannot be made is told.
void shareTweetToImage(QWidget* ref, const LegacyTweetData& tweet, QWidget* content);
// Writes "<id>_screenshot.png" to the temporary folder and offers to save a
// copy where the user chooses; a file that cannot be written is told.
void saveShareImage(platform::state::ProviderContainer& container, QWidget* parent,
                    const QString& tweetId, const QByteArray& png);

}  // namespace plovix
