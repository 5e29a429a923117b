/*
 * Builds the loading, message and error blocks of a scroll view out of a few small parts. Content
 * is put in a centred column or box, wrapped in FadeIn, and placed in a segment's layout, which
 * takes over ownership of the widgets. Themed blocks call applyTheme() at the end of construction,
 * once the layout it adjusts exists. A retry press travels from the button through a wrapper in
 * SliverFillLoadingError, which resets the enclosing scroll direction before passing the call on.
 */
#include "qel/widgets/segments.h"

#include "qel/animations/curves.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/spacers.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qel {

namespace {
// Reads the default theme rather than a widget's scope, because the config is built as a
// constructor argument, before the FadeIn exists.
ImmediateImplicitAnimation::Config fadeConfig() {
  ImmediateImplicitAnimation::Config c;
  c.durationMs = defaultTheme()->animation.shortMs();
  c.curve = easeInOutCurve();
  return c;
}

QVBoxLayout* centredColumn(QWidget* host) {
  auto* l = new QVBoxLayout(host);
  l->setSpacing(0);
  // Keeps the column at its preferred size in the middle of the host instead of stretching over
  // it.
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// A widget holding one child centred in it.
QWidget* centred(QWidget* child) {
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child, 0, Qt::AlignCenter);
  return box;
}
}  // namespace

FadeIn::FadeIn(QWidget* child, QWidget* parent)
    : ImmediateOpacityAnimation(child, fadeConfig(), parent) {
  // Copying the policy, and forwarding the size queries below, makes a layout treat the wrapper as
  // it would the bare child. The child must not be null.
  setSizePolicy(child->sizePolicy());
}

QSize FadeIn::sizeHint() const { return child()->sizeHint(); }
bool FadeIn::hasHeightForWidth() const { return child()->hasHeightForWidth(); }
int FadeIn::heightForWidth(int w) const { return child()->heightForWidth(w); }
// The child is sized by hand to fill the wrapper.
void FadeIn::resizeEvent(QResizeEvent*) { child()->setGeometry(rect()); }

ThemedText::ThemedText(const QString& text, TextRole role, Qt::Alignment alignment, QWidget* parent)
    : Themed<ElidedText>(text, parent), role_(role) {
  setAlignment(alignment);
  // Needs role_, which is set by now; a virtual call in a constructor reaches this class's own
  // version.
  applyTheme();
}

void ThemedText::applyTheme() { setStyle(themeOf(this).textTheme.styleOr(role_)); }

// The owner is both parent and connection context, so the animation ends with it. The phase
// pointer is written at each step and must stay valid as long, which a member of the owner does.
QVariantAnimation* spinnerTurn(QWidget* owner, double* phase) {
  auto* turn = new QVariantAnimation(owner);
  turn->setStartValue(0.0);
  turn->setEndValue(1.0);
  turn->setDuration(1333);
  // A count of -1 loops until the animation is stopped.
  turn->setLoopCount(-1);
  QObject::connect(turn, &QVariantAnimation::valueChanged, owner,
                   [owner, phase](const QVariant& v) {
                     *phase = v.toDouble();
                     owner->update();
                   });
  return turn;
}

ProgressIndicator::ProgressIndicator(double strokeWidth, QWidget* parent)
    : QWidget(parent), strokeWidth_(strokeWidth), spin_(spinnerTurn(this, &phase_)) {
  // Holds the spinner at its 36 by 36 hint, however much room the layout has.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  spin_->start();
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(toQColor(themeOf(this).colorScheme.primary), strokeWidth_);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  // The pen is centred on the arc, so half its width falls outside; one more pixel leaves room for
  // the smoothed edge. A stroke of 4 gives an inset of 3 and an arc box of 30 by 30 within 36.
  const double inset = strokeWidth_ / 2 + 1;
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // Qt measures arcs in sixteenths of a degree, counter-clockwise when positive, so the minus sign
  // turns the spinner clockwise. A phase_ of 0.25 gives -1440, a quarter turn; the arc always
  // spans 270 degrees.
  const int start = static_cast<int>(-phase_ * 360 * 16);
  p.drawArc(r, start, 270 * 16);
}

