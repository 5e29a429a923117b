/*
 * Shows an account's page: UserPage listens to the provider and swaps between a loading, an error
 * and a profile body, and UserPageContent is the profile. The content stacks a header, a tab bar
 * and tab pages that are built on demand. The current tab's scroll position drives setScrolled and
 * placeOverlay, which fold the header away and hide the buttons floating over it. Taps go to the
 * notifier, whose new state comes back through onState and apply. The header must exist before the
 * first tab is built, because building that tab already lays the header out.
 */
#include "plovix/components/user/widgets/user_page.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "plovix/components/user/widgets/user_page_parts.h"
#include "plovix/core/misc/language_change.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/core/services/message_service.h"
#include "qel/animations/animations.h"
#include "qel/l10n/s.h"
#include "qel/misc/app_theme.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/connection_count.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_menu.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/tab_bar.h"
#include "qel/widgets/tab_view.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace plovix {

namespace {
constexpr int kButtonsHideDistance = 235;
const qel::S& s() { return qel::S::current(); }
}  // namespace

// --- page -------------------------------------------------------------------------

UserPage::UserPage(platform::state::ProviderContainer& container, QString screenName,
                   QWidget* parent)
    : QWidget(parent), container_(container), screenName_(std::move(screenName)) {
  setObjectName(QStringLiteral("UserPage"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // Looks the notifier up on each call instead of keeping it, so a retry or a tap reaches the one
  // the provider holds at that moment.
  notifier_ = [&container, name = screenName_] {
    return container.read(userPageNotifierProvider(name)->notifier());
  };
  // The provider's state, whichever notifier holds it: a reload after a
  // watched preference changed shows here too.
  subscription_ = container.listen(
      *userPageNotifierProvider(screenName_), [this](const UserPageState& s) { onState(s); }, true);
}

void UserPage::showBody(QWidget* body, bool fade) {
  // One frame; the loading, error and profile bodies fade inside it.
  if (!switcher_) {
    switcher_ = new qel::QelAnimatedSwitcher;
    layout_->addWidget(new qel::VelkoScaffold(switcher_, false));
  }
  switcher_->setChild(body, fade);
}

void UserPage::onState(const UserPageState& state) {
  // The kinds are 0 for loading, 1 for error and 2 for data.
  const int kind = state.isLoading() ? 0 : state.hasError() ? 1 : 2;
  if (kind == 2) {
    const UserPageData& data = *state.valueOrNull();
    // The shown content is kept, with its tabs and scroll positions, as long as the account and
    // the visibility of its tweets stay the same. Unfollowing a protected account turns visibility
    // from true to false, so new content with a single page replaces the four. Requesting to
    // follow one raises only followingRequested, which leaves visibility as it was and goes
    // through apply.
    if (content_ && shownKind_ == 2 && content_->data().user().id() == data.user().id() &&
        content_->contentVisible() == userContentVisible(data, content_->isSelf())) {
      content_->apply(data);
      return;
    }
    const auto auth = container_.read(authenticationStateProvider);
    const bool isSelf = auth.user() && auth.user()->id() == data.user().id();
    // Made below the page, so its colours are those of the page's theme.
    content_ = new UserPageContent(container_, notifier_, data, isSelf, this);
    // Another profile in place of one shown is the same body: no fade.
    const bool fade = shownKind_ != kind;
    shownKind_ = kind;
    showBody(content_, fade);
    return;
  }
  // A repeated loading or error state leaves the body alone, so the indicator is not rebuilt.
  if (kind == shownKind_) return;
  shownKind_ = kind;
  // Cleared so that the next data state builds new content instead of applying to a body that is
  // no longer shown.
  content_ = nullptr;
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new qel::VelkoSliverAppBar(nullptr, {}, false));
  if (kind == 0) {
    column->setObjectName(QStringLiteral("UserPageLoading"));
    layout->addWidget(new qel::SliverFillLoadingIndicator, 1);
  } else {
    column->setObjectName(QStringLiteral("UserPageError"));
    layout->addWidget(
        new qel::SliverFillLoadingError(s().errorLoading(), [n = notifier_] { n()->build(); }, {}),
        1);
  }
  showBody(column);
}

// --- content ----------------------------------------------------------------------

UserPageContent::UserPageContent(platform::state::ProviderContainer& container,
                                 CurrentUserPageNotifier notifier, UserPageData data, bool isSelf,
                                 QWidget* parent)
    : Themed<QWidget>(parent),
      container_(container),
      notifier_(std::move(notifier)),
      data_(std::move(data)),
      isSelf_(isSelf) {
  setObjectName(QStringLiteral("UserPageContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The header shrinks as the current tab scrolls, as one nested scroll.
  headerViewport_ = new QWidget;
  headerViewport_->setObjectName(QStringLiteral("UserPageHeaderViewport"));
  header_ = buildHeader();
  header_->setParent(headerViewport_);
  column->addWidget(headerViewport_);

  // Without visible tweets there is one page, which holds the protected notice. The number is
  // fixed for the life of this content, as onState makes a new one when visibility changes.
  const int count = contentVisible() ? 4 : 1;
  controller_ = new qel::TabController(count, 0, this);
  barRow_ = new QHBoxLayout;
  // Two stretches keep the bar centred; buildTabBar puts it between them at index 1.
  barRow_->addStretch(1);
  barRow_->addStretch(1);
  column->addLayout(barRow_);
  buildTabBar();
  // The tabs and the relationship buttons in a newly chosen language.
  followLanguage(this, [this] {
    buildTabBar();
    rebuildHeader();
  });

  // The tabs swipe; a tab's timeline is built when it first comes into view.
  pages_ = new qel::VelkoTabView;
  pages_->setClock(&container_.clock());
  QList<QWidget*> holders;
  for (int i = 0; i < count; ++i) {
    auto* slot = new QWidget;
    auto* l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    holders << slot;
    // A null entry marks a tab not built yet; built_ and the holders share their indices.
    built_.append(nullptr);
  }
  pages_->setPages(holders);
  pages_->setController(controller_);
  // The tabs' lists publish the scroll direction their scroll-to-top
  // buttons follow; no scroll view lies between them and this listener.
  column->addWidget(new qel::ScrollDirectionListener(pages_, 0), 1);
  connect(pages_, &qel::VelkoTabView::pageInViewChanged, this, [this](int index, bool inView) {
    if (inView) page(index);
  });
  // page() follows the scroll bar only when it builds the tab, so the call after it is needed for
  // a tab that was built before.
  connect(controller_, &qel::TabController::indexChanged, this, [this](int index) {
    page(index);
    followCurrentPage();
  });
  // The starting tab is built by hand, because the controller already stands at index 0 and
  // announces no change to it.
  page(0);

  // The buttons over the banner: back, and more for another's account.
  // The back chevron points to the start, so the other way right to left.
  auto* chevron = new qel::QelIcon(qel::IconGlyph::chevronBack);
  chevron->setMirrorInRtl(true);
  chevron->setOffset(-1, 0);
  back_ = qel::QelButton::card(chevron, nullptr, [this] {
    if (auto* router = qel::router::Router::of(this)) router->back();
  });
  back_->setObjectName(QStringLiteral("UserPageBack"));
  back_->setParent(this);
  if (!isSelf_) {
    more_ = qel::QelButton::card(new GlyphLabel(QString(QChar(0xe5d4))), nullptr,
                                 [this] { openMoreMenu(); });
    more_->setObjectName(QStringLiteral("UserPageMore"));
    more_->setParent(this);
  }
  placeOverlay();
}

namespace {
// The colours the tab bar and the relationship row are painted with. applyTheme compares them with
// the stored set to tell whether those parts need rebuilding.
std::array<qel::Argb, 4> colorsOf(const QWidget* w) {
  const qel::ColorScheme& scheme = qel::themeOf(w).colorScheme;
  return {scheme.primary, scheme.onPrimary, scheme.onBackground, scheme.error};
}
}  // namespace

// Builds a complete new bar and exchanges it for the old one in the same place, which serves the
// first build, a new language and new colours alike. It needs controller_ and barRow_ to be set.
// The selected tab survives because the controller holds it, not the bar.
void UserPageContent::buildTabBar() {
  colors_ = colorsOf(this);
  // All four tabs are shown even when the tweets are hidden, but then they are disabled, as there
  // is only one page behind them.
  const bool visible = contentVisible();
  QList<qel::VelkoTab*> tabs;
  const std::array<std::pair<QString, char16_t>, 4> entries{{{s().tweets(), 0xe8b5},
                                                             {s().replies(), 0xe15f},
                                                             {s().media(), 0xe410},
                                                             {s().likes(), 0xe87d}}};
  for (const auto& [text, glyph] : entries) {
    qel::VelkoTab::Options o;
    o.icon = new GlyphLabel(QString(QChar(glyph)));
    o.text = text;
    o.textStyle.fontSize = 16;
    o.textStyle.fontWeight = 700;
    o.cardColor = 0x00000000;
    o.selectedCardColor = colors_[0];
    o.selectedForegroundColor = colors_[1];
    o.enabled = visible;
    tabs << new qel::VelkoTab(o);
  }
  qel::VelkoTabBar::Options bo;
  bo.tabs = tabs;
  bo.padding = qel::EdgeInsets{0, qel::spacingOf(this).base, 0, 0};
  bo.controller = controller_;
  bo.enabled = visible;
  auto* bar = new qel::VelkoTabBar(bo);
  bar->setObjectName(QStringLiteral("UserPageTabBar"));
  // Centred: the bar takes only the width of its tabs, which shrinks as the
  // labels of the other tabs fold away; the tabs stay in its middle.
  if (bar->widget()) bar->setMaximumWidth(bar->widget()->sizeHint().width() + 2);
  bar->setAlignment(Qt::AlignCenter);
  if (tabBar_) {
    delete barRow_->replaceWidget(tabBar_, bar);  // the old bar's layout item is ours
    tabBar_->deleteLater();
  } else {
    barRow_->insertWidget(1, bar);
  }
  tabBar_ = bar;
}

void UserPageContent::applyTheme() {
  // Before the constructor has made the tab row there is nothing to recolour, and with unchanged
  // colours the rebuild is spared.
  if (!barRow_ || colorsOf(this) == colors_) return;
  buildTabBar();
  refreshRelationshipRow();
}

// Returns the tab's view, building it on the first request and the same one afterwards; null for
// an index out of range. Both signals and the constructor may ask for the same tab, so repeated
// calls must be harmless.
QWidget* UserPageContent::page(int index) {
  if (index < 0 || index >= built_.size()) return nullptr;
  if (built_[index]) return built_[index];
  QWidget* built = nullptr;
  const UserData& user = data_.user();
  if (!contentVisible()) {
    built = userProtectedPlaceholder(user.screenName());
  } else if (index == 0) {
    // The timeline's filter button opens the user's filter page.
    built = userTimeline(container_, user, [this, user] {
      if (auto* router = qel::router::Router::of(this))
        router->pushNamed(QStringLiteral("user_timeline_filter"),
                          {{QStringLiteral("userId"), user.id()}}, {}, user);
    });
  } else if (index == 1) {
    built = userRepliesTimeline(container_, user);
  } else if (index == 2) {
    built = userMediaTimeline(container_, user);
  } else {
    built = likesTimeline(container_, user);
  }
  built_[index] = built;
  pages_->pages().value(index)->layout()->addWidget(built);
  // A tab built while it is only sliding into view must not take over the header; it is followed
  // once it is the current one.
  if (index == controller_->index()) followCurrentPage();
  return built;
}

// Binds the header to the scroll bar of the current tab. The old connection is cut first, or a
// list in another tab could go on moving the header.
void UserPageContent::followCurrentPage() {
  disconnect(scrollConnection_);
  QWidget* current = built_.value(controller_->index());
  auto* list = current ? current->findChild<qel::LazyList*>() : nullptr;
  // A tab without a list, such as one not built yet, leaves the header fully open.
  if (!list) {
    setScrolled(0);
    return;
  }
  auto* bar = list->verticalScrollBar();
  scrollConnection_ =
      connect(bar, &QScrollBar::valueChanged, this, [this](int value) { setScrolled(value); });
  // The position is taken over at once, without waiting for a scroll: switching to a tab left at
  // 300 folds 300 pixels of the header and hides the buttons.
  setScrolled(bar->value());
}

// Builds banner, card and relationship row and stores pointers to the parts that are used later.
// The relationship row has to come before the card that takes it in.
QWidget* UserPageContent::buildHeader() {
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  banner_ = userPageBanner(data_.bannerUrl());
  column->addWidget(banner_);
  buildRelationshipRow();
  column->addWidget(userPageHeaderCard(data_, relationshipRow_, this));
  // The avatar is a child of the header outside its layout, so it can overlap the banner's edge;
  // placeOverlay positions it.
  if (data_.user().profileImage() && data_.user().profileImage()->original()) {
    avatar_ = userPageAvatar(data_.user().profileImage()->original()->toString());
    avatar_->setParent(header);
  }
  // The connection counts open the lists only when the tweets are visible.
  const bool visible = contentVisible();
  // The card is built elsewhere and its count buttons are found by their object names; renaming
  // them there would leave these pointers null and the taps unset.
  for (auto* b : header->findChildren<qel::QelButton*>()) {
    if (b->objectName() == QStringLiteral("UserPageFollowing")) followingCount_ = b;
    if (b->objectName() == QStringLiteral("UserPageFollowers")) followersCount_ = b;
  }
  // Copied so that the tap handlers do not depend on data_, which apply replaces.
  const QString id = data_.user().id();
  // A tap action enables a button: the flag is set after it.
  if (followingCount_) {
    followingCount_->setOnTap([this, id] {
      openUserRoute(this, QStringLiteral("following"), QStringLiteral("userId"), id);
    });
    followingCount_->setEnabled(visible);
  }
  if (followersCount_) {
    followersCount_->setOnTap([this, id] {
      openUserRoute(this, QStringLiteral("followers"), QStringLiteral("userId"), id);
    });
    followersCount_->setEnabled(visible);
  }
  return header;
}

void UserPageContent::rebuildHeader() {
  // The counts, the joined date and the relationship row in the new language.
  QWidget* old = header_;
  // These point into the old header, which is about to go. Clearing them keeps
  // refreshRelationshipRow from treating the old buttons as its own, and avatar_ from staying set
  // when the new header has no image.
  relationship_ = followingYou_ = muted_ = followingCount_ = followersCount_ = nullptr;
  avatar_ = nullptr;
  header_ = buildHeader();
  header_->setParent(headerViewport_);
  // A child added to a parent that is already visible stays hidden until it is shown.
  header_->show();
  old->deleteLater();
  placeOverlay();
}

// The minimum height keeps the row's place even on the user's own page, where it stays empty; the
// stretch pushes the buttons to the end.
void UserPageContent::buildRelationshipRow() {
  relationshipRow_ = new QWidget;
  relationshipRow_->setObjectName(QStringLiteral("UserPageRelationship"));
  relationshipRow_->setMinimumHeight(36);
  auto* row = new QHBoxLayout(relationshipRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  refreshRelationshipRow();
}

// Replaces the buttons of the row from data_. It runs after each applied state, so it has to cope
// with buttons already being there.
void UserPageContent::refreshRelationshipRow() {
  if (isSelf_ || !relationshipRow_) return;
  auto* row = static_cast<QHBoxLayout*>(relationshipRow_->layout());
  // Deletion is deferred because a tap on one of these buttons can itself lead here, through the
  // notifier and the new state.
  for (auto* old : {muted_, relationship_, followingYou_})
    if (old) old->deleteLater();
  muted_ = relationship_ = followingYou_ = nullptr;
  const auto& r = data_.relationship();
  const RelationshipLabel label = relationshipLabelOf(data_);
  const qel::ColorScheme& scheme = qel::themeOf(this).colorScheme;
  // Following and pending keep the button's own colour.
  std::optional<qel::Argb> color;
  if (label == RelationshipLabel::blocked)
    color = scheme.error;
  else if (label == RelationshipLabel::request || label == RelationshipLabel::follow)
    color = scheme.onBackground;
  // Builds a button label, in the button's own colour when none was chosen above. The followed-by
  // button uses it too, so it has the same colour as the relationship label.
  auto text = [&](const QString& t) -> QWidget* {
    if (!color) return qel::QelButton::label(t);
    auto* l = new qel::ElidedText(t);
    qel::TextStyle style = qel::themeOf(this).textTheme.styleOr(qel::TextRole::labelLarge);
    style.color = *color;
    l->setStyle(style);
    return l;
  };
  if (r.muting()) {
    auto* icon = new GlyphLabel(QString(QChar(0xe04f)), scheme.onBackground);
    muted_ = qel::QelButton::text(icon, nullptr, [this] {
      confirm(s().unmute() + QStringLiteral(" @") + data_.user().screenName() + QStringLiteral("?"),
              s().unmute(), [n = notifier_] { n()->unmute(); });
    });
    muted_->setObjectName(QStringLiteral("UserPageMuted"));
    row->addWidget(muted_);
  }
  relationship_ = qel::QelButton::text(nullptr, text(relationshipLabelText(label)),
                                       [this] { onRelationshipTap(); });
  relationship_->setObjectName(QStringLiteral("UserPageRelationshipButton"));
  relationship_->setProperty("labelText", relationshipLabelText(label));
  relationship_->setProperty("labelColor",
                             color ? QVariant::fromValue(static_cast<uint>(*color)) : QVariant());
  row->addWidget(relationship_);
  if (r.followedBy()) {
    followingYou_ =
        qel::QelButton::text(nullptr, text(s().followingYou()), [this] { onRelationshipTap(); });
    followingYou_->setObjectName(QStringLiteral("UserPageFollowingYou"));
    row->addWidget(followingYou_);
  }
}

// The caller must pass the same account with unchanged visibility, since neither the tabs nor
// their number are adjusted here.
void UserPageContent::apply(const UserPageData& data) {
  data_ = data;
  refreshRelationshipRow();
}

// Blocking is tested first, in the order relationshipLabelOf uses, so the action fits the label.
// Only unblocking asks for confirmation; following and unfollowing start at once, and a pending
// request is withdrawn through unfollow.
void UserPageContent::onRelationshipTap() {
  const auto& r = data_.relationship();
  if (r.blocking()) {
    confirm(s().unblock() + QStringLiteral(" @") + data_.user().screenName() + QStringLiteral("?"),
            s().unblock(), [n = notifier_] { n()->unblock(); });
    return;
  }
  if (r.following() || r.followingRequested())
    notifier_()->unfollow();
  else
    notifier_()->follow();
}

QList<std::pair<QString, UserMoreAction>> UserPageContent::moreMenuEntries() const {
  const auto& r = data_.relationship();
  return {{r.muting() ? s().unmute() : s().mute(), UserMoreAction::toggleMute},
          {r.blocking() ? s().unblock() : s().block(), UserMoreAction::toggleBlock},
          {s().report(), UserMoreAction::report}};
}

// The two flags are the ones the menu was opened with, not the present ones, so the action is the
// one whose text the user chose.
void UserPageContent::runMoreAction(UserMoreAction action, bool muting, bool blocking) {
  switch (action) {
    case UserMoreAction::toggleMute:
      muting ? notifier_()->unmute() : notifier_()->mute();
      return;
    case UserMoreAction::toggleBlock:
      blocking ? notifier_()->unblock() : notifier_()->block();
      return;
    case UserMoreAction::report: {
      // The service's own report action lives on the account's page there.
      const QString host = container_.read(launcherContextProvider).webHost;
      // The screen name is percent-encoded so that its characters cannot change the structure of
      // the address.
      const QString url = QStringLiteral("https://") + host + QStringLiteral("/") +
                          QString::fromLatin1(QUrl::toPercentEncoding(data_.user().screenName()));
      try {
        container_.read(launcherProvider)(url, true);
      } catch (const std::exception&) {
        // Not a URL: nothing to open.
      }
      return;
    }
  }
}

void UserPageContent::openMoreMenu() {
  // The menu is placed in the navigator's coordinates; without a navigator above the button no
  // menu opens.
  auto* nav = qel::Navigator::of(more_);
  if (!nav) return;
  const QRect r(more_->mapTo(nav, QPoint(0, 0)), more_->size());
  // The four values are insets from the navigator's edges. The top inset is the button's bottom
  // edge, so the menu starts below the button.
  const qel::RelativeRect position{static_cast<double>(r.left()), static_cast<double>(r.bottom()),
                                   static_cast<double>(nav->width() - r.right()),
                                   static_cast<double>(nav->height() - r.bottom())};
  QList<QWidget*> items;
  for (const auto& [text, value] : moreMenuEntries())
    items << new qel::QelPopupMenuListTile(nullptr, text, static_cast<int>(value));
  const bool muting = data_.relationship().muting();
  const bool blocking = data_.relationship().blocking();
  // The watcher belongs to this widget, so if the page goes while the menu is open, the result is
  // dropped with it.
  auto* watcher = new QFutureWatcher<QVariant>(this);
  connect(watcher, &QFutureWatcher<QVariant>::finished, this, [this, watcher, muting, blocking] {
    watcher->deleteLater();
    const QVariant v = watcher->result();
    // An invalid value means that no entry was chosen.
    if (!v.isValid()) return;
    runMoreAction(static_cast<UserMoreAction>(v.toInt()), muting, blocking);
  });
  // Set after the connection, so that a future which finishes early is not missed.
  watcher->setFuture(qel::showQelMenu(more_, items, position));
}

namespace {
// Takes its arguments by value because they must live in the coroutine while the dialog is open,
// after confirm has returned.
QCoro::Task<void> askAndRun(MessageService dialogs, DialogBuilder builder,
                            std::function<void()> onConfirm) {
  QVariant answer;
  try {
    auto pending = dialogs.showDialogRaw(std::move(builder));
    answer = co_await pending;
  } catch (const std::exception&) {
    co_return;  // no root navigator to show it on
  }
  // Cancel closes with an invalid value and the confirm button with true; anything but true leaves
  // the action undone.
  if (answer.isValid() && answer.toBool()) onConfirm();
}
}  // namespace

// Returns at once and runs onConfirm later, when this widget may be gone. The callers therefore
// capture a copy of notifier_ and not this.
void UserPageContent::confirm(const QString& title, const QString& action,
                              std::function<void()> onConfirm) {
  DialogBuilder builder = [title, action](std::function<void(QVariant)> close) -> QWidget* {
    qel::QelDialog::Options o;
    o.title = title;
    o.actions = QList<QWidget*>{
        qel::QelButton::text(nullptr, qel::QelButton::label(s().cancel()),
                             [close] { close(QVariant()); }),
        qel::QelButton::elevated(qel::QelButton::label(action), [close] { close(true); })};
    return new qel::QelDialog(o);
  };
  askAndRun(container_.read(messageServiceProvider), std::move(builder), std::move(onConfirm));
}

// At 236 the buttons hide and at 234 they come back; at exactly 235 they stay as they are. The
// header is laid out again for each new distance.
void UserPageContent::setScrolled(int distance) {
  scrolled_ = distance;
  if (distance > kButtonsHideDistance && buttonsShown_) {
    buttonsShown_ = false;
  } else if (distance < kButtonsHideDistance && !buttonsShown_) {
    buttonsShown_ = true;
  }
  for (auto* b : {back_, more_})
    if (b) b->setVisible(buttonsShown_);
  placeOverlay();
}

void UserPageContent::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlay();
}

// Lays out what no layout manages: the header within its viewport, the avatar and the floating
// buttons. It runs on each resize, scroll step and header rebuild. For a page 600 wide and 900
// high the banner is min(200, 225), so 200 high.
void UserPageContent::placeOverlay() {
  if (!header_) return;
  const int w = width();
  // The banner: a third of the width, at most a quarter of the height.
  const int bannerHeight = std::min(w / 3, std::max(height(), 1) / 4);
  // Set before the header is measured, as its full height includes the banner.
  banner_->setFixedHeight(bannerHeight);
  header_->setFixedWidth(w);
  // heightForWidth is not positive when the layout's height does not depend on its width; the size
  // hint is used then.
  const int full =
      header_->heightForWidth(w) > 0 ? header_->heightForWidth(w) : header_->sizeHint().height();
  header_->resize(w, full);
  // With a full height of 500, a scroll of 120 leaves a viewport of 380 and moves the header to
  // -120. A scroll of 900 is clamped to 500, which closes the viewport without giving it a
  // negative height.
  const int hidden = std::clamp(scrolled_, 0, full);
  headerViewport_->setFixedHeight(full - hidden);
  header_->move(0, -hidden);
  if (avatar_) {
    const int base = static_cast<int>(qel::spacingOf(this).base);
    const int side = avatar_->sizeHint().width();
    const int x = layoutDirection() == Qt::RightToLeft ? w - 2 * base - side : 2 * base;
    // The avatar's lower edge lies 48 below the banner: with a banner of 200 and a side of 80 it
    // starts at 168 and ends at 248. The coordinates are the header's, so it scrolls along.
    avatar_->setGeometry(x, bannerHeight + 48 - side, side, side);
    avatar_->raise();
  }
  const int pad = static_cast<int>(qel::spacingOf(this).base);
  auto place = [&](qel::QelButton* b, bool start) {
    if (!b) return;
    const QSize size = b->sizeHint();
    // The start side is left in a left-to-right layout and right otherwise, so the back and more
    // buttons trade corners. They are children of the page and do not move with the header.
    const bool left = (layoutDirection() == Qt::RightToLeft) != start;
    b->setGeometry(left ? pad : w - pad - size.width(), pad, size.width(), size.height());
    b->raise();
  };
  place(back_, true);
  place(more_, false);
}

}  // namespace plovix
