/*
 * Builds the frame of a page: a gradient background, safe-area margins around the content, and a
 * title bar that is laid out by hand. Background and bar both start from the theme's background
 * colours; the bar works out which part of the page gradient lies behind it and paints that
 * translucently. In the bar, a theme change and a change of the leading button both end in
 * resizeEvent(nullptr), which places the button, title and actions afresh. The last class reports
 * strips along the window's insets around a child that fills it.
 */
#include "qel/widgets/scaffold.h"

#include "qel/misc/app_theme.h"
#include "qel/misc/paint_bands.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qel {

// An inset of 24, padding of 16 and font size of 22 give 24 + 32 + 22 = 78.
double appBarHeight(double topInset, double padding, double titleFontSize) {
  return topInset + 2 * padding + titleFontSize;
}

std::pair<Argb, Argb> appBarGradient(const std::vector<Argb>& colors, double barHeight,
                                     double windowHeight) {
  constexpr int alpha = 204;  // opacity 0.8
  if (colors.empty()) return {0, 0};
  if (colors.size() == 1) return {withAlpha(colors[0], alpha), withAlpha(colors[0], alpha)};
  // The share of the first colour band that the bar covers. With three colours, a bar of 80 in a
  // window of 800 gives 0.1 * 2 = 0.2, so the lower colour lies a fifth of the way from the first
  // to the second. Without a window height both ends get the first colour.
  const double t =
      windowHeight > 0 ? barHeight / windowHeight * static_cast<double>(colors.size() - 1) : 0;
  return {withAlpha(colors[0], alpha), withAlpha(lerpColor(colors[0], colors[1], t), alpha)};
}

namespace {
// The gradient runs over `whole`; only `r` is painted.
void fillGradient(QPainter& p, const QRect& r, const QRect& whole, const std::vector<Argb>& colors,
                  double opacity) {
  if (colors.empty()) return;
  // Spanning the whole widget gives a partly repainted area the same colours as a full repaint.
  QLinearGradient g(whole.topLeft(), whole.bottomLeft());
  if (colors.size() == 1) {
    g.setColorAt(0, toQColor(colors[0]));
    g.setColorAt(1, toQColor(colors[0]));
  } else {
    // Stops are evenly spaced: three colours sit at 0, 0.5 and 1.
    for (size_t i = 0; i < colors.size(); ++i)
      g.setColorAt(static_cast<double>(i) / static_cast<double>(colors.size() - 1),
                   toQColor(colors[i]));
  }
  // The opacity stays on the painter after the return.
  p.setOpacity(opacity);
  if (colors.size() == 1 && opacity >= 1)
    p.fillRect(r, toQColor(colors[0]));  // an opaque plain fill takes the quick path
  else
    fillInBands(p, r, g);
}

// The layout is installed on the host, so widgets added to it become the host's children.
QVBoxLayout* bareColumn(QWidget* host) {
  auto* l = new QVBoxLayout(host);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}
}  // namespace

VelkoBackground::VelkoBackground(QWidget* child, QWidget* parent)
    : Themed<QWidget>(parent), animation_(new QVariantAnimation(this)) {
  bareColumn(this)->addWidget(child);
  // The animation drives blend_ from the old colours (0) to the new (1). Its duration is read from
  // the theme when a fade starts.
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    blend_ = v.toDouble();
    update();
  });
  colors_ = backgroundColorsOf(this);
}

void VelkoBackground::applyTheme() {
  auto next = backgroundColorsOf(this);
  // A theme change that leaves the background colours alone starts no fade and does not disturb
  // one under way.
  if (next == colors_) return;
  if (!isVisible()) {
    // Nothing shown yet: nothing to animate from.
    colors_ = std::move(next);
    return;
  }
  previous_ = colors_;
  colors_ = std::move(next);
  // Set before the repaint so that the first frame still shows the old colours.
  blend_ = 0;
  animation_->stop();
  animation_->setDuration(animationOf(this).shortMs());
  animation_->start();
  update();
}

// Settled, single and opaque must all hold; during a fade even two plain colours do not count.
bool VelkoBackground::isPlain() const {
  return blend_ >= 1 && colors_.size() == 1 && alphaOf(colors_[0]) == 255;
}

void VelkoBackground::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // Only what is exposed: a scroll repaints the list, not the whole page.
  paintArea(p, e->rect());
}

