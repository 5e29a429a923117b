/*
 * Editing the tabs runs in a loop: a card or a drop calls the configuration notifier with the
 * entry's index, and the changed state comes back through `HomeTabCustomization::apply`. With the
 * number of entries unchanged, the existing cards are refreshed in place; otherwise all the cards
 * are built anew. A card therefore stands for a position rather than for a certain entry, and the
 * index it passes on stays right after a reorder. Nothing can be edited until `attach` has the
 * container, since the notifier that the cards share is read there.
 */
#include "plovix/components/home/widgets/home_tab_customization.h"

#include "platform/state/container.h"
#include "platform/state/provider_scope.h"
#include "plovix/api/twitter/data/twitter_list_data.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/provider/home_tab_configuration_provider.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/home/widgets/home_tab_entry_icon.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/services/message_service.h"
#include "qel/l10n/s.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/emoji_font.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/spacers.h"

#include <QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix {

// --- reorderable column -----------------------------------------------------------

ReorderableColumn::ReorderableColumn(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

// Replaces the rows. A row missing from the new list is destroyed with `deleteLater`, so a row can
// cause the rebuild from its own click handler and still return from it. Deleting a layout item
// leaves its widget alive, which lets a row that occurs in both lists be added again.
void ReorderableColumn::setRows(const QList<QWidget*>& rows) {
  for (auto& row : rows_)
    if (row && !rows.contains(row.data())) row->deleteLater();
  while (QLayoutItem* item = layout_->takeAt(0)) delete item;
  rows_.clear();
  for (QWidget* row : rows) {
    layout_->addWidget(row);
    rows_ << row;
  }
}

// The index is kept as a property of the handle and read when a drag starts. It is not renumbered
// later, so a handle has to stay with the row position it was added for.
void ReorderableColumn::addHandle(QWidget* handle, int index) {
  handle->setProperty("reorderIndex", index);
  handle->installEventFilter(this);
}

int ReorderableColumn::dropIndex(int y) const {
  // Rows whose middle lies above the pointer come before the drop position.
  int index = 0;
  // The dragged row is counted like the others, so the result runs from 0 to the number of rows.
  // With three rows 50 high, the middles lie at 24, 74 and 124: a pointer at 80 gives 2, one at
  // 130 gives 3.
  for (const auto& row : rows_)
    if (row && row->geometry().center().y() < y) ++index;
  return index;
}

bool ReorderableColumn::eventFilter(QObject* watched, QEvent* e) {
  auto* handle = qobject_cast<QWidget*>(watched);
  if (!handle) return false;
  if (e->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    dragging_ = handle->property("reorderIndex").toInt();  // the drag starts at once
    return true;
  }
  // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
  // position is therefore in the handle's coordinates and has to be mapped to the column before
  // rows can be compared with it.
  if (e->type() == QEvent::MouseButtonRelease && dragging_ >= 0) {
    const auto* me = static_cast<QMouseEvent*>(e);
    const int y = handle->mapTo(this, me->position().toPoint()).y();
    const int from = dragging_;
    // Cleared before the early return and before the callback, so the drag is over on both paths,
    // even if the callback replaces the rows.
    dragging_ = -1;
    // Row 1 released over its own upper half gives 1 and over its lower half 2, and both mean the
    // place it already has. Released below the middle of row 2, it gives 3, which is reported as a
    // move from 1 to 3.
    int to = dropIndex(y);
    // Dropped in place: no change.
    if (to == from || to == from + 1) return true;
    if (onReorder_) onReorder_(from, to);
    return true;
  }
  return false;
}

// --- icon dialog ------------------------------------------------------------------

QStringList homeTabIconChoices(const HomeTabEntry& entry) {
  QStringList choices;
  if (!entry.name.isEmpty()) choices << firstCodePoint(entry.name);
  choices << MainHomeTabs::iconKeys();
  return choices;
}

QString homeTabIconDialogTitle(const HomeTabEntry& entry) {
  return entry.name.isEmpty() ? QStringLiteral("icon") : entry.name + QStringLiteral(" icon");
}

namespace {

// Lays its children in rows that wrap, 4 apart both ways.
class WrapBox final : public QWidget {
 public:
  // The children are in no layout; they get their places when the box is resized. Qt hides a
  // widget on `setParent`, so the box has to be filled before it is shown for the children to
  // appear with it.
  void add(QWidget* w) {
    w->setParent(this);
    items_ << w;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(width, false); }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width(), true); }

 private:
  // Measuring and placing share this walk, so the reported height matches the final positions;
  // `move` is false when only the height is wanted. Three items of 40 by 40 in a width of 100: two
  // fit, the third would end at 128 and wraps to y = 44, and the height is 84. The test `x > 0`
  // lets an item wider than the box stay on its row instead of leaving an empty one above it.
  // Without items the height is 0.
  int place(int width, bool move) const {
    int x = 0, y = 0, rowHeight = 0;
    for (QWidget* w : items_) {
      const QSize s = w->sizeHint();
      if (x > 0 && x + s.width() > width) {
        x = 0;
        y += rowHeight + 4;
        rowHeight = 0;
      }
      if (move) w->setGeometry(x, y, s.width(), s.height());
      x += s.width() + 4;
      rowHeight = std::max(rowHeight, s.height());
    }
    return y + rowHeight;
  }
  QList<QWidget*> items_;
};

}  // namespace

