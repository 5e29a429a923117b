/*
 * Offers fonts as cards and reports the chosen one when the page is left. The choice lives in
 * selected_ and reaches the caller through leave() alone, which the header's leading button, the
 * back request and a tap on the already selected card all use. The search text goes to a
 * FontSelectionNotifier, whose listener gives the new number of families to the lazy list; the
 * list's builder then makes cards by index. A card's font and border are fixed when it is built,
 * so a new choice needs new cards.
 */
#include "plovix/components/settings/widgets/font_selection_page.h"

#include "plovix/components/settings/provider/font_selection_provider.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace plovix {

FontCard::FontCard(const QString& family, const QFont& font, bool selected,
                   std::function<void()> onSelect, std::function<void()> onLeave, QWidget* parent)
    : QWidget(parent),
      family_(family),
      selected_(selected),
      onSelect_(std::move(onSelect)),
      onLeave_(std::move(onLeave)) {
  setObjectName(QStringLiteral("FontCard"));
  setCursor(Qt::PointingHandCursor);
  // The default font has no name of its own to show.
  auto* name = new QLabel(family.isEmpty() ? QStringLiteral("default") : family);
  name->setTextFormat(Qt::PlainText);
  name->setFont(font);
  auto* layout = new QHBoxLayout(this);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  layout->setContentsMargins(base, base, base, base);
  layout->addWidget(name);
}

// The first tap on a card chooses it, and a tap on the card already chosen confirms it by leaving.
// Either callback may be empty.
void FontCard::tap() {
  if (selected_) {
    if (onLeave_) onLeave_();
  } else if (onSelect_) {
    onSelect_();
  }
}

void FontCard::paintEvent(QPaintEvent*) {
  const qel::ThemeData& t = qel::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = t.shape.radius();
  p.setBrush(qel::toQColor(t.cardTheme.color.value_or(0)));
  p.setPen(selected_ ? QPen(qel::toQColor(t.colorScheme.primary), 1) : Qt::NoPen);
  // A 1-wide pen is centred on its path, so the half-pixel inset keeps the border inside the
  // widget: a width of 100 is drawn from 0.5 to 99.5.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

// The release must fall inside the card, so a press can be called off by moving away before
// letting go.
void FontCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

// --- page -------------------------------------------------------------------------------

namespace {

QFont fontOf(const QWidget* w, const QString& family, const qel::FontCatalogue* catalogue) {
  const qel::TextStyle base = qel::themeOf(w).textTheme.styleOr(qel::TextRole::titleMedium);
  return qel::applyFontFamily(family, base, std::nullopt, catalogue).toFont(w->font(), family);
}

}  // namespace

// catalogue_ is declared before notifier_ and members are initialised in that order, so the
// notifier is built from the pointer already moved in. The catalogue is dereferenced here and must
// not be null.
FontSelectionPage::FontSelectionPage(QString title, QString selectedFont,
                                     std::function<void(const QString&)> onChanged,
                                     std::shared_ptr<const qel::FontCatalogue> catalogue,
                                     QWidget* parent)
    : QWidget(parent),
      onChanged_(std::move(onChanged)),
      catalogue_(std::move(catalogue)),
      notifier_(std::make_shared<FontSelectionNotifier>(*catalogue_)),
      selected_(std::move(selectedFont)) {
  setObjectName(QStringLiteral("FontSelectionPage"));
  list_ = new qel::LazyList;
  list_->setOnPageBackground(true);
  auto* bar = new qel::VelkoSliverAppBar(settingsText(title, qel::TextRole::titleLarge), {}, false);
  routeLeadingTo(bar, [this] { leave(); });
  list_->setFloatingHeader(bar);
  QList<QWidget*> begin;
  const int base = static_cast<int>(qel::spacingOf(this).base);
  if (const QString site = catalogue_->previewSite(); !site.isEmpty()) {
    auto* hint = new QWidget;
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(base, 0, base, 0);
    row->addWidget(settingsIcon(0xe88e, qel::ThemeColor::role(&qel::ColorScheme::primary)));
    row->addWidget(new QLabel(QStringLiteral("preview fonts on ")));
    auto* link = new QLabel(QUrl(site).host());
    link->setTextFormat(Qt::PlainText);
    link->setCursor(Qt::PointingHandCursor);
    QFont bold = link->font();
    bold.setBold(true);
    link->setFont(bold);
    row->addWidget(link);
    row->addStretch(1);
    begin << hint;
  }
  builtIns_ = new QWidget;
  auto* builtInColumn = new QVBoxLayout(builtIns_);
  builtInColumn->setContentsMargins(base, base, base, 0);
  begin << builtIns_;
  qel::ClearableTextField::Options field;
  field.onChanged = [this](const QString& text) { search(text); };
  field.onClear = [this] { search(QString()); };
  field.decoration.hintText = QStringLiteral("search");
  // This local hides the method of the same name from here on. The two lambdas above still mean
  // the method, because they come before the declaration.
  auto* search = new qel::ClearableTextField(field);
  search->setObjectName(QStringLiteral("search"));
  auto* searchBox = new QWidget;
  auto* searchLayout = new QVBoxLayout(searchBox);
  searchLayout->setContentsMargins(base, base, base, base);
  searchLayout->addWidget(search);
  begin << searchBox;
  list_->setBeginSegments(begin);
  list_->setItemMargins(QMargins(base, 0, base, 0));
  list_->setItemSpacing(static_cast<int>(qel::spacingOf(this).small));
  list_->setBuilder([this](int index) -> QWidget* {
    const QStringList families = notifier_->state();
    // The families shrink as the filter narrows, so an index beyond the present end gets an empty
    // widget instead of reading past the list.
    if (index < 0 || index >= families.size()) return new QWidget;
    const QString family = families[index];
    // Every catalogue card shows its name in the family chosen now.
    return new FontCard(
        family, fontOf(this, selected_, catalogue_.get()), family == selected_,
        [this, family] { select(family); }, [this] { leave(); });
  });
  list_->setEndSegments({new qel::SliverBottomPadding});
  // Passing true has the listener called at once, which gives the list its first item count; the
  // builder has to be set before that.
  listener_ = notifier_->addListener(
      [this](const QStringList& families) { list_->setItemCount(families.size()); }, true);
  rebuildBuiltIns();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(list_, true));
}

