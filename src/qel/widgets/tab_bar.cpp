/*
 * Runs a row of tabs from one animated position. TabController holds that position and the
 * selected index; VelkoTabBar listens to it and gives each VelkoTabScope the tab's own distance
 * value, and the scope's signal makes its VelkoTab refresh colours, label width and layout. A tap
 * runs the other way: the scope calls the bar's callback, which asks the controller to animate,
 * and the new positions come back by the first path. The bar uses the controller from its options
 * or looks for one among its ancestors once it is shown or reparented; without one, taps do
 * nothing.
 */
#include "qel/widgets/tab_bar.h"

#include "platform/async/clock.h"
#include "qel/animations/curves.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_icon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qel {

// A length below 1 counts as 1, which keeps the clamp's upper bound from falling below 0. index_
// and value_ are each computed from the member before, so their declaration order matters.
TabController::TabController(int length, int initialIndex, QObject* parent)
    : QObject(parent),
      length_(std::max(1, length)),
      index_(std::clamp(initialIndex, 0, length_ - 1)),
      value_(index_),
      animation_(new QVariantAnimation(this)) {
  animation_->setEasingCurve(cubicCurve(0.25, 0.1, 0.25, 1));
  animation_->setDuration(300);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setAnimationValue(v.toDouble()); });
}

void TabController::animateTo(int index) {
  index = std::clamp(index, 0, length_ - 1);
  if (index != index_) {
    index_ = index;
    // Sent before the animation is restarted, so a listener can still read the position being left
    // from animationValue(). The tab view relies on this order to know which page it leaves.
    emit indexChanged(index);
  }
  // start() does nothing on a running animation, hence the stop. Starting from value_ lets a
  // change made midway go on from where the tabs are.
  animation_->stop();
  animation_->setStartValue(value_);
  animation_->setEndValue(static_cast<double>(index));
  animation_->start();
}

// Takes both the animation's frames and a swipe's positions. Out of range values are held at the
// ends: with 3 tabs, 2.4 becomes 2.
void TabController::setAnimationValue(double value) {
  value = std::clamp(value, 0.0, static_cast<double>(length_ - 1));
  if (value == value_) return;
  value_ = value;
  emit animationValueChanged(value);
  // Outside an animation the index follows only at a whole position: 0.6 leaves it alone, 1.0
  // makes it 1. During animateTo the index is already the target, and a frame landing exactly on a
  // tab in between must not set it back.
  if (!animating() && value == std::round(value) && static_cast<int>(value) != index_) {
    index_ = static_cast<int>(value);
    emit indexChanged(index_);
  }
}

bool TabController::animating() const { return animation_->state() == QAbstractAnimation::Running; }

void TabController::stopAnimation() { animation_->stop(); }

DefaultTabController::DefaultTabController(int length, QWidget* child, int initialIndex,
                                           QWidget* parent)
    : QWidget(parent), controller_(new TabController(length, initialIndex, this)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
}

// The search starts at the widget itself and the nearest match wins; null when there is none.
TabController* DefaultTabController::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* d = qobject_cast<const DefaultTabController*>(w)) return d->controller();
  return nullptr;
}

VelkoTabScope::VelkoTabScope(int index, QWidget* tab, QWidget* parent)
    : QWidget(parent), index_(index) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(tab);
}

void VelkoTabScope::setAnimationValue(double v) {
  // Tabs whose value stays the same send no signal, which spares them a new layout and repaint on
  // every frame.
  if (v == value_) return;
  value_ = v;
  emit changed();
}

VelkoTabScope* VelkoTabScope::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* s = qobject_cast<const VelkoTabScope*>(w)) return const_cast<VelkoTabScope*>(s);
  return nullptr;
}

void VelkoTabScope::mouseReleaseEvent(QMouseEvent* e) {
  // A press that slides off the tab before release is not a tap.
  if (onTap_ && rect().contains(e->position().toPoint())) onTap_();
}

