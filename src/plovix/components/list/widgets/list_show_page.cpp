/*
 * Shows a user's lists as cards in a lazily built list and opens the one that is tapped. The page
 * listens to the notifier; onState() copies the lists into lists_, resets the item count and
 * chooses the closing segment for loading, empty or error. The list's builder makes a
 * TwitterListCard from lists_ when a row is needed. A tap goes through open(), either to the
 * caller's callback or to the router.
 */
#include "plovix/components/list/widgets/list_show_page.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/core/misc/language_change.h"
#include "qel/l10n/s.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/velko_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace plovix {

using Kind = ListShowState::Kind;

namespace {

// The label is made without a parent; the layout it is added to gives it one. AlignLeading follows
// the layout direction, so the text starts at the right in a right-to-left interface.
qel::ElidedText* text(const QString& t, qel::TextRole role, QWidget*, int lines = 1) {
  auto* label = new qel::ThemedText(t, role, Qt::AlignLeading | Qt::AlignVCenter);
  label->setMaxLines(lines);
  return label;
}

}  // namespace

TwitterListCard::TwitterListCard(TwitterListData list, std::function<void()> onTap, QWidget* parent)
    : Themed<QWidget>(parent), list_(std::move(list)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("TwitterListCard"));
  setCursor(Qt::PointingHandCursor);
  const auto& spacing = qel::spacingOf(this);
  const int base = static_cast<int>(spacing.base);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(base, base, base, base);
  row->setSpacing(base);
  if (!list_.iconUrl().isEmpty()) {
    qel::VelkoImage::Options o;
    o.imageUrl = list_.iconUrl();
    o.width = 40;
    o.height = 40;
    auto* icon = new qel::VelkoImage(o);
    icon->setFixedSize(40, 40);
    // Aligned to the top so the icon stays level with the title when the description and the owner
    // make the card taller.
    row->addWidget(icon, 0, Qt::AlignTop);
  }
  auto* column = new QVBoxLayout;
  column->setSpacing(static_cast<int>(spacing.small));
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(static_cast<int>(spacing.small / 2));
  auto* name = text(list_.name(), qel::TextRole::titleSmall, this);
  name->setObjectName(QStringLiteral("name"));
  titleRow->addWidget(name);
  if (list_.isPrivate()) {
    auto* lock = new GlyphLabel(QString(QChar(0xe897)));
    lock->setObjectName(QStringLiteral("private"));
    titleRow->addWidget(lock);
  }
  // Takes the spare width, so the lock stays next to the name instead of drifting to the far end.
  titleRow->addStretch(1);
  column->addLayout(titleRow);
  if (!list_.description().isEmpty()) {
    auto* d = text(list_.description(), qel::TextRole::bodyLarge, this, 2);
    d->setObjectName(QStringLiteral("description"));
    column->addWidget(d);
  }
  if (const auto& owner = list_.user()) {
    auto* ownerRow = new QHBoxLayout;
    ownerRow->setSpacing(static_cast<int>(spacing.small));
    // Both the image and its normal size can be absent; the owner's name and handle are then shown
    // without an avatar.
    if (owner->profileImage() && owner->profileImage()->normal())
      ownerRow->addWidget(
          new qel::VelkoCircleAvatar(owner->profileImage()->normal()->toString(), 8));
    ownerRow->addWidget(text(owner->name(), qel::TextRole::bodyLarge, this));
    auto* handle = text(QStringLiteral("@") + owner->screenName(), qel::TextRole::bodyLarge, this);
    // Keeps the "@" in front of the handle in a right-to-left interface.
    handle->setLayoutDirection(Qt::LeftToRight);
    handle->setObjectName(QStringLiteral("owner"));
    ownerRow->addWidget(handle);
    ownerRow->addStretch(1);
    column->addLayout(ownerRow);
  }
  row->addLayout(column, 1);
  // The icon font has one pin: an unpinned list shows it faded.
  std::optional<qel::ThemeColor> pinColor;
  if (!list_.pinned())
    pinColor = qel::ThemeColor([](const QWidget* w) {
      // Keeps the theme colour's low 24 bits and sets the top byte, the alpha, to 0x55, which is
      // 85 of 255 or a third: 0xFF102030 becomes 0x55102030. As a function of the widget, it takes
      // the colour from whichever theme applies there.
      return (qel::themeOf(w).colorScheme.onSurface & 0x00FFFFFFu) | 0x55000000u;
    });
  auto* pin = new GlyphLabel(QString(QChar(0xf10d)), pinColor);
  pin->setObjectName(list_.pinned() ? QStringLiteral("pinned") : QStringLiteral("unpinned"));
  row->addWidget(pin, 0, Qt::AlignVCenter);
}

