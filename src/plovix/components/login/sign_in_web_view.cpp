// The sign-in window on Qt WebEngine. Its heavy headers stay in this file.
#include "plovix/components/login/sign_in_web_view.h"

#include "platform/async/lifetime.h"
#include "plovix/components/webview/web_engine_check.h"

#include <QGuiApplication>
#include <QMap>
#include <QNetworkCookie>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace plovix {

namespace {

const char* kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/100.0.4896.75 Safari/537.36";

bool cookieOfHost(const QNetworkCookie& cookie, const QString& host) {
  QString domain = cookie.domain();
  if (domain.startsWith(u'.')) domain = domain.mid(1);
  return domain.isEmpty() || host == domain || host.endsWith(u'.' + domain) ||
         domain.endsWith(u'.' + host) || domain == host;
}

class SignInWindow : public QWidget {
 public:
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (onClose) onClose();
    QWidget::closeEvent(e);
  }
};

class WebEngineSignInView final : public SignInWebView {
 public:
  WebEngineSignInView(QWebEngineProfile* profile, int width, int height, const QString& title,
                      QString host)
      : host_(std::move(host)) {
    window_ = new SignInWindow;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowTitle(title);
    window_->resize(width, height);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(window_);
    view_->setPage(new QWebEnginePage(profile, view_));
    layout->addWidget(view_);
    QWebEngineCookieStore* store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie& c) {
      if (cookieOfHost(c, host_)) cookies_.insert(c.name(), c.value());
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& c) {
      if (cookieOfHost(c, host_)) cookies_.remove(c.name());
    });
    store->loadAllCookies();
    connect(view_, &QWebEngineView::urlChanged, this, &SignInWebView::urlRequested);
    // The window is a window of its own and may close after this view.
    window_->onClose = platform::guarded(lifetime_.ticket(), [this] {
      open_ = false;
      emit closed();
    });
  }
  ~WebEngineSignInView() override {
    if (window_) window_->close();
  }

  void open(const QUrl& url) override {
    open_ = true;
    view_->load(url);
    window_->show();
    window_->raise();
  }
  QString cookieHeader() const override {
    QStringList parts;
    for (auto it = cookies_.begin(); it != cookies_.end(); ++it)
      parts << QString::fromLatin1(it.key() + '=' + it.value());
    return parts.join(QStringLiteral("; "));
  }
  void close() override {
    if (window_) window_->close();
  }
  bool isOpen() const override { return open_ && window_; }

 private:
  QString host_;
  QPointer<SignInWindow> window_;
  QWebEngineView* view_ = nullptr;
  QMap<QByteArray, QByteArray> cookies_;
  bool open_ = false;
  platform::Lifetime lifetime_;
};

}  // namespace

QWebEngineProfile* makeSignInProfile(const QString& folder, QObject* parent) {
  auto* made = new QWebEngineProfile(QStringLiteral("signin"), parent);
  if (!folder.isEmpty()) {
    made->setPersistentStoragePath(folder);
    made->setCachePath(folder + QStringLiteral("/cache"));
  }
  made->setHttpUserAgent(QString::fromLatin1(kUserAgent));
  // The session cookies are credentials: kept in memory only, never written
  // in the clear to the profile's folder. The session itself lives in the
  // credential store.
  made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  return made;
}

SignInWebViewFactory webEngineSignInFactory(const QString& profileFolder) {
  // One profile of its own, made on first use and kept for the process.
  auto profile = [profileFolder]() -> QWebEngineProfile* {
    static QWebEngineProfile* p = makeSignInProfile(profileFolder, qApp);
    return p;
  };
  SignInWebViewFactory f;
  f.available = webEngineCanStart;
  f.create = [profile](int width, int height, const QString& title,
                       const QString& host) -> SignInWebView* {
    if (!webEngineCanStart()) return nullptr;
    return new WebEngineSignInView(profile(), width, height, title, host);
  };
  f.clearCookies = [profile] {
    if (webEngineCanStart()) profile()->cookieStore()->deleteAllCookies();
  };
  return f;
}

}  // namespace plovix
