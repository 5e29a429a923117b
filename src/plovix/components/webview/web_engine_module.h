#pragma once
// The browser engine behind a plain interface. Its libraries are large and
// most runs never show a web view, so they live in a module of their own
// ("webengine.so" beside the app module), opened when the first view or
// profile is asked for. Nothing here includes the engine's headers.

#include <QString>
#include <QWidget>

#include <functional>

class QNetworkCookie;
class QUrl;

namespace plovix {

// One page of the engine in a widget.
class EngineView : public QWidget {
 public:
  // What the page reports; set by whoever shows the view.
  struct Events {
    std::function<void(const QUrl&)> urlChanged;
    std::function<void(const QString&)> titleChanged;
    std::function<void()> loadStarted;
    std::function<void(int)> loadProgress;
    std::function<void(bool)> loadFinished;
  };
  using QWidget::QWidget;
  ~EngineView() override = default;

  virtual void load(const QUrl& url) = 0;
  virtual void back() = 0;
  virtual void forward() = 0;
  virtual void reload() = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;

  Events events;
};

class WebEngineModule {
 public:
  virtual ~WebEngineModule() = default;
  // A view of the default profile that follows only the addresses `follows`
  // accepts.
  virtual EngineView* newView(std::function<bool(const QUrl&)> follows, QWidget* parent) = 0;
  // A profile of its own, named `name`, its page storage in `folder` (none
  // when empty), sending `userAgent`, its cookies kept in memory only.
  virtual QObject* newProfile(const QString& name, const QString& folder, const QString& userAgent,
                              QObject* parent) = 0;
  // A view of `profile` (one made by newProfile).
  virtual EngineView* newProfileView(QObject* profile, QWidget* parent) = 0;
  // Tells `onCookie` of each cookie of `profile` added (true) or removed
  // (false) while `context` lives, the ones already kept first.
  virtual void watchCookies(QObject* profile, QObject* context,
                            std::function<void(const QNetworkCookie&, bool added)> onCookie) = 0;
  virtual void deleteAllCookies(QObject* profile) = 0;
};

// The module beside the app module, opened on first use; null when it
// cannot be opened (it is then logged once).
WebEngineModule* webEngineModule();
// The module in `file` (tests).
WebEngineModule* webEngineModuleAt(const QString& file);

}  // namespace plovix