// The description may take one line or two depending on the width, so the height has to be asked
// of the layout; without a layout the base's answer stands.
int TwitterListCard::heightForWidth(int width) const {
  return layout() ? layout()->totalHeightForWidth(width) : QWidget::heightForWidth(width);
}

void TwitterListCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPainterPath path = qel::paintCard(p, this);
  // Fills the path that paintCard() returned, so the hover colour covers the card's own shape and
  // not the whole rectangle.
  if (underMouse()) p.fillPath(path, qel::toQColor(qel::themeOf(this).highlightColor));
}

void TwitterListCard::mouseReleaseEvent(QMouseEvent* e) {
  // Counts only when the left button is let go inside the card, so a press can be called off by
  // dragging away first.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

ListShowPage::ListShowPage(platform::state::ProviderContainer& container, QString userId,
                           ListSelectedCallback onListSelected, QWidget* parent)
    : QWidget(parent), onListSelected_(std::move(onListSelected)) {
  setObjectName(QStringLiteral("ListShowPage"));
  const auto provider = listShowProvider(userId);
  // The handler is empty because this subscription only holds on to the provider; the states
  // arrive through the listener added at the end.
  keepAlive_ = container.listen(*provider, [](const auto&) {});
  notifier_ = container.read(provider->notifier());
  list_ = new qel::LazyList;
  list_->setObjectName(QStringLiteral("TwitterLists"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setOnPageBackground(true);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  list_->setItemSpacing(base);
  list_->setItemMargins(QMargins(base, base, base, base));
  list_->setBuilder([this](int index) -> QWidget* {
    // An index outside the current lists gets an empty widget instead of a read past the end.
    if (index < 0 || index >= lists_.size()) return new QWidget;
    // Copied because lists_ is replaced by the next state, while the tap handler still needs this
    // entry.
    const TwitterListData list = lists_[index];
    return new TwitterListCard(list, [this, list] { open(list); });
  });
  auto* title = new QLabel(qel::S::current().lists());
  followTitle(this, &qel::S::lists);
  title->setTextFormat(Qt::PlainText);
  list_->setBeginSegments({new qel::VelkoSliverAppBar(title, {}, false)});
  auto* toTop = new qel::ScrollToTop(list_, nullptr, std::nullopt, list_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(new qel::ScrollDirectionListener(toTop), true));
  // Added once the list exists, since onState() works on list_.
  listenerId_ = notifier_->addListener([this](const ListShowState& s) { onState(s); }, true);
}

ListShowPage::~ListShowPage() {
  // The listener captures this page, so it has to go before the page does; the notifier may live
  // longer.
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

TwitterListCard* ListShowPage::card(int index) const {
  return qobject_cast<TwitterListCard*>(list_->itemWidget(index));
}

void ListShowPage::open(const TwitterListData& list) {
  // A caller's callback takes the place of navigation. Without one the router opens the list's
  // timeline, and nothing happens when there is no container or no router.
  if (onListSelected_) {
    onListSelected_(list);
    return;
  }
  auto* c = platform::state::ProviderScope::containerOf(this);
  if (!c) return;
  if (auto router = c->read(routerProvider))
    router->pushNamed(QStringLiteral("list_timeline"), {{QStringLiteral("listId"), list.id()}},
                      {{QStringLiteral("name"), list.name()}}, {});
}

void ListShowPage::onState(const ListShowState& state) {
  lists_ = state.subscriptions();
  // lists_ is set first because the builder reads it. Going through zero makes the count change
  // even when the new state has as many lists as the old, say 5 and 5. Kinds other than data carry
  // no lists, so only their end segment is left.
  list_->setItemCount(0);
  list_->setItemCount(static_cast<int>(lists_.size()));
  QList<QWidget*> end;
  switch (state.kind()) {
    case Kind::loading:
      end.append(new qel::SliverFillLoadingIndicator);
      break;
    case Kind::noData:
      end.append(new qel::SliverFillInfoMessage(
          new qel::ThemedText(QStringLiteral("no lists exist"), qel::TextRole::titleLarge),
          std::nullopt));
      break;
    case Kind::error:
      // The retry runs load() again, which first sets the loading state, so this segment gives way
      // to the indicator through the same listener.
      end.append(new qel::SliverFillLoadingError(QStringLiteral("error requesting lists"),
                                                 [this] { notifier_->load(); }, {}));
      break;
    case Kind::data:
      break;
  }
  end.append(new qel::SliverBottomPadding);
  list_->setEndSegments(end);
}

}  // namespace plovix
