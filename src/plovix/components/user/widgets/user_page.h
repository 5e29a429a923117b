#pragma once
// The page of one account (route "user", and the "my" branch with the
// signed-in user): loading, error with retry, or the profile above four tab
// timelines (tweets, replies, media, likes), or a placeholder when the
// account's tweets are protected from the signed-in user.

#include "platform/state/container.h"
#include "plovix/components/user/provider/user_page_provider.h"
#include "qel/theme/color_math.h"
#include "qel/widgets/themed.h"

#include <QWidget>

#include <array>
#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace qel {
class QelAnimatedSwitcher;
class QelButton;
class TabController;
class VelkoTabView;
}  // namespace qel

namespace plovix {

class UserPageContent;

// The page's notifier as its provider holds it at the time of asking.
using CurrentUserPageNotifier = std::function<std::shared_ptr<UserPageNotifier>()>;

class UserPage : public QWidget {
  Q_OBJECT
 public:
  UserPage(platform::state::ProviderContainer& container, QString screenName,
           QWidget* parent = nullptr);

  const QString& screenName() const { return screenName_; }
  // The profile once loaded; null while loading or after an error.
  UserPageContent* content() const { return content_; }
  // The notifier as the provider holds it now: a change of what the
  // provider watches builds a new one.
  std::shared_ptr<UserPageNotifier> notifier() const { return notifier_(); }

 private:
  void onState(const UserPageState& state);
  void showBody(QWidget* body, bool fade = true);

  platform::state::ProviderContainer& container_;
  QString screenName_;
  CurrentUserPageNotifier notifier_;
  platform::state::ProviderSubscription subscription_;
  QVBoxLayout* layout_;
  qel::QelAnimatedSwitcher* switcher_ = nullptr;
  UserPageContent* content_ = nullptr;
  int shownKind_ = -1;
};

// The more menu's entries, by value.
enum class UserMoreAction { toggleMute, toggleBlock, report };

class UserPageContent : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  UserPageContent(platform::state::ProviderContainer& container, CurrentUserPageNotifier notifier,
                  UserPageData data, bool isSelf, QWidget* parent = nullptr);

  // A newer state of the same account: labels and flags follow it.
  void apply(const UserPageData& data);
  const UserPageData& data() const { return data_; }
  bool isSelf() const { return isSelf_; }
  bool contentVisible() const { return userContentVisible(data_, isSelf_); }

  qel::QelButton* relationshipButton() const { return relationship_; }
  qel::QelButton* followingYouButton() const { return followingYou_; }
  qel::QelButton* mutedButton() const { return muted_; }
  qel::QelButton* backButton() const { return back_; }
  qel::QelButton* moreButton() const { return more_; }
  qel::QelButton* followingCount() const { return followingCount_; }
  qel::QelButton* followersCount() const { return followersCount_; }
  qel::TabController* tabController() const { return controller_; }
  qel::VelkoTabView* pages() const { return pages_; }
  // The page of tab `index`, built when first in view.
  QWidget* page(int index);

  // The more menu as it would open now: (text, value) in order.
  QList<std::pair<QString, UserMoreAction>> moreMenuEntries() const;
  // What choosing an entry does; the flags are those given.
  void runMoreAction(UserMoreAction action, bool muting, bool blocking);
  // The relationship button's tap.
  void onRelationshipTap();

  // The distance scrolled above the visible part; the back and more buttons
  // hide past 235 and show again below it.
  void setScrolled(int distance);
  bool appBarButtonsShown() const { return buttonsShown_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // The tabs and the relationship buttons take colours of the theme: made
  // again when the page comes under another one.
  void applyTheme() override;

 private:
  QWidget* buildHeader();
  void buildTabBar();
  void rebuildHeader();
  void buildRelationshipRow();
  void refreshRelationshipRow();
  void openMoreMenu();
  void confirm(const QString& title, const QString& action, std::function<void()> onConfirm);
  void placeOverlay();
  void followCurrentPage();

  platform::state::ProviderContainer& container_;
  CurrentUserPageNotifier notifier_;
  UserPageData data_;
  bool isSelf_;
  QWidget* headerViewport_ = nullptr;
  QWidget* header_ = nullptr;
  QWidget* banner_ = nullptr;
  QWidget* avatar_ = nullptr;
  QWidget* relationshipRow_ = nullptr;
  qel::QelButton* relationship_ = nullptr;
  qel::QelButton* followingYou_ = nullptr;
  qel::QelButton* muted_ = nullptr;
  qel::QelButton* back_ = nullptr;
  qel::QelButton* more_ = nullptr;
  qel::QelButton* followingCount_ = nullptr;
  qel::QelButton* followersCount_ = nullptr;
  qel::TabController* controller_ = nullptr;
  QHBoxLayout* barRow_ = nullptr;
  QWidget* tabBar_ = nullptr;
  // Primary, on-primary, on-background and error of the colours in use.
  std::array<qel::Argb, 4> colors_{};
  qel::VelkoTabView* pages_ = nullptr;
  QList<QWidget*> built_;
  QMetaObject::Connection scrollConnection_;
  int scrolled_ = 0;
  bool buttonsShown_ = true;
};

}  // namespace plovix
