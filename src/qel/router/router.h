#pragma once
// The app's router on the UI kit's navigator: named routes with path and
// query parameters and an extra value, a redirect rule, and a shell whose
// branches keep their own page stacks. Failures never leave the router: an
// unknown name, an unmatched location or too many redirects are logged and
// shown on the router's error page.

#include "qel/router/route_match.h"

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace qel {
class Navigator;
class NavigatorObserver;
class Route;
}  // namespace qel

namespace qel::router {

class Router;

struct RouterConfig {
  std::vector<BranchDef> branches;
  // Asked before every navigation: the location to go to instead, or none.
  std::function<std::optional<QString>(const RouterState&)> redirect;
  int redirectLimit = 5;
  QString initialLocation = QStringLiteral("/");
  // The frame around the branches (a navigation rail, say); the branches alone when unset.
  std::function<QWidget*(Router& router, QWidget* branches)> shellBuilder;
  // The error page; a plain message when unset.
  std::function<QWidget*(const RouterState&)> errorBuilder;
  std::vector<qel::NavigatorObserver*> observers;
  int transitionMs = 250;
};

class Router : public QWidget {
  Q_OBJECT
 public:
  explicit Router(RouterConfig config, QWidget* parent = nullptr);
  ~Router() override;

  // Goes to the initial location ("/" stands for the first branch's start).
  void start();

  // Replaces the current location. False when the navigation failed and the
  // error page is shown instead. A location below the route the shown
  // branch's first page stands for stays in that branch.
  bool goNamed(const QString& name, const Params& pathParameters = {},
               const Params& queryParameters = {}, std::any extra = {});
  bool go(const QString& location, std::any extra = {});
  // Pushes on the page stack of the branch shown (a branch's first page on
  // its own branch's); completes when that page is popped (empty when the
  // navigation failed).
  QFuture<QVariant> pushNamed(const QString& name, const Params& pathParameters = {},
                              const Params& queryParameters = {}, std::any extra = {});
  QFuture<QVariant> push(const QString& location, std::any extra = {});

  bool canPop() const;
  void pop(const QVariant& result = {});
  // The back action: the top page may handle it, else it is popped. True
  // when something happened.
  bool back();

  int currentBranch() const { return currentBranch_; }
  int branchCount() const { return table_.branchCount(); }
  // Shows a branch; with `initialLocation`, or when it was never shown, at
  // its first page.
  void goBranch(int index, bool initialLocation = false);

  // The state of the page on top of the current branch.
  const RouterState& state() const;
  QString location() const { return state().uri; }
  const RouteTable& table() const { return table_; }
  qel::Navigator* navigatorOf(int branch) const;

  // The router that holds `widget`, or null.
  static Router* of(const QWidget* widget);

 signals:
  void locationChanged();
  void branchChanged(int index);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class PopWatcher;
  struct Resolved {
    Match match;
    RouterState state;
  };
  std::optional<Resolved> resolve(const QString& location, std::any extra, QString* error);
  RouterState stateFor(const QString& uri, const Match& match, int level, std::any extra) const;
  void showError(const QString& message);
  // The named route's location; none (and the error page) when it cannot be made.
  std::optional<QString> locationOf(const QString& name, const Params& pathParameters,
                                    const Params& queryParameters);
  qel::Navigator* ensureNavigator(int branch);
  void setBranch(int index);
  qel::Route* makeRoute(const RouterState& state, bool fullscreenDialog, bool held,
                        const std::function<QWidget*(const RouterState&)>& builder);
  // The level of `m`'s chain whose page the current branch's first page
  // stands for, when `m` belongs to another branch; -1 otherwise.
  int standInLevel(const Match& m) const;
  void apply(const Resolved& target);
  QFuture<QVariant> pushResolved(const Resolved& target);
  void pruneStates();

  RouterConfig config_;
  RouteTable table_;
  QStackedWidget* stack_ = nullptr;
  std::vector<QPointer<qel::Navigator>> navigators_;
  std::vector<QWidget*> holders_;
  int currentBranch_ = 0;
  QHash<const qel::Route*, RouterState> states_;
  std::unique_ptr<PopWatcher> popWatcher_;
  RouterState empty_;
  QPointer<QWidget> window_;
};

}  // namespace qel::router
