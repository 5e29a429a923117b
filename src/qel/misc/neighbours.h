#pragma once
// What the shared views use of the app's own services, each behind a small
// interface so the kit stays below the app; the app hands in its real ones,
// the tests the fakes below.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace qel {

// What the image view's context menu and first load call, each only when
// set; the calling view comes first. The owner binds the item they act on.
struct ImageActions {
  std::function<void(QWidget* view, const QByteArray& bytes)> onLoaded;
  std::function<void(QWidget* view)> onOpenExternally;
  std::function<void(QWidget* view)> onDownload;
  std::function<void(QWidget* view)> onShare;
};

// A player the visibility listener pauses when its view scrolls out.
class PausablePlayer {
 public:
  virtual ~PausablePlayer() = default;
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

class FakePlayer : public PausablePlayer {
 public:
  void pause() override { ++pauses; }
  int pauses = 0;
};

}  // namespace qel