namespace {
// The label part: a small gap and the text, fading out by half way and
// folding its width away toward its end.
class TabLabel : public QWidget {
 public:
  TabLabel(QString text, VelkoTab* tab) : text_(std::move(text)), tab_(tab) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The width of the unfolded label, gap included. Both the size hint and the painting start from
  // it, so the text keeps its place while the widget narrows.
  [[nodiscard]] int naturalWidth() const {
    return static_cast<int>(spacingOf(this).small) + QFontMetrics(font()).horizontalAdvance(text_) +
           1;
  }
  [[nodiscard]] QSize sizeHint() const override {
    // With a natural width of 49 and a factor of 0.5, the label asks for 25 pixels.
    const int w =
        static_cast<int>(std::lround(naturalWidth() * tabLabelWidthFactor(tab_->value())));
    return {w, QFontMetrics(font()).height()};
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(tab_->textOpacity());
    p.setPen(toQColor(tab_->colors().foreground));
    p.setFont(font());
    // Aligned to the end: folding hides the start of the label first.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = naturalWidth();
    // Negative while folded: at width 25 and natural width 49, x is -24 and the widget's left edge
    // cuts off the start. Right to left, x stays 0 and the right edge cuts instead.
    const int x = rtl ? 0 : width() - w;
    const int small = static_cast<int>(spacingOf(this).small);
    const QRect textRect(rtl ? x : x + small, 0, w - small, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString text_;
  VelkoTab* tab_;
};
}  // namespace

VelkoTab::VelkoTab(Options options, QWidget* parent)
    : Themed<QWidget>(parent), options_(std::move(options)) {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  if (options_.icon) row->addWidget(options_.icon, 0, Qt::AlignVCenter);
  if (options_.text) {
    label_ = new TabLabel(*options_.text, this);
    row->addWidget(label_, 0, Qt::AlignVCenter);
  }
  // The flag only dims the tab here; whether a tap is wired up depends on the bar's own enabled
  // option.
  if (!options_.enabled) {
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(0.5);
    setGraphicsEffect(dim);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Comes last because it needs the layout and the label to exist.
  applyTheme();
}

double VelkoTab::tabPadding(const QWidget* context) { return spacingOf(context).base; }

double VelkoTab::height(const QWidget* context) {
  return themeOf(context).iconTheme.size.value_or(24) + 2 * tabPadding(context);
}

// Worked out anew on each call from the theme and value_, so painting, icon and label agree
// without a cached copy. Colours not set in the options are passed on as empty, leaving the choice
// to tabColors.
TabColors VelkoTab::colors() const {
  const ThemeData& t = themeOf(this);
  TabColorInputs in;
  in.themeCardColor = t.cardTheme.color.value_or(t.colorScheme.surface);
  in.primary = t.colorScheme.primary;
  in.onBackground = t.colorScheme.onBackground;
  const auto resolve = [this](const std::optional<ThemeColor>& c) -> std::optional<Argb> {
    if (!c) return std::nullopt;
    return c->resolve(this);
  };
  in.cardColor = resolve(options_.cardColor);
  in.selectedCardColor = resolve(options_.selectedCardColor);
  in.selectedForegroundColor = resolve(options_.selectedForegroundColor);
  return tabColors(in, value_);
}

bool VelkoTab::event(QEvent* e) {
  // Being put into a scope raises ParentChange. Polish also covers a tab nested deeper, whose own
  // parent did not change when an ancestor was placed in a scope.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Polish) followScope();
  return Themed<QWidget>::event(e);
}

void VelkoTab::followScope() {
  VelkoTabScope* scope = VelkoTabScope::of(parentWidget());
  if (scope == scope_) return;
  // Without this, a tab moved to another bar would still react to its former scope's signals.
  if (scope_) disconnect(scope_, nullptr, this, nullptr);
  scope_ = scope;
  if (scope) {
    connect(scope, &VelkoTabScope::changed, this, [this] { setValue(scope_->animationValue()); });
    // The signal reports later changes only, so the current value is fetched by hand.
    setValue(scope->animationValue());
  }
}

void VelkoTab::setValue(double v) {
  value_ = v;
  applyTheme();
}

// Runs on position changes as well as theme changes, since colours and label width depend on both.
void VelkoTab::applyTheme() {
  const int pad = static_cast<int>(tabPadding(this));
  layout()->setContentsMargins(pad, pad, pad, pad);
  const TabColors c = colors();
  // An icon widget of another type keeps its own colour.
  if (auto* icon = qobject_cast<QelIcon*>(options_.icon)) icon->setColor(c.foreground);
  if (label_) {
    const TextStyle style =
        options_.textStyle.mergedOver(themeOf(this).textTheme.styleOr(TextRole::titleLarge));
    label_->setFont(style.toFont(font(), options_.text.value_or(QString())));
    // The label's size hint depends on the font and on value_; its layout would otherwise keep the
    // old width.
    label_->updateGeometry();
    label_->update();
  }
  updateGeometry();
  update();
}

void VelkoTab::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const double r = shapeOf(this).radius();
  path.addRoundedRect(QRectF(rect()), r, r);
  p.fillPath(path, toQColor(colors().card));
}

VelkoTabBar::VelkoTabBar(Options options, QWidget* parent)
    : QScrollArea(parent), options_(std::move(options)), autoScroll_(new QVariantAnimation(this)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  viewport()->setAutoFillBackground(false);
  auto* row = new QWidget;
  row->setAutoFillBackground(false);
  auto* l = new QHBoxLayout(row);
  // The row always takes its layout's size hint, so it shrinks and grows as labels fold. This
  // needs the scroll area's own resizing to be off.
  l->setSizeConstraint(QLayout::SetFixedSize);
  l->setSpacing(0);
  l->setContentsMargins(toMargins(options_.padding, layoutDirection()));
  for (int i = 0; i < options_.tabs.size(); ++i) {
    auto* scope = new VelkoTabScope(i, options_.tabs[i]);
    if (options_.enabled)
      scope->setOnTap([this, i] {
        // The controller is looked up at the time of the tap, so one found or replaced after
        // construction is used.
        if (controller_) controller_->animateTo(i);
      });
    scopes_.append(scope);
    l->addWidget(scope, 0, Qt::AlignTop);
  }
  setWidget(row);
  // Must follow setWidget, which turns background filling on.
  row->setAutoFillBackground(false);  // the bar lies on the caller's surface
  connect(autoScroll_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { horizontalScrollBar()->setValue(v.toInt()); });
  autoScroll_->setEasingCurve(easeInOutCurve());
  if (options_.controller) listen(options_.controller);
  // With no controller yet, the position is 0 and the first tab shows as selected.
  updateScopes();
}

bool VelkoTabBar::event(QEvent* e) {
  // In the constructor the bar may not have its final ancestors yet, so the search waits for these
  // events.
  if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) resolveController();
  return QScrollArea::event(e);
}

void VelkoTabBar::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  keepSelectedInView();
}