FontSelectionPage::~FontSelectionPage() {
  notifier_->removeListener(listener_);
  notifier_->dispose();
}

void FontSelectionPage::rebuildBuiltIns() {
  auto* column = static_cast<QVBoxLayout*>(builtIns_->layout());
  while (QLayoutItem* item = column->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  const QStringList& fonts = builtInFonts();
  for (int i = 0; i < fonts.size(); ++i) {
    const QString family = fonts[i];
    column->addWidget(new FontCard(
        family, fontOf(this, family, catalogue_.get()), family == selected_,
        [this, family] { select(family); }, [this] { leave(); }));
    // The spacer goes between cards: three fonts get two. The test compares names, so it relies on
    // the last family appearing once.
    if (family != fonts.last()) column->addWidget(qel::smallVerticalSpacer());
  }
}

// Cards replaced by select() stay children of builtIns_ until the event loop deletes them, so the
// ones marked retired are left out.
QList<FontCard*> FontSelectionPage::builtInCards() const {
  QList<FontCard*> out;
  for (auto* card : builtIns_->findChildren<FontCard*>(Qt::FindDirectChildrenOnly))
    if (!card->property("retired").toBool()) out << card;
  return out;
}

QStringList FontSelectionPage::listed() const { return notifier_->state(); }

// The order matters: selected_ changes first because the new cards read it, and the old cards are
// marked before the rebuild so that the new ones stay unmarked. The caller hears nothing yet.
void FontSelectionPage::select(const QString& family) {
  if (family == selected_) return;
  selected_ = family;
  for (auto* card : builtIns_->findChildren<FontCard*>(Qt::FindDirectChildrenOnly))
    card->setProperty("retired", true);
  rebuildBuiltIns();
  list_->setItemCount(notifier_->state().size());
}

void FontSelectionPage::search(const QString& text) { notifier_->updateFilter(text); }

void FontSelectionPage::leave() {
  // A second tap or back request can arrive while the page is on its way out; the flag keeps it
  // from reporting twice or popping the route below.
  if (left_) return;
  left_ = true;
  if (onChanged_) onChanged_(selected_);
  if (auto* navigator = qel::Navigator::of(this)) navigator->pop();
}

bool FontSelectionPage::interceptBack() {
  leave();
  return true;
}

}  // namespace plovix