SliverBottomPadding::SliverBottomPadding(QWidget* parent) : QWidget(parent) {
  // The strip shows nothing of its own, so mouse events pass through it to what lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Only the height matters; the zero width asks for nothing and leaves the width to the layout.
QSize SliverBottomPadding::sizeHint() const { return {0, windowInsetsOf(this).bottom()}; }

SliverFillLoadingIndicator::SliverFillLoadingIndicator(QWidget* parent) : FillSegment(parent) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new FadeIn(centred(new ProgressIndicator(4))));
}

SliverLoadingIndicator::SliverLoadingIndicator(QWidget* parent) : Themed<QWidget>(parent) {
  auto* l = new QVBoxLayout(this);
  l->addWidget(new FadeIn(centred(new ProgressIndicator())));
  applyTheme();
}

void SliverLoadingIndicator::applyTheme() {
  const int base = static_cast<int>(spacingOf(this).base);
  layout()->setContentsMargins(base, base, base, base);
}

InfoMessage::InfoMessage(QWidget* primaryMessage, std::optional<QString> secondaryMessage,
                         QWidget* parent)
    : Themed<QWidget>(parent), column_(new QWidget) {
  auto* column = centredColumn(column_);
  if (primaryMessage) {
    // The layout centres the widget, but text inside an ElidedText wider than its words needs its
    // own alignment.
    if (auto* text = qobject_cast<ElidedText*>(primaryMessage)) text->setAlignment(Qt::AlignCenter);
    column->addWidget(primaryMessage, 0, Qt::AlignHCenter);
  }
  if (primaryMessage && secondaryMessage) column->addWidget(verticalSpacer());
  if (secondaryMessage) column->addWidget(new ThemedText(*secondaryMessage, TextRole::titleSmall));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new FadeIn(column_), 0, Qt::AlignCenter);
  // Comes after centredColumn() has given column_ a layout, which applyTheme() uses without a null
  // check.
  applyTheme();
}

void InfoMessage::applyTheme() {
  const int base = static_cast<int>(spacingOf(this).base);
  column_->layout()->setContentsMargins(base, base, base, base);
}

SliverFillInfoMessage::SliverFillInfoMessage(QWidget* primaryMessage,
                                             std::optional<QString> secondaryMessage,
                                             QWidget* parent)
    : FillSegment(parent), message_(new InfoMessage(primaryMessage, std::move(secondaryMessage))) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(message_, 0, Qt::AlignCenter);
}

LoadingError::LoadingError(const QString& message, std::function<void()> onRetry,
                           std::function<void()> onChangeFilter, QWidget* parent)
    : Themed<QWidget>(parent), column_(new QWidget) {
  auto* column = centredColumn(column_);
  column->addWidget(new ThemedText(message, TextRole::titleLarge));
  // Both labels are fixed lower-case texts in every language.
  if (onRetry) {
    column->addWidget(verticalSpacer());
    // Without its callback a button is not created and its pointer stays null, so users of the
    // accessors must test for that.
    retry_ =
        QelButton::text(nullptr, QelButton::label(QStringLiteral("retry")), std::move(onRetry));
    column->addWidget(retry_, 0, Qt::AlignHCenter);
  }
  if (onChangeFilter) {
    column->addWidget(verticalSpacer());
    changeFilter_ = QelButton::text(nullptr, QelButton::label(QStringLiteral("change filter")),
                                    std::move(onChangeFilter));
    column->addWidget(changeFilter_, 0, Qt::AlignHCenter);
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new FadeIn(column_), 0, Qt::AlignCenter);
  applyTheme();
}

void LoadingError::applyTheme() {
  const int base = static_cast<int>(spacingOf(this).base);
  column_->layout()->setContentsMargins(base, base, base, base);
}

SliverFillLoadingError::SliverFillLoadingError(const QString& message,
                                               std::function<void()> onRetry,
                                               std::function<void()> onChangeFilter,
                                               QWidget* parent)
    : FillSegment(parent) {
  // Stays empty when there is no onRetry. LoadingError decides by that whether to show the button,
  // so wrapping an empty callback would produce a button with nothing to call.
  std::function<void()> retry;
  if (onRetry)
    retry = [this, onRetry = std::move(onRetry)] {
      // Looked up at the press, not at construction, when this segment may not yet sit below a
      // listener. Without one the reset is skipped and the retry still runs.
      if (UserScrollDirection* scope = UserScrollDirection::of(this)) scope->resetToIdle();
      onRetry();
    };
  error_ = new LoadingError(message, std::move(retry), std::move(onChangeFilter));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(error_, 0, Qt::AlignCenter);
}

}  // namespace qel
