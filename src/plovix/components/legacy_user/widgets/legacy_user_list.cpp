/*
 * Shows users as tappable cards in a lazily built list. The list keeps the user data and makes
 * cards from it on demand; a card lays out avatar, name, handle, description and two count
 * buttons. Taps on the card, on plain description text and on the counts go through openUserRoute,
 * which finds the router from the provider scope around the widget.
 */
#include "plovix/components/legacy_user/widgets/legacy_user_list.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/widgets/twitter_text.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/connection_count.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/velko_image.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace plovix {

// The container is looked up at tap time, so the widget must sit below a provider scope by then;
// without a container or a router the tap does nothing. For the screen name "ann" a card pushes
// "user" with {"screenName": "ann"}.
void openUserRoute(const QWidget* context, const QString& name, const QString& key,
                   const QString& value) {
  auto* container = platform::state::ProviderScope::containerOf(context);
  if (!container) return;
  if (auto router = container->read(routerProvider))
    router->pushNamed(name, {{key, value}}, {}, {});
}

// --- connections count -------------------------------------------------------------

LegacyUserConnectionsCount::LegacyUserConnectionsCount(UserData user, QWidget* parent)
    : QWidget(parent), user_(std::move(user)) {
  const double small = qel::spacingOf(this).small;
  // ConnectionCount hands its compact text to the inner function, which adds the suffix before the
  // label is made: "1.2K" becomes "1.2K following".
  auto count = [](int64_t n, const QString& suffix) {
    return qel::ConnectionCount(
        n, [suffix](const QString& compact) { return qel::QelButton::label(compact + suffix); });
  };
  const QString id = user_.id();
  following_ = qel::QelButton::card(
      nullptr, count(user_.followingCount(), QStringLiteral(" following")),
      [this, id] {
        openUserRoute(this, QStringLiteral("following"), QStringLiteral("userId"), id);
      },
      qel::EdgeInsets{0, small, 0, small});
  following_->setObjectName(QStringLiteral("following"));
  followers_ = qel::QelButton::card(
      nullptr, count(user_.followersCount(), QStringLiteral(" followers")),
      [this, id] {
        openUserRoute(this, QStringLiteral("followers"), QStringLiteral("userId"), id);
      },
      qel::EdgeInsets::all(small));
  followers_->setObjectName(QStringLiteral("followers"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(small));
  row->addWidget(following_);
  row->addWidget(followers_);
  row->addStretch(1);
}

// --- card ---------------------------------------------------------------------------

LegacyUserCard::LegacyUserCard(UserData user, QWidget* parent)
    : Themed<QWidget>(parent), user_(std::move(user)) {
  setObjectName(QStringLiteral("user_card"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  const auto& spacing = qel::spacingOf(this);
  const int base = static_cast<int>(spacing.base);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(base, base, base, base);
  row->setSpacing(base);
  // The image and its normal size may each be absent; the card then has no avatar and the text
  // starts at the leading edge.
  if (user_.profileImage() && user_.profileImage()->normal()) {
    auto* avatar = new qel::VelkoCircleAvatar(user_.profileImage()->normal()->toString());
    row->addWidget(avatar, 0, Qt::AlignTop);
  }
  // Made without a parent; its widgets become children of the card when addLayout attaches it to
  // the row below.
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* name = new qel::ThemedText(user_.name(), qel::TextRole::titleMedium,
                                   Qt::AlignLeading | Qt::AlignVCenter);
  name->setObjectName(QStringLiteral("name"));
  name->setMaxLines(1);
  column->addWidget(name);
  // A handle reads left to right in every interface language.
  // A left-to-right mark first: a right-to-left interface would otherwise
  // put the "@" at the end.
  handle_ = new qel::ThemedText(QString(QChar(0x200E)) + QStringLiteral("@") + user_.screenName(),
                                qel::TextRole::bodyMedium, Qt::AlignLeft | Qt::AlignVCenter);
  auto* handle = handle_;
  handle->setObjectName(QStringLiteral("handle"));
  handle->setMaxLines(1);
  handle->setLayoutDirection(Qt::LeftToRight);
  column->addWidget(handle);
  column->addWidget(qel::smallVerticalSpacer());
  if (user_.description() && !user_.description()->isEmpty()) {
    column->addWidget(qel::smallVerticalSpacer());
    TwitterTextOptions o;
    o.text = *user_.description();
    o.entities = user_.descriptionEntities();
    useDefaultTaps(o);
    // A tap on the text away from its links opens the user as the rest of
    // the card does (a selectable text keeps taps to itself otherwise).
    TweetDelegates tap;
    // The description becomes a child of the card, so the captured card exists whenever this
    // handler runs.
    tap.onShowTweet = [this](QWidget*) { open(); };
    o.delegates = tap;
    auto* description = new TwitterText(std::move(o));
    description->setObjectName(QStringLiteral("description"));
    column->addWidget(description);
  }
  column->addWidget(qel::smallVerticalSpacer());
  column->addWidget(new LegacyUserConnectionsCount(user_));
  row->addLayout(column, 1);
}

void LegacyUserCard::applyTheme() {
  // The handle reads left to right but sits at the card's start; set
  // again here, as the card takes its place in a right-to-left tree.
  if (handle_) {
    // With the handle's own direction forced to left to right, Qt doesn't mirror AlignLeft for it,
    // so the side has to be picked from the card's direction.
    handle_->setLayoutDirection(Qt::LeftToRight);
    handle_->setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
}

int LegacyUserCard::heightForWidth(int width) const {
  return layout() ? layout()->totalHeightForWidth(width) : QWidget::heightForWidth(width);
}

void LegacyUserCard::open() {
  openUserRoute(this, QStringLiteral("user"), QStringLiteral("screenName"), user_.screenName());
}

void LegacyUserCard::paintEvent(QPaintEvent*) {
  const qel::ThemeData& t = qel::themeOf(this);
  QPainter p(this);
  const QPainterPath path = qel::paintCard(p, this);
  // Filling the path that paintCard returned keeps the overlay to the card's shape. A press wins
  // over hover when both hold.
  if (pressed_ || underMouse())
    p.fillPath(path, qel::toQColor(pressed_ ? t.splashColor : t.highlightColor));
}

void LegacyUserCard::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
  }
  // Accepted for each button, so the press doesn't travel on to the parent widget; only the left
  // button arms a tap.
  e->accept();
}

// Opens the user only when a left press began on this card and that button is let go inside it, so
// dragging off cancels the tap. A release of another button also ends the press.
void LegacyUserCard::mouseReleaseEvent(QMouseEvent* e) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    open();
}

// --- list ---------------------------------------------------------------------------

LegacyUserList::LegacyUserList(QList<UserData> users, QList<QWidget*> leading,
                               QList<QWidget*> trailing, QWidget* parent)
    : qel::LazyList(parent) {
  setObjectName(QStringLiteral("LegacyUserList"));
  setFrameShape(QFrame::NoFrame);
  setOnPageBackground(true);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  setItemSpacing(base);
  // Clear of the sides and the scroll bar, as the other lists of cards.
  setItemMargins(QMargins(base, 0, base, base));
  // Cards are built from users_ at the time they are needed, so users_ has to be up to date before
  // the item count changes.
  setBuilder([this](int index) -> QWidget* {
    if (index < 0 || index >= users_.size()) return new QWidget;
    return new LegacyUserCard(users_[index]);
  });
  setBeginSegments(leading);
  setEndSegments(trailing);
  setUsers(users);
}

// Leaves the existing items alone when the new list only extends the old one. Going from 20 users
// to 40 with the same first 20 calls insertItems(20, 20); the same 20 again change nothing; a
// shorter or reordered list goes through setItemCount.
void LegacyUserList::setUsers(const QList<UserData>& users) {
  // The size test has to come first, as std::equal reads as many elements from the new list as the
  // old one holds.
  const bool appended = users.size() >= users_.size() && !users_.isEmpty() &&
                        std::equal(users_.begin(), users_.end(), users.begin());
  const qsizetype before = users_.size();
  users_ = users;
  if (appended) {
    if (users.size() > before)
      insertItems(static_cast<int>(before), static_cast<int>(users.size() - before));
  } else {
    setItemCount(static_cast<int>(users.size()));
  }
}

}  // namespace plovix
