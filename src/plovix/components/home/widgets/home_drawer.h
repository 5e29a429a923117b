#pragma once
// The drawer: tab 0 of the home tab view. The signed-in user, the follow
// counts and the entries that open the other pages, which slide and fade in
// as the user swipes towards the drawer unless the performance mode is on.

#include "platform/async/lifetime.h"
#include "platform/state/core.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace qel {
class TabController;
}
namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class UserData;

// One entry: title, leading glyph and the route it opens ("userId" given
// the signed-in user's id when `withUserId`). The sign-out entry opens no
// route: it asks with LogoutDialog and signs out on "logout".
struct DrawerEntry {
  QString title;
  QString glyph;
  QString route;
  bool withUserId = false;
  bool signOut = false;
};

// The main edition's eleven entries and the bookmark-manager edition's four, each
// followed by the sign-out entry.
QList<DrawerEntry> drawerEntries();
QList<DrawerEntry> drawerEntries2();

// The horizontal shift, as a fraction of an item's width, of item `index`
// of `count` at drawer animation `value`.
double drawerEntryShift(int index, int count, double value, bool rightToLeft);

// The drawer animation: 1 with the drawer in full view, 0 on tab 1 or beyond.
class DrawerAnimationListener : public QObject {
  Q_OBJECT
 public:
  explicit DrawerAnimationListener(QObject* parent = nullptr) : QObject(parent) {}
  void setController(qel::TabController* controller);
  double value() const { return value_; }

 signals:
  void valueChanged(double value);

 private:
  void onPosition(double position);
  QPointer<qel::TabController> controller_;
  QMetaObject::Connection connection_;
  double value_ = 0;
};

class HomeDrawer : public QWidget {
  Q_OBJECT
 public:
  HomeDrawer(QList<DrawerEntry> entries, QWidget* parent = nullptr);

  DrawerAnimationListener* animation() const { return animation_; }
  // The entry cards (empty while nobody is signed in). The content is built
  // when the drawer is first shown or asked for: the start shows a timeline.
  QList<QWidget*> entryCards();
  QWidget* userCard();
  QWidget* counts();
  void openEntry(const DrawerEntry& entry);
  // The sign-out entry: LogoutDialog, then `logoutProvider`'s sign-out,
  // not awaited.
  QCoro::Task<void> askLogout();

 protected:
  bool event(QEvent* e) override;

 private:
  void attach(platform::state::ProviderContainer& container);
  // Builds now if shown, else once shown or asked for.
  void rebuild();
  void buildIfStale();
  void build();
  void applyAnimation();
  QWidget* buildUserCard(const UserData& user);
  QWidget* buildCounts(const UserData& user);

  QList<DrawerEntry> entries_;
  DrawerAnimationListener* animation_;
  QWidget* column_ = nullptr;
  QVBoxLayout* blocks_ = nullptr;
  QPointer<QWidget> userCard_;
  QPointer<QWidget> counts_;
  QList<QPointer<QWidget>> items_;  // the entry column's items, spacers included
  std::optional<QString> userId_;
  bool performanceMode_ = true;
  bool bottomAppBar_ = true;
  bool stale_ = false;
  platform::state::ProviderSubscription authSubscription_;
  platform::state::ProviderSubscription prefsSubscription_;
  std::optional<QString> shownFor_;
  platform::state::ProviderContainer* container_ = nullptr;
  QPointer<QObject> owner_;
  QMetaObject::Connection ownerConnection_;
  platform::Lifetime lifetime_;
};

// The main edition's drawer.
class HomeDrawerPlovix : public HomeDrawer {
  Q_OBJECT
 public:
  explicit HomeDrawerPlovix(QWidget* parent = nullptr) : HomeDrawer(drawerEntries(), parent) {}
};

}  // namespace plovix
