#pragma once
// What the shared views use of the app's own services, each behind a small
// interface so the kit stays below the app; the app hands in its real ones,
// the tests the fakes below.

#include "platform/files/safe_file_name.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qel {

// A tweet's media (picture, video or gif) as the image view hands it on.
class MediaData {
 public:
  virtual ~MediaData() = default;
  [[nodiscard]] virtual QString mediaUrl() const = 0;
  [[nodiscard]] virtual QString bestQualityUrl() const = 0;
};
using MediaPtr = std::shared_ptr<const MediaData>;

// The four tweet-card callbacks the image view calls, each only when set;
// the calling view comes first.
struct TweetDelegates {
  std::function<void(QWidget* context, const QByteArray& bytes)> onBlockPron;
  std::function<void(QWidget* context, const MediaPtr& media)> onOpenMediaExternally;
  std::function<void(QWidget* context, const MediaPtr& media)> onDownloadMedia;
  std::function<void(QWidget* context, const MediaPtr& media)> onShareMedia;
};

// The player of a tweet's video or gif, as far as visibility needs it.
class VideoPlayerNotifier {
 public:
  virtual ~VideoPlayerNotifier() = default;
  virtual void pause() = 0;
};

// The current display settings; `changed` fires whenever they change.
class DisplayPreferencesSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  [[nodiscard]] virtual double fontSizeDelta() const = 0;

 signals:
  void changed();
};

// The font-size delta (logical pixels) of a stored font-size step.
double fontSizeDeltaForId(int fontSizeDeltaId);

// Kept only for the tweet card's share image until it names
// platform::sanitisedBaseName itself; new code uses the platform name.
using platform::sanitisedBaseName;

// --- fakes for tests and for hosts without the app's services ---------------

class FakeDisplayPreferences : public DisplayPreferencesSource {
  Q_OBJECT
 public:
  using DisplayPreferencesSource::DisplayPreferencesSource;
  [[nodiscard]] double fontSizeDelta() const override { return delta_; }
  void setFontSizeDelta(double delta) {
    delta_ = delta;
    emit changed();
  }

 private:
  double delta_ = 0;
};

class FakeVideoPlayer : public VideoPlayerNotifier {
 public:
  void pause() override { ++pauses; }
  int pauses = 0;
};

class FakeMedia : public MediaData {
 public:
  FakeMedia(QString url, QString best) : url_(std::move(url)), best_(std::move(best)) {}
  [[nodiscard]] QString mediaUrl() const override { return url_; }
  [[nodiscard]] QString bestQualityUrl() const override { return best_; }

 private:
  QString url_, best_;
};

}  // namespace qel
