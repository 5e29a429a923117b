/*
 * Shows the stored filters of one timeline as cards and turns taps into calls on its notifier. The
 * widget keeps no filter list of its own: the notifier publishes a state, and onState empties the
 * column and fills it again from that state. Taps select, edit, delete or duplicate through the
 * notifier or the actions given by the page, which also close it. Showing the widget asks the
 * notifier to sort again, so changes made on another page appear on return.
 */
#include "plovix/components/widgets/filter/timeline_filter_selection.h"

#include "plovix/components/widgets/page_parts.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/spacers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace plovix {

namespace {

// Data on a binding names one user or list and wins over the type: a user with screen name "ann"
// gives "@ann", while a user binding without data gives "user timeline".
QString segmentOf(const ActiveTimelineFilter& b) {
  if (const auto& data = b.data()) {
    return data->map(
        [](const TimelineFilterData::User& u) { return QStringLiteral("@") + u.screenName; },
        [](const TimelineFilterData::List& l) { return l.name; });
  }
  switch (b.type()) {
    case TimelineFilterType::home:
      return QStringLiteral("home timeline");
    case TimelineFilterType::following:
      return QStringLiteral("following timeline");
    case TimelineFilterType::user:
      return QStringLiteral("user timeline");
    case TimelineFilterType::list:
      // The list case leaves the switch so that the function ends in a return whatever the value.
      break;
  }
  return QStringLiteral("list timeline");
}

QLabel* plainLabel(const QString& text) {
  auto* label = new QLabel(text);
  // Filter names are free text, and QLabel would otherwise guess the format: a name like
  // "<b>x</b>" must show as typed.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// One stored filter: its name, where it is used, and the sheet button; the
// border shows the filter in use.
class TimelineFilterCard : public QWidget {
 public:
  // onSheet is copied into the member here because the button below takes the parameter itself by
  // move. Moving it twice would leave one of the two without a handler.
  TimelineFilterCard(const SortedTimelineFilter& row, std::function<void()> onTap,
                     std::function<void()> onSheet)
      : selected_(row.isSelected), onTap_(std::move(onTap)), onSheet_(onSheet) {
    setObjectName(QStringLiteral("filter_card"));
    setProperty("uuid", row.timelineFilter.uuid());
    setProperty("selected", row.isSelected);
    auto* layout = new QHBoxLayout(this);
    const int base = static_cast<int>(qel::spacingOf(this).base);
    layout->setContentsMargins(base, base, base / 2, base);
    auto* text = new QVBoxLayout;
    auto* name = plainLabel(row.timelineFilter.name());
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    text->addWidget(name);
    // An unused filter gets no second line, which would otherwise read "used for " with nothing
    // after it.
    if (!row.appliedFilters.isEmpty()) {
      auto* used = plainLabel(usedForText(row.appliedFilters));
      used->setObjectName(QStringLiteral("used_for"));
      text->addWidget(used);
    }
    // The stretch gives spare width to the text and so keeps the button at the right edge.
    layout->addLayout(text, 1);
    auto* more = qel::QelButton::transparent(qel::QelButton::label(QStringLiteral("⋮")), nullptr,
                                             std::move(onSheet));
    more->setObjectName(QStringLiteral("more"));
    layout->addWidget(more);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = qel::shapeOf(this).radius();
    p.setBrush(palette().color(QPalette::Base));
    p.setPen(selected_ ? QPen(palette().color(QPalette::Highlight), 1) : Qt::NoPen);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release carries one button, so at most one of the two handlers runs.
    if (e->button() == Qt::LeftButton && onTap_) onTap_();
    if (e->button() == Qt::RightButton && onSheet_) onSheet_();
  }

 private:
  bool selected_;
  std::function<void()> onTap_;
  std::function<void()> onSheet_;
};

QWidget* outlinedCard(const QString& title, std::function<void()> onTap) {
  qel::QelListTile::Options o;
  o.title = title;
  o.onTap = std::move(onTap);
  auto* card = new qel::QelListCard(o, 0x00000000, qel::QelListCard::Border{0x1F000000, 1});
  // The title is also the object name that find() looks for, so a change to the shown text changes
  // the lookup too.
  card->setObjectName(title);
  return card;
}

}  // namespace

// A home binding and one for a list named "news" give "used for home timeline, news". An empty
// list gives just the prefix, so the card asks only when there are bindings.
QString usedForText(const QList<ActiveTimelineFilter>& bindings) {
  QString text = QStringLiteral("used for ");
  for (const auto& b : bindings) {
    text += segmentOf(b);
    if (!(b == bindings.last())) text += QStringLiteral(", ");
  }
  return text;
}

TimelineFilterSelection::TimelineFilterSelection(
    std::shared_ptr<TimelineFilterSelectionNotifier> notifier,
    platform::state::ProviderSubscription keepAlive, TimelineFilterSelectionActions actions,
    QWidget* parent)
    : QWidget(parent),
      notifier_(std::move(notifier)),
      keepAlive_(std::move(keepAlive)),
      actions_(std::move(actions)) {
  // Only this inner widget scrolls; the app bar and the error label stay fixed above it.
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  column_->setContentsMargins(base, 0, base, base);
  column_->setSpacing(base);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(
      new qel::VelkoSliverAppBar(plainLabel(QStringLiteral("timeline filter")), {}, false));
  // The label lives outside column_, so rebuilding the cards does not remove it.
  error_ = plainLabel(QString());
  error_->setObjectName(QStringLiteral("error"));
  error_->setVisible(false);
  pageLayout->addWidget(error_);
  pageLayout->addWidget(scroll, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(page, true));
  // Registered last, since onState writes into column_, which must exist by then.
  listenerId_ =
      notifier_->addListener([this](const TimelineFilterSelectionState& s) { onState(s); }, true);
}

TimelineFilterSelection::~TimelineFilterSelection() {
  // The listener captures this, and the shared notifier can outlive the widget, for example in the
  // callback held by a creation page.
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

void TimelineFilterSelection::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Sorting publishes a state that rebuilds the cards, so it waits for the event loop instead of
  // running inside the show event. With this as context, the timer is dropped if the widget goes
  // first.
  QTimer::singleShot(0, this, [this] { notifier_->sortTimelineFilters(); });
}

// The search goes through all descendants and gives null when nothing matches. Cards share one
// name, so use cards() to get them all.
QWidget* TimelineFilterSelection::find(const QString& name) const {
  return findChild<QWidget*>(name);
}

QList<QWidget*> TimelineFilterSelection::cards() const {
  QList<QWidget*> out;
  // Walking the layout gives the cards in the order shown. Stretches have no widget and are
  // skipped.
  for (int i = 0; i < column_->count(); ++i)
    if (auto* w = column_->itemAt(i)->widget(); w && w->objectName() == "filter_card")
      out.append(w);
  return out;
}

void TimelineFilterSelection::removeFilter() {
  // The page closes only once the store has written the removal.
  if (!notifier_->removeTimelineFilterSelection()) {
    error_->setText(QStringLiteral("unable to save the timeline filters"));
    error_->setVisible(true);
    // The page stays open here, so the cards are rebuilt from what the store holds now.
    notifier_->sortTimelineFilters();
    return;
  }
  if (actions_.close) actions_.close();
}

// Only a new filter gets a callback, which selects it for this timeline once saved. An edit passes
// an empty function.
void TimelineFilterSelection::openCreation(std::optional<TimelineFilter> edit) {
  if (!actions_.openCreation) return;
  std::function<void(const TimelineFilter&)> onSaved;
  if (!edit) {
    // Held by another page: it keeps the notifier it acts on.
    onSaved = [notifier = notifier_](const TimelineFilter& saved) {
      notifier->selectTimelineFilter(saved.uuid());
    };
  }
  actions_.openCreation(std::move(edit), std::move(onSaved));
}

void TimelineFilterSelection::deleteFilter(const QString& uuid) {
  notifier_->deleteTimelineFilter(uuid);
}

void TimelineFilterSelection::duplicateFilter(const QString& uuid) {
  notifier_->duplicateTimelineFilter(uuid);
}

QWidget* TimelineFilterSelection::card(const SortedTimelineFilter& row) {
  // Copies, because row belongs to a state that the next change replaces, while the handlers live
  // on in the card and its sheet.
  const TimelineFilter filter = row.timelineFilter;
  const bool selected = row.isSelected;
  // Tapping the filter in use opens it for editing; tapping another one selects it and closes the
  // page.
  auto onTap = [this, filter, selected] {
    if (selected) {
      openCreation(filter);
      return;
    }
    notifier_->selectTimelineFilter(filter.uuid());
    if (actions_.close) actions_.close();
  };
  auto onSheet = [this, filter] {
    // The sheet is a page of its own and may outlive this selection.
    const auto ticket = lifetime_.ticket();
    // Each entry acts, then closes the sheet it sits in.
    auto entry = [](const QString& title, std::function<void()> action, bool before) {
      // The handler needs the tile, which does not exist yet, so both share a slot that is filled
      // once the tile is made. The QPointer turns null if the tile is destroyed.
      auto at = std::make_shared<QPointer<QWidget>>();
      qel::QelListTile::Options o;
      o.title = title;
      o.onTap = [at, action = std::move(action), before] {
        // The navigator is looked up before the action runs, as the action may change the widgets
        // the tile sits among.
        auto* sheet = *at ? qel::Navigator::of(*at) : nullptr;
        if (!before) action();
        if (sheet) sheet->pop();
        // With before set the order is reversed. "edit" uses this so that the sheet is gone when
        // the creation page opens.
        if (before) action();
      };
      auto* tile = new qel::QelListTile(o);
      tile->setObjectName(title);
      *at = tile;
      return static_cast<QWidget*>(tile);
    };
    QList<QWidget*> tiles{new qel::BottomSheetHeader(filter.name())};
    tiles.append(entry(QStringLiteral("delete"),
                       platform::guarded(ticket, [this, filter] { deleteFilter(filter.uuid()); }),
                       false));
    tiles.append(entry(QStringLiteral("edit"),
                       platform::guarded(ticket, [this, filter] { openCreation(filter); }), true));
    tiles.append(entry(
        QStringLiteral("duplicate"),
        platform::guarded(ticket, [this, filter] { duplicateFilter(filter.uuid()); }), false));
    qel::showQelBottomSheet(this, tiles);
  };
  return new TimelineFilterCard(row, onTap, onSheet);
}

// Every state starts from an empty column, so pointers to its widgets must not be kept across
// states. The initial kind leaves it empty.
void TimelineFilterSelection::onState(const TimelineFilterSelectionState& state) {
  clearLayout(column_);
  switch (state.kind()) {
    case TimelineFilterSelectionState::Kind::initial:
      break;
    case TimelineFilterSelectionState::Kind::noFilters: {
      // Equal stretches above and below hold the button in the middle of the height.
      column_->addStretch(1);
      auto* add = qel::QelButton::transparent(
          nullptr, qel::QelButton::label(QStringLiteral("+  add new filter")),
          [this] { openCreation(std::nullopt); });
      add->setObjectName(QStringLiteral("add new filter"));
      column_->addWidget(add, 0, Qt::AlignHCenter);
      column_->addStretch(1);
      return;
    }
    case TimelineFilterSelectionState::Kind::data: {
      const auto& d = *state.asData();
      // There is something to remove only when a binding applies to this timeline.
      if (d.activeFilter)
        column_->addWidget(
            outlinedCard(QStringLiteral("remove filter"), [this] { removeFilter(); }));
      // The switch needs the name for its label, so the flag alone is not enough.
      if (d.showUnique && d.uniqueName) {
        auto* tile = new qel::QelSwitchTile(
            d.isUnique, [this](bool value) { notifier_->toggleUnique(value); },
            QStringLiteral("only for ") + *d.uniqueName);
        tile->setObjectName(QStringLiteral("unique"));
        column_->addWidget(tile);
      }
      // The rows come already sorted from the notifier and are added as they are.
      for (const auto& row : d.sortedFilters) column_->addWidget(card(row));
      column_->addWidget(
          outlinedCard(QStringLiteral("add new filter"), [this] { openCreation(std::nullopt); }));
      // The last stretch takes the spare height, so a short list stays at the top.
      column_->addStretch(1);
      return;
    }
  }
}

}  // namespace plovix
