#pragma once
// The frame around the router's shell: on a wide window a navigation rail
// that switches between the shell branches, a thin divider and the branch;
// on a narrow one the branch alone.

#include "plovix/components/login/auth_backend.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace qel::router {
class Router;
}

namespace plovix {

class NavigationScaffold : public QWidget {
  Q_OBJECT
 public:
  using UserSource = std::function<std::optional<SignedInUser>()>;
  static constexpr int kRailBreakpoint = 450;
  ~NavigationScaffold() override;

  QWidget* rail() const { return rail_; }
  bool railShown() const;
  // The destination buttons in rail order.
  const QList<QAbstractButton*>& destinations() const { return buttons_; }
  // The bookmark-manager edition's way back to the home branch, which has no
  // destination there; null in the main edition.
  QAbstractButton* homeButton() const { return homeButton_; }
  int selectedDestination() const;
  // Refreshes the user destination (after a sign-in or sign-out).
  void updateUser();
  // Gives `page` the whole window for as long as it lives (the fullscreen
  // video): the rail and its divider step aside, and come back once the
  // page is gone. Nothing when no scaffold holds the page.
  static void giveWindowTo(QWidget* page);
  // Whether a page has the whole window now.
  bool windowGiven() const;

 protected:
  NavigationScaffold(qel::router::Router& router, QWidget* shell, UserSource user, bool mainEdition,
                     QWidget* parent);
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void goBranch(int index);
  void syncSelection();
  void updateRail();
  int destinationToBranch(int position) const { return mainEdition_ ? position : position + 1; }

  QPointer<qel::router::Router> router_;
  UserSource user_;
  bool mainEdition_;
  QWidget* rail_ = nullptr;
  QWidget* divider_ = nullptr;
  QList<QAbstractButton*> buttons_;
  QAbstractButton* userButton_ = nullptr;
  QAbstractButton* homeButton_ = nullptr;
  QList<QPointer<QWidget>> windowTakers_;  // the pages that have the whole window
};

class PlovixScaffoldWithNestedNavigation final : public NavigationScaffold {
  Q_OBJECT
 public:
  PlovixScaffoldWithNestedNavigation(qel::router::Router& router, QWidget* shell, UserSource user,
                                     QWidget* parent = nullptr);
};

class ZulhavenScaffoldWithNestedNavigation final : public NavigationScaffold {
  Q_OBJECT
 public:
  ZulhavenScaffoldWithNestedNavigation(qel::router::Router& router, QWidget* shell, UserSource user,
                                       QWidget* parent = nullptr);
};

}  // namespace plovix
