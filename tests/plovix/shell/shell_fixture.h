/*
 * Puts a shown AppShell under a test's control, with virtual time and a fake session unless the
 * test brings its own. Building the fixture does not start the shell: a test starts it, acts
 * through the router or the widgets, and settles before looking at the page on top, because a
 * change of route reaches the widgets through posted work and transitions.
 */
#pragma once
// The app shell in a window of its own, on a virtual clock and a session in
// memory.

#include "fake_auth.h"
#include "platform/async/clock.h"
#include "plovix/components/application/app_shell.h"
#include "plovix/components/application/application.h"
#include "plovix/program/app_pages.h"
#include "qel/router/lazy_page.h"
#include "qel/router/router.h"
#include "qel/widgets/navigator.h"

#include <QApplication>
#include <QDir>

#include <memory>
#include <vector>

namespace plovix::test {

#ifdef PLOVIX_SHELL_RENDER_DIR
// A PNG of `w` in the build tree, to look at.
inline void saveRender(QWidget* w, const QString& name) {
  QDir().mkpath(QStringLiteral(PLOVIX_SHELL_RENDER_DIR));
  w->grab().save(QStringLiteral(PLOVIX_SHELL_RENDER_DIR "/") + name);
}
#endif

struct ShellFixture {
  // The shell keeps pointers to the clock and the session, so both are declared before it and
  // outlive it.
  platform::VirtualClock clock;
  FakeAuth auth;
  std::unique_ptr<AppShell> shell;

  explicit ShellFixture(bool mainEdition = true, QSize size = {1000, 800},
                        SignInWebViewFactory webView = {}, AuthBackend* session = nullptr,
                        platform::Clock* sessionClock = nullptr,
                        std::vector<std::shared_ptr<qel::NavigatorObserver>> observers = {}) {
    AppShellOptions o;
    o.mainEdition = mainEdition;
    o.clock = sessionClock ? sessionClock : &clock;
    o.auth = session ? session : &auth;
    o.addresses.webOrigin = QStringLiteral("http://127.0.0.1:9");
    o.addresses.troubleshootingUrl = QStringLiteral("http://127.0.0.1:9/help");
    o.webView = std::move(webView);
    o.observers = std::move(observers);
    o.pages = appPages(mainEdition);
    shell = std::make_unique<AppShell>(o);
    shell->resize(size);
    shell->show();
  }
  qel::router::Router& router() const { return shell->router(); }
  void start() {
    shell->start();
    settle();
  }
  // Runs posted work and ends every page transition.
  void settle() {
    // Ending a transition can post more work, which the next round picks up, and the call after
    // the loop runs what the last round posted. The rounds are fixed at three, so a longer chain
    // needs another settle().
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      for (int b = 0; b < router().branchCount(); ++b)
        if (auto* n = router().navigatorOf(b)) n->completeTransitions();
    }
    QApplication::processEvents();
  }
  void advance(std::chrono::milliseconds by) {
    clock.advance(by);
    settle();
  }
  // Null when the branch has no route or its page is not a LazyPage.
  QWidget* top() const {
    auto* nav = router().navigatorOf(router().currentBranch());
    if (!nav || !nav->currentRoute()) return nullptr;
    auto* lazy = qobject_cast<qel::router::LazyPage*>(nav->currentRoute()->page());
    return lazy ? lazy->content() : nullptr;
  }
  QString topName() const { return router().state().name; }
  // Started, initialised and signed in (or not).
  void startReady(bool signedIn) {
    // Set before start(), so that start-up already finds the session.
    if (signedIn) {
      auth.storedSession = true;
      auth.acceptsWith = SignedInUser{
          QStringLiteral("42"), QStringLiteral("example_user"), QStringLiteral("Example"), {}};
    }
    start();
    settle();
  }
};

}  // namespace plovix::test