void VelkoTabBar::keepSelectedInView() {
  const int index = settledIndex(animationValue_);
  const VelkoTabScope* s = scopeAt(index);
  if (!s || !widget()) return;
  // A scroll on its way ends where the new width puts its tab.
  if (autoScroll_->state() == QAbstractAnimation::Running) {
    autoScroll_->setEndValue(centringOffset(lastScrolledIndex_.value_or(index)));
    return;
  }
  const QRect g = s->geometry();
  // Distance from the row's leading edge, to match the scroll value. Right to left, a tab at x
  // 500, 80 wide, in a row of 600 starts at 20.
  const int start = isRightToLeft() ? widget()->width() - (g.x() + g.width()) : g.x();
  const int shown = horizontalScrollBar()->value();
  // A tab that is fully visible causes no scrolling.
  if (start >= shown && start + g.width() <= shown + viewport()->width()) return;
  horizontalScrollBar()->setValue(centringOffset(index));
}

void VelkoTabBar::resolveController() {
  if (controller_) return;
  if (TabController* c = DefaultTabController::of(this)) listen(c);
}

void VelkoTabBar::listen(TabController* controller) {
  controller_ = controller;
  connect(controller, &TabController::animationValueChanged, this, &VelkoTabBar::onAnimationValue);
  // Connecting brings no signal for the present position, so it is copied here.
  animationValue_ = controller->animationValue();
  updateScopes();
}

void VelkoTabBar::setController(TabController* controller) {
  if (!controller || controller == controller_) return;
  // The old controller's owner disposes it, and with it our connection.
  controller_ = controller;
  connect(controller, &TabController::animationValueChanged, this, &VelkoTabBar::onAnimationValue);
  animationValue_ = controller->length() - 1;
  updateScopes();
}

void VelkoTabBar::onAnimationValue(double value) {
  // A replaced controller stays connected while it lives; its signals are dropped here. A direct
  // call would be dropped too, as sender() is then null.
  if (sender() != controller_) return;
  animationValue_ = value;
  updateScopes();
  const int r = settledIndex(value);
  if (r != lastIndex_) {
    platform::Clock& clock = options_.clock ? *options_.clock : platform::Clock::system();
    // Each change of settled index starts its own timer, and one that finds another index in
    // lastIndex_ does nothing. If the index goes from 1 to 2 before the timer for 1 fires, only
    // the one for 2 scrolls. The ticket is tested first, because lastIndex_ can't be read once the
    // bar is gone.
    clock.singleShot(std::chrono::milliseconds(100), [this, r, alive = lifetime_.ticket()] {
      if (alive && lastIndex_ == r) scrollToIndex(r);
    });
  }
  lastIndex_ = r;
}

void VelkoTabBar::updateScopes() {
  for (VelkoTabScope* s : scopes_)
    s->setAnimationValue(tabAnimationValue(animationValue_, s->index()));
}

VelkoTabScope* VelkoTabBar::scopeAt(int index) const {
  return index >= 0 && index < scopes_.size() ? scopes_[index] : nullptr;
}

int VelkoTabBar::centringOffset(int index) const {
  const VelkoTabScope* s = scopeAt(index);
  if (!s || !widget()) return 0;
  // Right to left the row is laid out from its right edge, and so is the
  // scroll bar's value.
  const QRect g = s->geometry();
  const int fromStart =
      isRightToLeft() ? widget()->width() - (g.x() + g.width() / 2) : g.x() + g.width() / 2;
  const int target = fromStart - viewport()->width() / 2;
  // In a row of 600 with 300 shown, a tab at 200, 100 wide, gives 250 - 150 = 100. The first tab
  // would give -100 and is held at 0; the last would give 400 and is held at 300. A row narrower
  // than the view gives 0.
  return std::clamp(target, 0, std::max(0, widget()->width() - viewport()->width()));
}

void VelkoTabBar::scrollToIndex(int index) {
  ++scrollRequests_;
  // Kept so that a resize during the scroll can work out a new end for the same tab.
  lastScrolledIndex_ = index;
  autoScroll_->stop();
  autoScroll_->setDuration(animationOf(this).longMs());
  autoScroll_->setStartValue(horizontalScrollBar()->value());
  autoScroll_->setEndValue(centringOffset(index));
  autoScroll_->start();
}

}  // namespace qel
