/*
 * Builds a themed dialog from an optional title and header, a scrolling body and an optional bar
 * of actions. The action bar sets its buttons in a row while they fit and stacks them otherwise,
 * so its height depends on its width, and the dialog's size hint asks for it that way. When the
 * body's content changes, an event filter passes the layout request up so that the dialog is
 * measured again. Painting and the optional clip take their corner radius from the same function,
 * which keeps their outlines together.
 */
#include "qel/widgets/dialog.h"

#include "qel/widgets/elided_text.h"
#include "qel/widgets/spacers.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace qel {

ActionBarLayout::ActionBarLayout(QWidget* parent) : QLayout(parent) {}

// A QLayout subclass has to delete its own items. The widgets in them belong to the parent widget
// and are not deleted here.
ActionBarLayout::~ActionBarLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ActionBarLayout::setGaps(int rowGap, int columnGap) {
  rowGap_ = rowGap;
  columnGap_ = columnGap;
  invalidate();
}

void ActionBarLayout::addItem(QLayoutItem* item) { items_.append(item); }

// Returning null for a bad index is what QLayout expects, and it ends the destructor's loop.
QLayoutItem* ActionBarLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Three items of 80 with a gap of 8 need 240 + 16 = 256. An empty bar counts no gaps rather than
// minus one.
int ActionBarLayout::rowWidth() const {
  int w = 0;
  for (const QLayoutItem* item : items_) w += item->sizeHint().width();
  return w + rowGap_ * std::max<int>(0, static_cast<int>(items_.size()) - 1);
}

bool ActionBarLayout::fitsInRow(int width) const {
  const QMargins m = contentsMargins();
  return rowWidth() <= width - m.left() - m.right();
}

QSize ActionBarLayout::sizeHint() const {
  const QMargins m = contentsMargins();
  int h = 0;
  for (const QLayoutItem* item : items_) h = std::max(h, item->sizeHint().height());
  return {rowWidth() + m.left() + m.right(), h + m.top() + m.bottom()};
}

// The narrowest useful width is that of the widest item, and the height is what that width leads
// to, normally the stacked one.
QSize ActionBarLayout::minimumSize() const {
  const QMargins m = contentsMargins();
  int w = 0;
  for (const QLayoutItem* item : items_) w = std::max(w, item->minimumSize().width());
  return {w + m.left() + m.right(), heightForWidth(w + m.left() + m.right())};
}

// Makes the same choice between row and stack as setGeometry. Without margins, two items of 100 by
// 40 with gaps 16 and 8 need 216 for a row: at 220 the height is 40, at 200 it is 40 + 8 + 40 =
// 88.
int ActionBarLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  int h = 0;
  if (fitsInRow(width)) {
    for (const QLayoutItem* item : items_) h = std::max(h, item->sizeHint().height());
  } else {
    for (const QLayoutItem* item : items_) h += item->sizeHint().height();
    h += columnGap_ * std::max<int>(0, static_cast<int>(items_.size()) - 1);
  }
  return h + m.top() + m.bottom();
}

void ActionBarLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect r = rect.marginsRemoved(contentsMargins());
  stacked_ = !fitsInRow(rect.width());
  if (stacked_) {
    int y = r.top();
    for (QLayoutItem* item : items_) {
      // An item wider than the bar is cut to its width, so the centring offset cannot become
      // negative.
      const QSize s = item->sizeHint().boundedTo(r.size());
      item->setGeometry(QRect(r.left() + (r.width() - s.width()) / 2, y, s.width(), s.height()));
      y += s.height() + columnGap_;
    }
    return;
  }
  // Free space spread around the items: half a share at each end.
  const int n = static_cast<int>(items_.size());
  // rowWidth() includes the smallest gaps, which are added back to get all the room beside the
  // items. Two items of 100 in 300 leave 100, a share of 50 each: they start at 25 and 175, with
  // 25 left at the end.
  const int free = r.width() - rowWidth() + rowGap_ * std::max(0, n - 1);
  const double share = n ? static_cast<double>(free) / n : 0;
  double x = share / 2;
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  for (QLayoutItem* item : items_) {
    const QSize s = item->sizeHint();
    // Rounds the running position and not the share, so that rounding errors do not add up along
    // the row.
    const int left = static_cast<int>(std::lround(x));
    // Mirrors the position for right-to-left layouts. QRect::right() is the last pixel inside,
    // hence the + 1: in 300 pixels an item of 100 at 25 moves to 175.
    const int px = rtl ? r.right() + 1 - left - s.width() : r.left() + left;
    item->setGeometry(QRect(px, r.top() + (r.height() - s.height()) / 2, s.width(), s.height()));
    x += s.width() + share;
  }
}

QelDialogActionBar::QelDialogActionBar(const QList<QWidget*>& actions, QWidget* parent)
    : Themed<QWidget>(parent), layout_(new ActionBarLayout(this)) {
  for (QWidget* a : actions) layout_->addWidget(a);
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  p.setHeightForWidth(true);
  setSizePolicy(p);
  applyTheme();
}

void QelDialogActionBar::applyTheme() {
  const QelSpacingTheme& s = spacingOf(this);
  layout_->setGaps(static_cast<int>(s.base), static_cast<int>(s.small));
  layout_->setContentsMargins(toMargins({s.base, 0, s.base, s.base}, layoutDirection()));
}

