/*
 * Builds a themed list row from a leading widget, a text column and a trailing widget, then reuses
 * it for card, radio and switch rows. The constructor assembles the child widgets once from the
 * options, and applyTheme() fills in the margins, colours and text styles that depend on the
 * theme. A left press marks the row pressed, a release inside it goes through onTapped(), and
 * painting lays the hover or press colour under the children. The variants fix their options
 * before the base constructor runs, since the layout is decided there. Radio and switch controls
 * report clicks through callbacks to the tile that holds them.
 */
#include "qel/widgets/list_tile.h"

#include "qel/widgets/elided_text.h"
#include "qel/widgets/kit_rules.h"
#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qel {

namespace {
// Gives the child a box whose layout margins applyTheme() can change without touching the child
// itself.
QWidget* padded(QWidget* child) {
  auto* box = new QWidget;
  auto* l = new QHBoxLayout(box);
  l->setSpacing(0);
  l->addWidget(child);
  // Copied from the child rather than fixed: a transparent box would also cut off a child that
  // handles clicks, such as a switch.
  box->setAttribute(Qt::WA_TransparentForMouseEvents,
                    child->testAttribute(Qt::WA_TransparentForMouseEvents));
  return box;
}

// The top left radius rounds all four corners.
QPainterPath roundedPath(const QRectF& r, const BorderRadius& br) {
  QPainterPath path;
  path.addRoundedRect(r, br.topLeft, br.topLeft);
  return path;
}
}  // namespace

QelListTile::QelListTile(Options options, QWidget* parent)
    : Themed<QWidget>(parent), options_(std::move(options)) {
  // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent() needs for its
  // underMouse() test.
  setAttribute(Qt::WA_Hover);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  const Qt::Alignment align =
      options_.rowAlignment == RowAlignment::top ? Qt::AlignTop : Qt::AlignVCenter;

  if (options_.leading) {
    leadingBox_ = padded(options_.leading);
    row_->addWidget(leadingBox_, 0, align);
  }
  if (!options_.title && !options_.subtitle) {
    // With no text to fill the middle, the stretch still pushes the trailing widget to the far
    // end.
    row_->addStretch(1);
  } else {
    middle_ = new QWidget;
    // The text lets the mouse through, so hover and presses over it belong to the row.
    middle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(middle_);
    column->setSpacing(0);
    if (options_.title) {
      title_ = new ElidedText(*options_.title);
      column->addWidget(title_);
    }
    if (options_.title && options_.subtitle) column->addWidget(smallVerticalSpacer());
    if (options_.subtitle) {
      subtitle_ = new ElidedText(*options_.subtitle);
      column->addWidget(subtitle_);
    }
    middle_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row_->addWidget(middle_, 1, align);
  }
  if (options_.trailing) {
    trailingBox_ = padded(options_.trailing);
    row_->addWidget(trailingBox_, 0, align);
  }
  setCursor(options_.enabled && options_.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Runs last because it styles the boxes and labels made above. As this is a constructor,
  // overrides in subclasses are not reached by this call.
  applyTheme();
}

Argb QelListTile::iconColor() const {
  const Argb on = themeOf(this).colorScheme.onBackground;
  return options_.enabled ? on : withOpacity(on, 0.5);
}

EdgeInsets QelListTile::defaultLeadingPadding() const { return spacingOf(this).edgeInsets(); }

// Can be run again at any time: it derives all values from the options and the current theme,
// never from what an earlier run set.
void QelListTile::applyTheme() {
  if (!row_) return;
  const ThemeData& t = themeOf(this);
  const Qt::LayoutDirection dir = layoutDirection();
  const Argb on = t.colorScheme.onBackground;
  const bool enabled = options_.enabled;

  // Only the WindowText colour differs from the row's own palette, and the boxes hand it down to
  // the widgets inside them.
  QPalette icons = palette();
  icons.setColor(QPalette::WindowText, toQColor(iconColor()));
  if (leadingBox_) {
    leadingBox_->layout()->setContentsMargins(
        toMargins(options_.leadingPadding.value_or(defaultLeadingPadding()), dir));
    leadingBox_->setPalette(icons);
  }
  if (trailingBox_) {
    trailingBox_->layout()->setContentsMargins(
        toMargins(options_.trailingPadding.value_or(t.spacing.edgeInsets()), dir));
    trailingBox_->setPalette(icons);
  }
  if (middle_)
    middle_->layout()->setContentsMargins(
        toMargins(options_.contentPadding.value_or(t.spacing.edgeInsets()), dir));

  const TextStyle base = t.textTheme.styleOr(TextRole::titleSmall);
  if (title_) {
    TextStyle s = base.withColor(enabled ? on : withOpacity(on, 0.5));
    // A single line drops the theme's line height for 1.0; a multiline title keeps it and may take
    // three lines.
    if (!options_.multilineTitle) s.height = 1.0;
    title_->setStyle(s);
    title_->setMaxLines(options_.multilineTitle ? 3 : 1);
  }
  // Disabled halves the opacity here as it does for the title: 0.8 becomes 0.4, 1 becomes 0.5.
  if (subtitle_)
    subtitle_->setStyle(base.withSizeDelta(-2).withColor(withOpacity(on, enabled ? 0.8 : 0.4)));
  // New margins or fonts can change the size hint, so the parent layout is told as well as a
  // repaint asked for.
  updateGeometry();
  update();
}

QPainterPath QelListTile::highlightPath() const {
  return roundedPath(QRectF(rect()), options_.borderRadius.value_or(BorderRadius{}));
}

void QelListTile::paintEvent(QPaintEvent*) {
  if (!options_.enabled || !options_.onTap || !(underMouse() || pressed_)) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeData& t = themeOf(this);
  // Pressed wins over hovered when both hold.
  p.fillPath(highlightPath(), toQColor(pressed_ ? t.splashColor : t.highlightColor));
}

void QelListTile::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && options_.enabled) {
    pressed_ = true;
    update();
  }
  e->accept();
}