HomeTabIconDialog::HomeTabIconDialog(const HomeTabEntry& entry, std::function<void(QString)> choose,
                                     QWidget* parent)
    : QWidget(parent) {
  auto* box = new WrapBox;
  for (const QString& choice : homeTabIconChoices(entry)) {
    // The handler holds copies of `choose` and `choice`, because it runs long after the loop
    // variable and the constructor's arguments are gone.
    auto* button = qel::QelButton::transparent(new HomeTabEntryIcon(choice), nullptr,
                                               [choose, choice] { choose(choice); });
    button->setObjectName(choice);
    buttons_ << button;
    box->add(button);
  }
  auto* dialog = new qel::QelDialog({homeTabIconDialogTitle(entry), nullptr, box, std::nullopt});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dialog);
}

namespace {

// The parameters are taken by value because the coroutine outlives the call: references to the
// card's members would dangle if the card were destroyed while the dialog is open. The card itself
// is held weakly for the same reason.
QCoro::Task<void> askIcon(QPointer<HomeTabReorderCard> card, platform::state::ProviderContainer* c,
                          HomeTabEntry entry,
                          std::shared_ptr<HomeTabConfigurationNotifier> notifier, int index) {
  // No temporaries in the awaited expression: the compiler destroys those
  // of a co_await twice.
  const MessageService dialogs = c->read(messageServiceProvider);
  DialogBuilder builder = [entry](std::function<void(QVariant)> close) -> QWidget* {
    return new HomeTabIconDialog(entry, [close](const QString& icon) { close(icon); });
  };
  QVariant answer;
  try {
    auto pending = dialogs.showDialogRaw(std::move(builder));
    answer = co_await pending;
  } catch (const std::exception&) {
    co_return;  // no root navigator to show it on
  }
  // A card that is gone means that the rows were rebuilt or the editor was closed, so `index`
  // could now name another entry. An invalid answer carries no choice and leaves the icon as it
  // is.
  if (!card || !answer.isValid()) co_return;
  notifier->changeIcon(index, answer.toString());
}

}  // namespace

// --- entry card -------------------------------------------------------------------

namespace {
// The card behind an entry's row.
class CardBox final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    qel::paintCard(p, this);
  }
};
}  // namespace

