// The sign-in window on the browser engine's module.
#include "plovix/components/login/sign_in_web_view.h"

#include "platform/async/lifetime.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/components/webview/web_engine_module.h"

#include <QGuiApplication>
#include <QMap>
#include <QNetworkCookie>
#include <QPointer>
#include <QVBoxLayout>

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
  WebEngineSignInView(WebEngineModule& engine, QObject* profile, int width, int height,
                      const QString& title, QString host)
      : host_(std::move(host)) {
    window_ = new SignInWindow;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowTitle(title);
    window_->resize(width, height);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = engine.newProfileView(profile, window_);
    layout->addWidget(view_);
    engine.watchCookies(profile, this, [this](const QNetworkCookie& c, bool added) {
      if (!cookieOfHost(c, host_)) return;
      if (added)
        cookies_.insert(c.name(), c.value());
      else
        cookies_.remove(c.name());
    });
    // The view lives with the window, which may outlast this object.
    view_->events.urlChanged =
        platform::guarded(lifetime_.ticket(), [this](const QUrl& url) { emit urlRequested(url); });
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
  EngineView* view_ = nullptr;
  QMap<QByteArray, QByteArray> cookies_;
  bool open_ = false;
  platform::Lifetime lifetime_;
};

}  // namespace

QObject* makeSignInProfile(WebEngineModule& engine, const QString& folder, QObject* parent) {
  // The session cookies are credentials: the profile keeps them in memory
  // only, never written in the clear to its folder. The session itself
  // lives in the credential store.
  return engine.newProfile(QStringLiteral("signin"), folder, QString::fromLatin1(kUserAgent),
                           parent);
}

SignInWebViewFactory webEngineSignInFactory(const QString& profileFolder,
                                            std::function<WebEngineModule*()> openEngine) {
  // The engine's module is opened, and the profile made, on first use; the
  // profile is kept for the process.
  auto engine = [openEngine = std::move(openEngine)] {
    return webEngineCanStart() ? openEngine() : nullptr;
  };
  auto profile = [profileFolder, engine]() -> QObject* {
    static QObject* p = makeSignInProfile(*engine(), profileFolder, qApp);
    return p;
  };
  SignInWebViewFactory f;
  f.available = [engine] { return engine() != nullptr; };
  f.create = [engine, profile](int width, int height, const QString& title,
                               const QString& host) -> SignInWebView* {
    if (!engine()) return nullptr;
    return new WebEngineSignInView(*engine(), profile(), width, height, title, host);
  };
  f.clearCookies = [engine, profile] {
    if (engine()) engine()->deleteAllCookies(profile());
  };
  return f;
}

}  // namespace plovix