void QelListTile::mouseReleaseEvent(QMouseEvent* e) {
  // The state is cleared and the repaint asked for before the handler runs, and no member is
  // touched after it. A press that is dragged off the row and let go outside clears the state
  // without a tap.
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    onTapped();
}

void QelListTile::onTapped() {
  if (options_.enabled && options_.onTap) options_.onTap();
}

// Overrides what the caller set for these three, before the base constructor reads them.
QelListTile::Options QelListCard::cardOptions(Options o) {
  o.enabled = true;
  o.rowAlignment = RowAlignment::center;
  o.multilineTitle = false;
  return o;
}

QelListCard::QelListCard(Options options, std::optional<Argb> color, std::optional<Border> border,
                         QWidget* parent)
    : QelListTile(cardOptions(std::move(options)), parent), color_(color), border_(border) {
  options_.borderRadius = shapeOf(this).borderRadius();
}

void QelListCard::paintEvent(QPaintEvent* e) {
  // Taken afresh at each paint so that the base's highlight follows a changed shape theme.
  options_.borderRadius = shapeOf(this).borderRadius();
  const ThemeData& t = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so half its width would fall outside the widget. With a width of
  // 2 the path moves in by 1 and the stroke covers the outermost 2 pixels.
  const double inset = border_ ? border_->width / 2 : 0;
  const QPainterPath path =
      roundedPath(QRectF(rect()).adjusted(inset, inset, -inset, -inset), t.shape.borderRadius());
  // The card's own colour comes first, then the card theme's, then the scheme's surface.
  p.fillPath(path, toQColor(color_.value_or(t.cardTheme.color.value_or(t.colorScheme.surface))));
  if (border_) {
    p.setPen(QPen(toQColor(border_->color), border_->width));
    p.drawPath(path);
  }
  // The base opens its own painter on this widget, and two may not be active at once. Its
  // highlight then lands on top of the card's fill.
  p.end();
  QelListTile::paintEvent(e);
}

RadioIndicator::RadioIndicator(bool selected, QWidget* parent)
    : Themed<QWidget>(parent), selected_(selected) {
  setFixedSize(40, 40);
  setCursor(Qt::PointingHandCursor);
}

void RadioIndicator::paintEvent(QPaintEvent*) {
  const ThemeData& t = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c =
      toQColor(selected_ ? t.radioSelectedFill : withOpacity(t.colorScheme.onSurface, 0.6));
  p.setPen(QPen(c, 2));
  p.setBrush(Qt::NoBrush);
  const QPointF centre = QRectF(rect()).center();
  // The 2 pixel pen spans radii 8 to 10, which leaves a ring of 3 pixels free around the dot of
  // radius 5.
  p.drawEllipse(centre, 9, 9);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, 5, 5);
  }
}

void RadioIndicator::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onChanged_)
    onChanged_();
  e->accept();
}

SwitchIndicator::SwitchIndicator(bool value, QWidget* parent)
    : Themed<QWidget>(parent), value_(value) {
  setFixedSize(60, 40);
  setCursor(Qt::PointingHandCursor);
}