// Takes one of three ways: two layers during a fade, a direct fill for a single colour, or a copy
// from the cached picture for a settled gradient.
void VelkoBackground::paintArea(QPainter& p, const QRect& area) {
  // Clipped to the widget, so the copy below stays within the cached picture.
  const QRect exposed = area & rect();
  if (blend_ < 1) {
    // The old colours go down in full and the new ones over them: at blend 0.25, opaque colours
    // mix a quarter new with three quarters old.
    fillGradient(p, exposed, rect(), previous_, 1);
    fillGradient(p, exposed, rect(), colors_, blend_);
    return;
  }
  if (colors_.size() == 1) {
    fillGradient(p, exposed, rect(), colors_, 1);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // Size, pixel ratio and colours together decide whether the picture still fits; a change in one
  // of them redraws it.
  if (painted_.size() != size() * ratio || painted_.devicePixelRatio() != ratio ||
      paintedColors_ != colors_) {
    painted_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter below works in widget coordinates: a 400 by 300 widget at
    // ratio 2 fills an 800 by 600 image.
    painted_.setDevicePixelRatio(ratio);
    painted_.fill(Qt::transparent);
    paintedColors_ = colors_;
    QPainter cache(&painted_);
    fillGradient(cache, rect(), rect(), colors_, 1);
  }
  // The target is in widget coordinates, the source in image pixels: at ratio 2 an area at (10,
  // 20) of 50 by 30 is read from (20, 40), 100 by 60.
  p.drawImage(exposed.topLeft(), painted_,
              QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio));
}

void VelkoBackground::hideEvent(QHideEvent* e) {
  // The next paint finds the size differing and draws the picture again.
  painted_ = QImage();  // a page out of view keeps no picture of its background
  Themed<QWidget>::hideEvent(e);
}

// Nests from the outside in: scaffold, background, Unfocus, body, child. The insets go on the
// body's layout, so the background still reaches the window's edges.
VelkoScaffold::VelkoScaffold(QWidget* child, bool safeArea, QWidget* parent)
    : Themed<QWidget>(parent), safeArea_(safeArea), body_(new QWidget) {
  bareColumn(body_)->addWidget(child);
  background_ = new VelkoBackground(new Unfocus(body_));
  bareColumn(this)->addWidget(background_);
  applyTheme();
}

void VelkoScaffold::applyTheme() {
  const QMargins insets = windowInsetsOf(this);
  body_->layout()->setContentsMargins(insets.left(), safeArea_ ? insets.top() : 0, insets.right(),
                                      safeArea_ ? insets.bottom() : 0);
}