HomeTabReorderCard::HomeTabReorderCard(int index, HomeTabEntry entry,
                                       std::shared_ptr<HomeTabConfigurationNotifier> notifier,
                                       QWidget* parent)
    : QWidget(parent), index_(index), entry_(std::move(entry)), notifier_(std::move(notifier)) {
  setObjectName(QStringLiteral("HomeTabReorderCard"));
  const auto primary = qel::ThemeColor::role(&qel::ColorScheme::primary);
  icon_ = new HomeTabEntryIcon(entry_.icon, primary);
  iconButton_ = qel::QelButton::transparent(icon_, nullptr, [this] { openIconDialog(); });
  nameField_ = new QLineEdit(entry_.name);
  qel::drawKeycapsWhole(nameField_);
  nameField_->setObjectName(QStringLiteral("name"));
  // `textEdited` is emitted for the user's typing but not for `setText`. With `textChanged`, a
  // name written by `setEntry` would be sent to the notifier again.
  connect(nameField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { notifier_->changeName(index_, text); });
  trailingGlyph_ = new GlyphLabel(QString(), primary);
  // What a click does is decided when it happens, because `setEntry` can put another entry into
  // this card. The test has to agree with `trailingKind`, which picks the glyph shown for the
  // action.
  trailing_ = qel::QelButton::transparent(trailingGlyph_, nullptr, [this] {
    if (entry_.removable())
      notifier_->remove(index_);
    else
      notifier_->toggleVisible(index_);
  });
  handle_ = new GlyphLabel(QString(QChar(0xe5d2)));
  // A widget that is transparent for the mouse gets no press, and then the column's event filter
  // could not start a drag.
  handle_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  handle_->setCursor(Qt::OpenHandCursor);
  auto* card = new CardBox;
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(4, 4, 8, 4);
  row->addWidget(iconButton_);
  row->addWidget(nameField_, 1);
  row->addWidget(trailing_);
  row->addWidget(handle_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(card);
  // The gap to the next row is part of the card, as the column has no spacing of its own.
  // `dropIndex` thus takes the middle of the card and its gap together.
  outer->addWidget(qel::smallVerticalSpacer());
  updateTrailing();
}

bool HomeTabReorderCard::event(QEvent* e) {
  // Qt sends `Polish` before the widget is first shown, so the theme is looked up when the card
  // normally has its place in the widget tree, and again after each theme change.
  if (e->type() == QEvent::Polish || e->type() == qel::themeChangeEventType()) applyTheme();
  return QWidget::event(e);
}

void HomeTabReorderCard::applyTheme() {
  const qel::ThemeData& theme = qel::themeOf(this);
  const qel::Argb primary = theme.colorScheme.primary;
  icon_->setColor(primary);
  trailingGlyph_->setColor(primary);
  // Dense, with an underline in the divider colour.
  nameField_->setFont(
      theme.textTheme.styleOr(qel::TextRole::titleMedium).toFont(nameField_->font(), entry_.name));
  // The colours are written into the style sheet as text and do not follow the theme by
  // themselves, so the sheet is built anew on each call. `HexArgb` keeps their alpha.
  nameField_->setStyleSheet(
      QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; "
                     "border-top-left-radius: 4px; border-top-right-radius: 4px; "
                     "background: transparent; padding: 4px 0px; color: %2; }")
          .arg(qel::toQColor(theme.dividerColor).name(QColor::HexArgb),
               qel::toQColor(theme.colorScheme.onBackground).name(QColor::HexArgb)));
}

void HomeTabReorderCard::setEntry(const HomeTabEntry& entry) {
  entry_ = entry;
  icon_->setIcon(entry.icon);
  // What the user types comes back here through the notifier. Setting an equal text again would
  // move the cursor to the end of the field in the middle of typing.
  if (nameField_->text() != entry.name) nameField_->setText(entry.name);
  updateTrailing();
}

QString HomeTabReorderCard::trailingKind() const {
  // Being removable comes first: such an entry shows "clear" whether or not it is visible.
  if (entry_.removable()) return QStringLiteral("clear");
  return entry_.visible ? QStringLiteral("visible") : QStringLiteral("hidden");
}

double HomeTabReorderCard::cardOpacity() const { return entry_.visible ? 1.0 : 0.6; }

