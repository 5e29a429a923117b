/*
 * Builds the search page and the tabbed results page. On the first, a search field and the trends
 * share one scrolling column, and submitting text opens the results page for it. There, a tab
 * controller ties the tab buttons to the pages: a click moves the controller, and the controller's
 * movement checks the matching button. Three timeline pages are built at once, while the people
 * page is built and removed by followPeople() as it comes and goes.
 */
#include "plovix/components/search/widgets/search_page.h"

#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/search/provider/user_search_provider.h"
#include "plovix/components/search/widgets/search_navigation.h"
#include "plovix/components/search/widgets/search_timeline_pages.h"
#include "plovix/components/search/widgets/user_search_page.h"
#include "plovix/components/trends/widgets/trends_list.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/tab_bar.h"
#include "qel/widgets/tab_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plovix {

// --- header -------------------------------------------------------------------------

namespace {

// The header centres its title at the title's width; the field takes all
// the room the header has.
class FillingTitle final : public QWidget {
 public:
  // The spacing keeps the field off the header's edges on the left and right; the height stays the
  // child's own.
  explicit FillingTitle(QWidget* child) : child_(child) {
    auto* layout = new QVBoxLayout(this);
    const int base = static_cast<int>(qel::spacingOf(this).base);
    layout->setContentsMargins(base, 0, base, 0);
    layout->addWidget(child);
  }
  // The width is far more than a header offers, so the title is given whatever room there is. The
  // height follows the child.
  QSize sizeHint() const override { return {4096, child_->sizeHint().height()}; }

 private:
  QWidget* child_;
};

}  // namespace

// Wraps a clearable text field in a header bar. The field's options must be complete before it is
// created, since it is built from them.
SearchAppBar::SearchAppBar(const QString& initialText, std::function<void(const QString&)> onSubmit,
                           std::function<void()> onClear, QList<QWidget*> actions, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SearchAppBar"));
  qel::ClearableTextField::Options o;
  o.text = initialText;
  o.onSubmitted = std::move(onSubmit);
  // field_ is set only after this lambda is made, which works because the lambda captures the page
  // and reads the member when the user clears the field. The callback may be empty, so it is
  // checked first; the focus is dropped in either case.
  o.onClear = [this, onClear = std::move(onClear)] {
    if (onClear) onClear();
    field_->lineEdit()->clearFocus();
  };
  o.decoration.hintText = qel::S::current().search();
  field_ = new qel::ClearableTextField(o);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      new qel::VelkoSliverAppBar(new FillingTitle(field_), std::move(actions), false));
}

// --- search page --------------------------------------------------------------------

