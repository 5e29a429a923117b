/*
 * Supplies the widgets that simple list pages are assembled from: a page whose scrolling column
 * callers fill and empty, a card, an icon glyph, a wrapping layout and a text label. The card and
 * the glyph look up the theme while painting, so a repaint picks up its current colours. The
 * layout owns its items and uses one routine both to measure the height for a width and to place
 * the items, so the two results agree.
 */
#include "plovix/components/list/widgets/local_list_widgets.h"

#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/components/widgets/page_parts.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plovix {

LocalListPage::LocalListPage(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("content"));
  column_ = new QVBoxLayout(content);
  // Read once, at construction: the margins and the spacing keep this value if the theme changes
  // later.
  const int base = static_cast<int>(qel::spacingOf(this).base);
  column_->setContentsMargins(base, base, base, base);
  column_->setSpacing(base);
  fillBarPage(this,
              new qel::VelkoSliverAppBar(new qel::ThemedText(title, qel::TextRole::titleLarge,
                                                             Qt::AlignLeft | Qt::AlignVCenter),
                                         {}, false),
              seeThroughScroll(content));
}

void LocalListPage::clearColumn() { clearLayout(column_); }

LocalListCard::LocalListCard(QWidget* parent) : QWidget(parent) {}

void LocalListCard::paintEvent(QPaintEvent*) {
  if (flat_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& t = qel::themeOf(this);
  const double r = t.shape.radius();
  p.setPen(Qt::NoPen);
  // A card theme without a colour of its own falls back to the surface colour.
  p.setBrush(qel::toQColor(t.cardTheme.color.value_or(t.colorScheme.surface)));
  p.drawRoundedRect(QRectF(rect()), r, r);
}

ThemedGlyph::ThemedGlyph(QString glyph, int size, QWidget* parent)
    : QWidget(parent), glyph_(std::move(glyph)), size_(size) {
  // Clicks pass through to the widget behind, so a glyph inside a button or a tile does not
  // swallow them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ThemedGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f(iconFontFamily(IconGlyphRef::Font::material));
  f.setPixelSize(size_);
  p.setFont(f);
  p.setPen(qel::toQColor(qel::themeOf(this).colorScheme.onBackground));
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, glyph_);
}

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves the items to its subclass, so they are deleted here. The widgets they wrap belong
// to their parent widget and stay.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  // Null past the end is what tells Qt's own loops over a layout to stop.
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// The largest single minimum, not a sum: rows can wrap down to one item each, and the full height
// comes from heightForWidth.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize hint = item->sizeHint();
    // right() is x + width - 1, hence the + 1. With width 100 and spacing 8, two items 46 wide end
    // at exactly 100 and share a row; at 47 the second wraps. The first item of a row stays there
    // even when it is too wide.
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += rowHeight + spacing_;
      rowHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing_;
    rowHeight = std::max(rowHeight, hint.height());
  }
  return y + rowHeight - rect.y();
}

QWidget* plainText(const QString& text, bool bold) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

}  // namespace plovix