VelkoSliverAppBar::VelkoSliverAppBar(QWidget* title, QList<QWidget*> actions, bool fittedTitle,
                                     QWidget* parent)
    : Themed<QWidget>(parent), title_(title), fittedTitle_(fittedTitle) {
  setAttribute(Qt::WA_StyledBackground, false);
  // The title is in no layout; resizeEvent sets its geometry.
  if (title) title->setParent(this);
  // Actions fill the bar's height, in the given order.
  actionsRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(actionsRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (QWidget* a : actions) row->addWidget(a);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  applyTheme();
}

QelButton* VelkoSliverAppBar::leadingButton() const { return leading_; }

double VelkoSliverAppBar::barHeight() const {
  const ThemeData& t = themeOf(this);
  const double fontSize = t.textTheme.styleOr(TextRole::titleLarge).fontSize.value_or(22);
  return appBarHeight(windowInsetsOf(this).top(), t.spacing.base, fontSize);
}

QSize VelkoSliverAppBar::sizeHint() const {
  return {0, static_cast<int>(std::lround(barHeight()))};
}

bool VelkoSliverAppBar::event(QEvent* e) {
  // By the time it is shown the bar normally sits in its page, so the route can be found.
  if (e->type() == QEvent::Show) updateLeading();
  // A page is built before its route places it in the navigator: look
  // again once the current turn of the loop is over.
  if (e->type() == QEvent::ParentChange)
    QTimer::singleShot(0, this, &VelkoSliverAppBar::updateLeading);
  return Themed<QWidget>::event(e);
}

// Finds the route whose page contains this bar and picks the button from it: close for a
// fullscreen dialog, back for a route that is not the first. With no matching route, the
// navigator's canPop() decides. An empty builder leaves the bar without a button.
void VelkoSliverAppBar::updateLeading() {
  Navigator* nav = Navigator::of(this);
  Route* route = nullptr;
  if (nav)
    for (Route* r : nav->routes())
      if (r->page() && r->page()->isAncestorOf(this)) route = r;
  const QelIconDataTheme& icons = iconDataOf(this);
  QelIconDataTheme::Builder builder;
  if (route && route->fullscreenDialog())
    builder = icons.close;
  else if (route ? !route->isFirst() : nav && nav->canPop())  // a page lies below
    builder = icons.back;
  if (leading_) {
    // Deferred, as the old button could still be in the middle of handling an event.
    leading_->deleteLater();
    leading_ = nullptr;
  }
  if (builder) {
    // The button is this bar's child: its taps end with the bar.
    leading_ = QelButton::transparent(builder(this), nullptr, [this] {
      if (leadingAction_) {
        leadingAction_();
        return;
      }
      if (Navigator* n = Navigator::of(this)) n->pop();
    });
    leading_->setParent(this);
    // A child added to a parent already on screen stays hidden until shown.
    leading_->show();
  }
  // Lays the bar out again without a real resize; the handler must therefore not read its event.
  resizeEvent(nullptr);
}

void VelkoSliverAppBar::applyTheme() {
  const ThemeData& t = themeOf(this);
  TextStyle style = t.textTheme.styleOr(TextRole::titleLarge);
  // Line height 1 matches barHeight(), which counts the title as its bare font size.
  style.height = 1.0;
  if (title_) {
    title_->setFont(style.toFont(font(), titleText()));
    QPalette p = title_->palette();
    // Inside a scroll view a label draws in the Text role.
    const QColor c = toQColor(style.color.value_or(t.colorScheme.onBackground));
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    title_->setPalette(p);
  }
  const QWidget* top = window();
  gradient_ = appBarGradient(backgroundColorsOf(this), barHeight(), top ? top->height() : 0);
  updateGeometry();
  resizeEvent(nullptr);
  update();
}

// Puts the full-size font back before the title is measured. Without this, a title shrunk for a
// narrow bar would stay small once the bar grew wider.
void VelkoSliverAppBar::fitTitle() {
  if (!title_ || !fittedTitle_) return;
  const ThemeData& t = themeOf(this);
  TextStyle style = t.textTheme.styleOr(TextRole::titleLarge);
  style.height = 1.0;
  title_->setFont(style.toFont(font(), titleText()));
}

QString VelkoSliverAppBar::titleText() const {
  // The text decides whether letter spacing applies (not to joining scripts).
  if (const auto* label = qobject_cast<const QLabel*>(title_.data())) return label->text();
  if (const auto* text = qobject_cast<const ElidedText*>(title_.data())) return text->text();
  return {};
}

// Works in left-to-right coordinates, and place() mirrors each result for right-to-left layouts.
// The button and the actions go first, as their inner edges bound the title.
void VelkoSliverAppBar::resizeEvent(QResizeEvent*) {
  const double padding = spacingOf(this).base;
  const int top = windowInsetsOf(this).top();
  // The content stands below the window's top inset, while the gradient covers that part too.
  const int h = std::max(0, height() - top);
  const int pad = static_cast<int>(padding);
  const Qt::LayoutDirection dir = layoutDirection();
  auto place = [&](QWidget* w, QRect logical) {
    w->setGeometry(QStyle::visualRect(dir, rect(), logical));
  };
  int startEdge = 0;
  if (leading_) {
    const QSize s = leading_->sizeHint();
    const int bh = std::min(h, s.height());
    place(leading_, {pad, top + (h - bh) / 2, s.width(), bh});
    startEdge = pad + s.width();
  }
  int endEdge = width();
  if (actionsRow_) {
    const int w = actionsRow_->sizeHint().width();
    place(actionsRow_, {width() - pad - w, top, w, h});
    endEdge = width() - pad - w;
  }
  if (title_) {
    const int lo = startEdge + (leading_ ? pad / 2 : 0);
    // The actions row is there even with no actions, so its width tells whether a gap is due. In a
    // bar of 400 with padding 16, a button 40 wide and no actions, lo is 56 + 8 = 64, hi is 384
    // and 320 remain.
    const int hi = endEdge - (actionsRow_ && actionsRow_->sizeHint().width() > 0 ? pad / 2 : 0);
    const int avail = std::max(0, hi - lo);
    fitTitle();
    QSize s = title_->sizeHint();
    if (fittedTitle_ && s.width() > avail && s.width() > 0) {
      // Scaled down to fit, never up.
      QFont f = title_->font();
      // A 20 point title measuring 400 with 300 available becomes 15 points; 1 point is the floor.
      f.setPointSizeF(std::max(1.0, f.pointSizeF() * avail / s.width()));
      title_->setFont(f);
      s = title_->sizeHint();
    }
    const int w = std::min(s.width(), avail);
    // Centred on the whole bar, then pushed clear of its neighbours: with the numbers above, a
    // title 300 wide would start at 50 and moves to 64.
    int x = (width() - w) / 2;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when no room is left.
    x = std::clamp(x, lo, std::max(lo, hi - w));
    const int th = std::min(h, s.height());
    place(title_, {x, top + (h - th) / 2, w, th});
  }
}

void VelkoSliverAppBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(rect().topLeft(), rect().bottomLeft());
  g.setColorAt(0, toQColor(gradient_.first));
  g.setColorAt(1, toQColor(gradient_.second));
  p.fillRect(rect(), g);
}

SystemGesturePlaceholder::SystemGesturePlaceholder(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child) {
  child_->setParent(this);
}

// Gives four rectangles in every case; a zero inset makes its strip empty. Side strips run the
// full height and the others the full width, so they overlap in the corners.
QList<QRect> SystemGesturePlaceholder::strips() const {
  const QMargins m = windowInsetsOf(this);
  QList<QRect> out;
  out << QRect(0, 0, m.left(), height()) << QRect(width() - m.right(), 0, m.right(), height())
      << QRect(0, 0, width(), m.top()) << QRect(0, height() - m.bottom(), width(), m.bottom());
  return out;
}

// There is no layout here: the child fills the widget, and the strips take no space from it.
void SystemGesturePlaceholder::resizeEvent(QResizeEvent*) { child_->setGeometry(rect()); }

}  // namespace qel