SearchPageContent::SearchPageContent(platform::state::ProviderContainer& container,
                                     QList<QWidget*> leading, QList<QWidget*> trailing,
                                     QWidget* parent)
    : QWidget(parent) {
  // Stacks the leading widgets, the search bar, the trends and the trailing widgets in one column,
  // so that they all scroll together. The widgets passed in become children of the column and are
  // owned by it from then on.
  setObjectName(QStringLiteral("SearchPageContent"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (auto* w : leading) column->addWidget(w);
  // The way to the tweet search and its advanced query.
  auto* advanced = qel::QelButton::transparent(
      new GlyphLabel(QString(QChar(0xe152))), nullptr,
      [this] { pushSearchRoute(this, QStringLiteral("tweet_search")); });
  advanced->setObjectName(QStringLiteral("tweet_search"));
  advanced->setToolTip(QStringLiteral("advanced query"));
  // The field starts empty and has nothing extra to do on clearing, so an empty callback is
  // passed.
  appBar_ = new SearchAppBar(QString(), [this](const QString& text) { openAllSearch(this, text); },
                             {}, {advanced});
  column->addWidget(appBar_);
  column->addWidget(qel::largeVerticalSpacer());
  column->addWidget(qel::largeVerticalSpacer());
  column->addWidget(new TrendsList(container));
  for (auto* w : trailing) column->addWidget(w);
  // Takes up the spare height, so a short page keeps its content at the top.
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("search_scroll"));
  // The column follows the width of the view, which is why the horizontal scroll bar can be off.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  qel::watchScrollArea(scroll);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::ScrollToTop(scroll, nullptr, std::nullopt, scroll));
}

// The title goes in as a leading widget and the bottom padding as a trailing one, so both scroll
// with the content. The direction listener sits between the scaffold and the content to see its
// scrolling.
QWidget* searchPage(platform::state::ProviderContainer& container, QWidget* parent) {
  auto* title = new QLabel(QStringLiteral("search"));
  title->setTextFormat(Qt::PlainText);
  auto* content = new SearchPageContent(container, {new qel::VelkoSliverAppBar(title, {}, false)},
                                        {new qel::SliverBottomPadding});
  auto* page = new qel::VelkoScaffold(new qel::ScrollDirectionListener(content), true, parent);
  page->setObjectName(QStringLiteral("SearchPage"));
  return page;
}

// --- results page -------------------------------------------------------------------

SearchTab::SearchTab(const QString& text, QWidget* parent) : Themed<QAbstractButton>(parent) {
  // The label also serves as the object name, so the tab can be found by its text.
  setText(text);
  setObjectName(text);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  // A fixed policy makes the layout keep the tab at its size hint; the stretches beside the tabs
  // take the rest.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Leaves two spacings on each side of the text, one above and one below, and 3 pixels for the
// underline. With a spacing of 8, a text 40 wide and 16 high gives a tab of 72 by 35.
QSize SearchTab::sizeHint() const {
  const QFontMetrics metrics(font());
  const int base = static_cast<int>(qel::spacingOf(this).base);
  return {metrics.horizontalAdvance(text()) + 4 * base, metrics.height() + 2 * base + 3};
}

void SearchTab::paintEvent(QPaintEvent*) {
  const auto& scheme = qel::themeOf(this).colorScheme;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = qel::toQColor(isChecked() ? scheme.primary : scheme.onSurface);
  p.setPen(color);
  QFont f = font();
  f.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
  p.setFont(f);
  // The text is centred above the underline's 3 pixels, which are kept free on an unchecked tab
  // too, so the text does not jump when the tab is chosen.
  p.drawText(rect().adjusted(0, 0, 0, -3), Qt::AlignCenter, text());
  if (isChecked()) p.fillRect(QRect(0, height() - 3, width(), 3), qel::toQColor(scheme.primary));
}

// A missing query is treated as an empty one. The container is kept by reference because the
// people page is built from it later, so it must outlive this page.
AllSearchPage::AllSearchPage(platform::state::ProviderContainer& container,
                             std::optional<QString> query, QWidget* parent)
    : QWidget(parent), container_(container), query_(query.value_or(QString())) {
  setObjectName(QStringLiteral("AllSearchPage"));
  // The people results live while the page is open, across tab switches.
  userSearchKeepAlive_ = container.listen(userSearchProvider, [](const auto&) {});
  auto* title = new QLabel(QStringLiteral("Search  ") + query_ + QStringLiteral("  results"));
  // The title holds what the user typed, and plain text shows a query such as "<b>x</b>" literally
  // instead of as markup.
  title->setTextFormat(Qt::PlainText);
  auto* header = new qel::VelkoSliverAppBar(title, {}, false);

  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("search_tabs"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->addStretch(1);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // The order fixes the tab ids: each label must stand at the index of its page in setPages below,
  // and followPeople() and currentPage() rely on People being 3.
  const QStringList labels{QStringLiteral("Latest"), QStringLiteral("Photo"),
                           QStringLiteral("Videos"), QStringLiteral("People")};
  for (int i = 0; i < labels.size(); ++i) {
    auto* tab = new SearchTab(labels[i]);
    group->addButton(tab, i);
    barLayout->addWidget(tab);
    tabs_.append(tab);
  }
  barLayout->addStretch(1);

  controller_ = new qel::TabController(labels.size(), 0, this);
  view_ = new qel::VelkoTabView;
  view_->setClock(&container.clock());
  auto named = [](QWidget* page, const char* name) {
    page->setObjectName(QString::fromLatin1(name));
    return page;
  };
  // The people tab is built afresh each time it comes into view, and
  // searches then.
  peopleSlot_ = new QWidget;
  peopleSlot_->setObjectName(QStringLiteral("People"));
  auto* peopleLayout = new QVBoxLayout(peopleSlot_);
  peopleLayout->setContentsMargins(0, 0, 0, 0);
  // The slot stands in for the people page, so the view has four fixed pages even while the slot
  // is empty.
  view_->setPages({named(latestTimelinePage(container, query_), "Latest"),
                   named(photosTimelinePage(container, query_), "Photos"),
                   named(videosTimelinePage(container, query_), "Videos"), peopleSlot_});
  view_->setController(controller_);
  // idClicked comes from clicks only, so checking a button from code below does not start another
  // move.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { setCurrentIndex(id); });
  // The selection follows the pages while they move.
  connect(controller_, &qel::TabController::animationValueChanged, this, [this](double value) {
    const int shown = qel::settledIndex(value);
    if (shown >= 0 && shown < tabs_.size() && !tabs_[shown]->isChecked())
      tabs_[shown]->setChecked(true);
  });
  // Both signals are needed, because followPeople() looks at the chosen index and at whether the
  // slot is in view, and these change at different moments.
  connect(controller_, &qel::TabController::indexChanged, this, [this] { followPeople(); });
  connect(view_, &qel::VelkoTabView::pageInViewChanged, this, [this] { followPeople(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* column = new QWidget;
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  columnLayout->addWidget(header);
  columnLayout->addWidget(bar);
  columnLayout->addWidget(view_, 1);
  // The tabs hold no scroll view between them and this page: their own
  // lists report at depth 0.
  layout->addWidget(new qel::VelkoScaffold(new qel::ScrollDirectionListener(column, 0), true));
  // Matches the controller's starting index 0; checking the button does not move the controller.
  tabs_[0]->setChecked(true);
}

int AllSearchPage::currentIndex() const { return controller_->index(); }

// For People this gives the page inside the slot, not the slot itself, and null while none is
// built. For the others, value() gives null instead of failing on an index out of range.
QWidget* AllSearchPage::currentPage() const {
  const int index = currentIndex();
  if (index != 3) return view_->pages().value(index);
  auto* item = peopleSlot_->layout()->itemAt(0);
  return item ? item->widget() : nullptr;
}

// An index outside the tabs is ignored. The button is checked at once, before the pages have
// finished moving.
void AllSearchPage::setCurrentIndex(int index) {
  if (index < 0 || index >= tabs_.size()) return;
  tabs_[index]->setChecked(true);
  controller_->animateTo(index);
}

// Makes the people page exist exactly while it is wanted, and does nothing when that already
// holds, so it may be called on every signal. Going to People, the index is already 3 and the page
// is built even if the slot is still hidden. Going back to Latest, the index is 0 but the page
// stays until the slot is hidden. Coming back builds a new page, which searches again.
void AllSearchPage::followPeople() {
  const bool wanted = controller_->index() == 3 || !peopleSlot_->isHidden();
  const bool built = peopleSlot_->layout()->count() > 0;
  if (wanted && !built) {
    peopleSlot_->layout()->addWidget(new UserSearchPage(container_, query_));
  } else if (!wanted && built) {
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. The widget remains a child of the slot until the event loop deletes it, hence
    // the hide(); deleting it later also lets a signal it may be handling finish first.
    while (auto* item = peopleSlot_->layout()->takeAt(0)) {
      if (auto* w = item->widget()) {
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
  }
}

}  // namespace plovix
