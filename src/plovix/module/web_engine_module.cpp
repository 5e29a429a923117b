// The browser engine's module: the engine's views and profiles behind the
// app's plain interface. Opened by the app module when first needed.
#include "plovix/components/webview/web_engine_module.h"

#include <QNetworkCookie>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace plovix {

namespace {

// A page that asks `follows` before a navigation; returning false makes the engine drop it. The
// navigation type and the main-frame flag are ignored, so frames inside a page are held to the
// same rule. An empty function lets everything through.
class FilteredPage final : public QWebEnginePage {
 public:
  FilteredPage(QWebEngineProfile* profile, std::function<bool(const QUrl&)> follows,
               QObject* parent)
      : QWebEnginePage(profile, parent), follows_(std::move(follows)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    return !follows_ || follows_(url);
  }

 private:
  std::function<bool(const QUrl&)> follows_;
};

// Wraps an engine view and passes its signals on to the callbacks in `events`. Each callback is
// tested when its signal arrives, so it may be set after construction or left empty.
class View final : public EngineView {
 public:
  View(QWebEngineProfile* profile, std::function<bool(const QUrl&)> follows, QWidget* parent)
      : EngineView(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(this);
    // The page is a child of the view and goes with it. The engine requires a profile to outlive
    // its pages, so a view has to be gone before its profile is deleted.
    view_->setPage(new FilteredPage(profile, std::move(follows), view_));
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
      if (events.urlChanged) events.urlChanged(url);
    });
    connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& title) {
      if (events.titleChanged) events.titleChanged(title);
    });
    connect(view_, &QWebEngineView::loadStarted, this, [this] {
      if (events.loadStarted) events.loadStarted();
    });
    connect(view_, &QWebEngineView::loadProgress, this, [this](int progress) {
      if (events.loadProgress) events.loadProgress(progress);
    });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
      if (events.loadFinished) events.loadFinished(ok);
    });
  }

  // The engine may still report while its view goes: nobody listens then.
  ~View() override { events = {}; }

  void load(const QUrl& url) override { view_->load(url); }
  void back() override { view_->back(); }
  void forward() override { view_->forward(); }
  void reload() override { view_->reload(); }
  bool canGoBack() const override { return view_->history()->canGoBack(); }
  bool canGoForward() const override { return view_->history()->canGoForward(); }

 private:
  QWebEngineView* view_;
};

// Null for an object that is not an engine profile. The cookie methods use the result unchecked,
// so they must be given what newProfile returned.
QWebEngineProfile* profileOf(QObject* profile) { return qobject_cast<QWebEngineProfile*>(profile); }

class Module final : public WebEngineModule {
 public:
  EngineView* newView(std::function<bool(const QUrl&)> follows, QWidget* parent) override {
    // These views share the engine's default profile, and with it their cookies and cache;
    // newProfileView keeps a view apart from them.
    return new View(QWebEngineProfile::defaultProfile(), std::move(follows), parent);
  }
  QObject* newProfile(const QString& name, const QString& folder, const QString& userAgent,
                      QObject* parent) override {
    auto* made = new QWebEngineProfile(name, parent);
    // With a folder "/data/webview" the cache goes to "/data/webview/cache"; an empty folder
    // leaves the engine's own locations in place.
    if (!folder.isEmpty()) {
      made->setPersistentStoragePath(folder);
      made->setCachePath(folder + QStringLiteral("/cache"));
    }
    made->setHttpUserAgent(userAgent);
    // Cookies stay in memory even though the profile has a storage folder, so a sign-in kept in
    // them ends with the profile.
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return made;
  }
  EngineView* newProfileView(QObject* profile, QWidget* parent) override {
    // No filter is passed, so these views follow every navigation.
    return new View(profileOf(profile), {}, parent);
  }
  // Calls `onCookie` with true for an added cookie and false for a removed one. Both connections
  // end when `context` is destroyed, so it should live no longer than what the callback uses.
  void watchCookies(QObject* profile, QObject* context,
                    std::function<void(const QNetworkCookie&, bool)> onCookie) override {
    QWebEngineCookieStore* store = profileOf(profile)->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, context,
                     [onCookie](const QNetworkCookie& c) { onCookie(c, true); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, context,
                     [onCookie](const QNetworkCookie& c) { onCookie(c, false); });
    // Comes after the connections: the cookies already in the store are reported through
    // cookieAdded, and a listener connected later could miss them.
    store->loadAllCookies();
  }
  void deleteAllCookies(QObject* profile) override {
    profileOf(profile)->cookieStore()->deleteAllCookies();
  }
};

}  // namespace

}  // namespace plovix

// C linkage keeps the symbol name plain, so it can be looked up by name in the loaded module. The
// object is made on the first call and shared by later ones; callers must not delete it.
extern "C" Q_DECL_EXPORT plovix::WebEngineModule* plovix_web_engine_module() {
  static plovix::Module module;
  return &module;
}