void HomeTabReorderCard::updateTrailing() {
  const QString kind = trailingKind();
  const char16_t code = kind == QLatin1String("clear")     ? 0xe14c
                        : kind == QLatin1String("visible") ? 0xe8f4
                                                           : 0xe8f5;
  trailingGlyph_->setGlyph(QString(QChar(code)));
  // The effect is created on the first call, at full opacity, and then reused, so a later fade can
  // start from the opacity reached so far. A card built for a hidden entry fades from 1 to 0.6.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1);
    setGraphicsEffect(effect);
  }
  // Hidden entries fade to 0.6 over the short duration.
  auto* fade = new QVariantAnimation(this);
  fade->setStartValue(effect->opacity());
  fade->setEndValue(cardOpacity());
  fade->setDuration(qel::animationOf(this).shortMs());
  // The effect is the context object of the connection, so the animation stops writing to it once
  // it is destroyed.
  connect(fade, &QVariantAnimation::valueChanged, effect,
          [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeTabReorderCard::openIconDialog() {
  auto* c = platform::state::ProviderScope::containerOf(this);
  if (!c) return;
  // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
  // without its handle.
  askIcon(this, c, entry_, notifier_, index_);
}

// --- add-list card ----------------------------------------------------------------

HomeTabAddListCard::HomeTabAddListCard(std::shared_ptr<HomeTabConfigurationNotifier> notifier,
                                       QWidget* parent)
    : QWidget(parent), notifier_(std::move(notifier)) {
  setObjectName(QStringLiteral("HomeTabAddListCard"));
  qel::QelListTile::Options o;
  o.leading = new GlyphLabel(QString(QChar(0xe145)));
  o.title = qel::S::current().addList();
  o.onTap = [this] { open(); };
  auto* card = new qel::QelListCard(o, 0x00000000,
                                    qel::QelListCard::Border{qel::themeOf(this).dividerColor, 1});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(card);
}

void HomeTabAddListCard::open() {
  auto* router = qel::router::Router::of(this);
  auto* c = platform::state::ProviderScope::containerOf(this);
  if (!router || !c) return;
  const auto user = c->read(authenticationStateProvider).user();
  const QString userId = user ? user->id() : QStringLiteral("0");
  // The callback gets its own reference to the notifier and no pointer to this card, since `apply`
  // can delete the card while the lists page is still open. If the router is gone, the list is
  // added all the same.
  auto notifier = notifier_;
  QPointer<qel::router::Router> guard(router);
  ListSelectionCallback onSelected = [notifier, guard](const TwitterListData& list) {
    if (guard) guard->pop();
    notifier->addList(list);
  };
  router->pushNamed(QStringLiteral("list_show"), {{QStringLiteral("userId"), userId}}, {},
                    onSelected);
}

// --- editor -----------------------------------------------------------------------

HomeTabCustomization::HomeTabCustomization(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HomeTabCustomization"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(qel::smallVerticalSpacer());
  column_ = new ReorderableColumn;
  layout_->addWidget(column_);
  layout_->addStretch(1);
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) { attach(c); });
}

QList<HomeTabReorderCard*> HomeTabCustomization::cards() const {
  QList<HomeTabReorderCard*> out;
  for (const auto& row : column_->rows())
    if (auto* card = qobject_cast<HomeTabReorderCard*>(row.data())) out << card;
  return out;
}

// The notifier has to be set before `apply`, which hands it to the new cards. The closing `apply`
// shows the current state without waiting for a change. The app bar preference is read once here,
// not listened to.
void HomeTabCustomization::attach(platform::state::ProviderContainer& c) {
  notifier_ = c.read(homeTabConfigurationProvider.notifier());
  layout_->insertWidget(0, new HomeTopPadding(c.read(generalPreferencesProvider).bottomAppBar));
  column_->setOnReorder([this](int from, int to) { notifier_->reorder(from, to); });
  subscription_ = c.listen(homeTabConfigurationProvider,
                           [this](const HomeTabConfiguration& config) { apply(config); });
  apply(notifier_->state());
}

// Renaming, hiding and reordering keep the count, so the cards stay and only their contents move:
// after entry 0 of three is dragged to the end, card 0 shows the former entry 1. Adding or
// removing an entry changes the count and rebuilds the rows.
void HomeTabCustomization::apply(const HomeTabConfiguration& config) {
  QList<HomeTabReorderCard*> cards = this->cards();
  if (cards.size() == config.entries.size()) {
    // Same rows: each card shows the entry now at its index, so a name
    // field being typed in keeps its focus.
    for (int i = 0; i < cards.size(); ++i) cards[i]->setEntry(config.entries[i]);
  } else {
    QList<QWidget*> rows;
    for (int i = 0; i < config.entries.size(); ++i) {
      auto* card = new HomeTabReorderCard(i, config.entries[i], notifier_);
      // The handle gets the same index as its card, so a drag and the card's own edits name the
      // same entry.
      column_->addHandle(card->dragHandle(), i);
      rows << card;
    }
    column_->setRows(rows);
  }
  if (config.canAddMoreLists() && !addCard_) {
    addCard_ = new HomeTabAddListCard(notifier_);
    layout_->insertWidget(layout_->indexOf(column_) + 1, addCard_);
  } else if (!config.canAddMoreLists() && addCard_) {
    // The pointer is cleared by hand because a `QPointer` turns null only on the actual deletion.
    // Until then, another `apply` would take the old card for a usable one and add none.
    addCard_->deleteLater();
    addCard_ = nullptr;
  }
}

HomeTabCustomizationPage::HomeTabCustomizationPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HomeTabCustomizationPage"));
  // The settings pages' frame, the editor right below the titled bar.
  auto* frame = new SettingsFrame(qel::S::current().customHomeTab(), {}, false);
  editor_ = new HomeTabCustomization;
  frame->add(editor_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

}  // namespace plovix