void SwitchIndicator::paintEvent(QPaintEvent*) {
  const ThemeData& t = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(6, 10, 48, 20);
  const Argb on = t.colorScheme.onSurface;
  p.setPen(Qt::NoPen);
  p.setBrush(toQColor(value_ ? t.switchSelectedTrack : withOpacity(on, 0.15)));
  // A radius of 10 is half the track's height, so the ends are full half circles.
  p.drawRoundedRect(track, 10, 10);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // On sits at the right in a left-to-right layout and at the left in a right-to-left one; off is
  // the reverse. The thumb's centre is therefore at x 44 or 16.
  const bool atEnd = value_ != rtl;
  const QPointF centre(atEnd ? track.right() - 10 : track.left() + 10, track.center().y());
  p.setBrush(toQColor(value_ ? t.switchSelectedThumb : withOpacity(on, 0.6)));
  p.drawEllipse(centre, value_ ? 8.0 : 6.0, value_ ? 8.0 : 6.0);
}

// Only reports the click; value_ is left as it is here.
void SwitchIndicator::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onToggle_)
    onToggle_();
  e->accept();
}

namespace {
QelListTile::Options radioOptions(RadioIndicator* radio, std::optional<QString> title,
                                  std::optional<QString> subtitle,
                                  std::optional<EdgeInsets> contentPadding,
                                  std::optional<EdgeInsets> leadingPadding) {
  QelListTile::Options o;
  o.leading = radio;
  o.title = std::move(title);
  o.subtitle = std::move(subtitle);
  o.contentPadding = contentPadding;
  o.leadingPadding = leadingPadding;
  o.multilineTitle = true;
  o.onTap = [] {};  // the row reacts to taps; select() does the work
  return o;
}
}  // namespace

QelRadioTileBase::QelRadioTileBase(bool selected, std::optional<QString> title,
                                   std::optional<QString> subtitle,
                                   std::optional<EdgeInsets> contentPadding,
                                   std::optional<EdgeInsets> leadingPadding, QWidget* parent)
    : QelListTile(radioOptions(new RadioIndicator(selected), std::move(title), std::move(subtitle),
                               contentPadding, leadingPadding),
                  parent) {
  // The indicator is made inside the base initializer, before radio_ can be set, so it is fetched
  // back from the options. The cast holds because radioOptions() put a RadioIndicator there.
  radio_ = static_cast<RadioIndicator*>(options_.leading);
  radio_->setOnChanged([this] { select(); });
}

// Applies when the options carry no leadingPadding of their own.
EdgeInsets QelRadioTileBase::defaultLeadingPadding() const {
  const ThemeData& t = themeOf(this);
  // The kit theme always gives the icon theme a size.
  return EdgeInsets::all(radioLeadingPadding(t.spacing.base, t.iconTheme.size.value_or(24)));
}

namespace {
QelListTile::Options switchOptions(SwitchIndicator* control, std::optional<QString> title,
                                   std::optional<QString> subtitle, QWidget* leading,
                                   std::optional<BorderRadius> borderRadius) {
  QelListTile::Options o;
  o.leading = leading;
  o.title = std::move(title);
  o.subtitle = std::move(subtitle);
  o.trailing = control;
  // Set explicitly so that applyTheme() does not fall back to the theme's spacing around the
  // switch.
  o.trailingPadding = EdgeInsets{};
  o.borderRadius = borderRadius;
  o.multilineTitle = true;
  // Does nothing, but must not be empty: the hand cursor and the highlight depend on onTap being
  // set. The work is in QelSwitchTile::onTapped().
  o.onTap = [] {};
  return o;
}
}  // namespace

QelSwitchTile::QelSwitchTile(bool value, std::function<void(bool)> onChanged,
                             std::optional<QString> title, std::optional<QString> subtitle,
                             QWidget* leading, std::optional<BorderRadius> borderRadius,
                             QWidget* parent)
    : QelListTile(switchOptions(new SwitchIndicator(value), std::move(title), std::move(subtitle),
                                leading, borderRadius),
                  parent),
      value_(value),
      onChanged_(std::move(onChanged)) {
  switch_ = static_cast<SwitchIndicator*>(options_.trailing);
  // A click on the switch takes the same path as a tap on the rest of the row.
  switch_->setOnToggle([this] { onTapped(); });
}

// Passes on the wanted value without storing it: while value_ is false, each tap asks for true.
void QelSwitchTile::onTapped() {
  if (onChanged_) onChanged_(!value_);
}

}  // namespace qel