namespace {
double cornerRadius(const QWidget* dialog) {
  const ThemeData& t = themeOf(dialog);
  return t.dialogShape.value_or(t.shape.shape()).borderRadius.topLeft;
}

// Cuts the dialog, and everything inside it, to its rounded surface: content
// reaching a corner would otherwise draw it square.
class RoundedClip : public QObject {
 public:
  // Made a child of the dialog, so it needs no other owner and goes away with it.
  explicit RoundedClip(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    dialog->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The mask is fixed to one size, so each resize needs a new one; showing the dialog also picks
    // up the radius then in force.
    if (watched == dialog_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
      const double r = cornerRadius(dialog_);
      QPainterPath path;
      path.addRoundedRect(QRectF(dialog_->rect()), r, r);
      dialog_->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  QWidget* dialog_;
};
}  // namespace

QelDialog::QelDialog(Options options, QWidget* parent)
    : Themed<QWidget>(parent), options_(std::move(options)) {
  setMaximumSize(maxWidth, maxHeight);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->setSizeConstraint(QLayout::SetDefaultConstraint);
  if (options_.title) {
    title_ = new ElidedText(*options_.title);
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column_->addWidget(title_);
  }
  if (options_.header) column_->addWidget(options_.header);

  body_ = new QScrollArea;
  body_->setFrameShape(QFrame::NoFrame);
  body_->setWidgetResizable(true);
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_->viewport()->setAutoFillBackground(false);
  bodyInner_ = new QWidget;
  auto* inner = new QVBoxLayout(bodyInner_);
  inner->setSpacing(0);
  if (options_.content) inner->addWidget(options_.content);
  body_->setWidget(bodyInner_);
  // The scroll area makes its content opaque, and an opaque content is
  // scrolled by copying pixels, those outside the rounded clip included:
  // they would come back as notches down the edge. Repainted instead.
  bodyInner_->setAutoFillBackground(false);
  // Lets eventFilter see the content's layout requests, on which the dialog's height depends.
  bodyInner_->installEventFilter(this);
  // The body alone has a stretch factor, so it takes up spare height and is the part that scrolls
  // when the dialog is too low.
  column_->addWidget(body_, 1);

  if (options_.actions) {
    actionBar_ = new QelDialogActionBar(*options_.actions);
    column_->addWidget(actionBar_);
  }
  if (options_.antiAliasClip) new RoundedClip(this);
  applyTheme();
}

void QelDialog::applyTheme() {
  if (!column_) return;
  const ThemeData& t = themeOf(this);
  const Qt::LayoutDirection dir = layoutDirection();
  if (title_) {
    title_->setStyle(
        t.textTheme.styleOr(TextRole::titleLarge).withColor(t.colorScheme.onBackground));
    title_->setContentsMargins(0, 0, 0, 0);
    const double b2 = t.spacing.base * 2;
    column_->setContentsMargins(0, 0, 0, 0);
    title_->setContentsMargins(toMargins({b2, b2, b2, 0}, dir));
  }
  // An explicit padding wins even when it is zero; the theme's insets apply only if none was
  // given.
  bodyInner_->layout()->setContentsMargins(
      toMargins(options_.contentPadding.value_or(t.spacing.edgeInsets()), dir));
  if (const auto& s = t.textTheme[TextRole::titleSmall]) bodyInner_->setFont(s->toFont(font()));
  QPalette p = palette();
  p.setColor(QPalette::WindowText, toQColor(t.colorScheme.onBackground));
  setPalette(p);
  updateGeometry();
}

bool QelDialog::eventFilter(QObject* watched, QEvent* e) {
  // The scroll area keeps its content's changes to itself; the dialog's
  // height follows the content, so pass them on.
  if (watched == bodyInner_ && e->type() == QEvent::LayoutRequest) {
    // Drops the sizes the layout has cached; the posted request then has them worked out anew once
    // the current event is done.
    column_->invalidate();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
  }
  return Themed<QWidget>::eventFilter(watched, e);
}

QSize QelDialog::sizeHint() const {
  // Title, header and actions as they are, the body as tall as its content.
  const int w = std::min(maxWidth, std::max(280, column_->sizeHint().width()));
  int h = 0;
  for (int i = 0; i < column_->count(); ++i) {
    QWidget* widget = column_->itemAt(i)->widget();
    if (!widget) continue;
    if (widget == body_)
      // Never below what the scroll area insists on, else the layout takes
      // the difference from the title.
      h += std::max(body_->minimumSizeHint().height(), bodyInner_->hasHeightForWidth()
                                                           ? bodyInner_->heightForWidth(w)
                                                           : bodyInner_->sizeHint().height());
    else if (widget->hasHeightForWidth())
      h += widget->heightForWidth(w);
    else
      h += widget->sizeHint().height();
  }
  // Content taller than the limit does not enlarge the dialog further; the body scrolls instead.
  return {w, std::min(maxHeight, h)};
}

void QelDialog::paintEvent(QPaintEvent*) {
  const ThemeData& t = themeOf(this);
  QPainter p(this);
  if (options_.antiAliasClip) p.setRenderHint(QPainter::Antialiasing);
  const double r = cornerRadius(this);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), r, r);
  p.fillPath(path, toQColor(t.colorScheme.surface));
}

void QelDialog::mousePressEvent(QMouseEvent* e) {
  // A press that reaches the dialog itself takes the focus from a field inside it. Accepting the
  // event keeps it from going on to the parent widget.
  unfocusWithin(this);
  e->accept();
}

}  // namespace qel
