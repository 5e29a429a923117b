/*
 * Puts an optional icon, a gap and an optional label in one row and makes them a clickable button
 * in one of four looks. The static makers all lead to the one constructor, which builds the row
 * and hands the action to setOnTap; that sets the enabled state and runs applyTheme. Background
 * and overlay are worked out from the theme and the live states at paint time, while the
 * foreground reaches icon and label through the palette that applyTheme sets.
 */
#include "qel/widgets/qel_button.h"

#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qel {

// Takes no padding, since contentPadding() does not read padding_ for this look.
QelButton* QelButton::text(QWidget* icon, QWidget* label, Action onTap, QWidget* parent) {
  return new QelButton(Variant::text, icon, label, std::move(onTap), std::nullopt, parent);
}

QelButton* QelButton::elevated(QWidget* label, Action onTap, QWidget* parent) {
  return new QelButton(Variant::elevated, nullptr, label, std::move(onTap), std::nullopt, parent);
}

QelButton* QelButton::transparent(QWidget* icon, QWidget* label, Action onTap,
                                  std::optional<EdgeInsets> padding, QWidget* parent) {
  return new QelButton(Variant::transparent, icon, label, std::move(onTap), padding, parent);
}

QelButton* QelButton::card(QWidget* icon, QWidget* label, Action onTap,
                           std::optional<EdgeInsets> padding, QWidget* parent) {
  return new QelButton(Variant::card, icon, label, std::move(onTap), padding, parent);
}

// Plain text keeps a string such as "<b>" as typed; QLabel would otherwise guess whether it is
// markup. The label has no parent until the button's row takes it in.
QWidget* QelButton::label(const QString& text) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QelButton::QelButton(Variant variant, QWidget* icon, QWidget* label, Action onTap,
                     std::optional<EdgeInsets> padding, QWidget* parent)
    : Themed<QAbstractButton>(parent),
      variant_(variant),
      icon_(icon),
      label_(label),
      padding_(padding) {
  setCursor(Qt::PointingHandCursor);
  // Qt repaints on mouse enter and leave with this set, which the hover overlay relies on.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  row_ = new QHBoxLayout(this);
  row_->setSpacing(0);
  row_->setSizeConstraint(QLayout::SetMinimumSize);
  // The elevated look shows its label alone.
  if (variant == Variant::elevated && icon_) {
    // deleteLater leaves the pointer set until the event loop runs, so it is cleared by hand;
    // otherwise the icon would still go into the row below.
    icon_->deleteLater();
    icon_ = nullptr;
  }
  // Presses on the icon or label fall through to the button itself.
  for (QWidget* w : {icon_.data(), label_.data()})
    if (w) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (icon_) row_->addWidget(icon_);
  if (icon_ && label_) {
    spacer_ = smallHorizontalSpacer();
    row_->addWidget(spacer_);
  }
  if (label_) row_->addWidget(label_);
  // Connected once: the action is looked up at click time, so setOnTap can swap it without
  // reconnecting.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  // Comes last because it runs applyTheme, which needs the row and the label in place.
  setOnTap(std::move(onTap));
}

void QelButton::setOnTap(Action onTap) {
  onTap_ = std::move(onTap);
  // Enabled first, themed second: the foreground colour depends on isEnabled().
  setEnabled(static_cast<bool>(onTap_));
  applyTheme();
}

// Shows on the transparent and card looks; nullopt goes back to the theme's spacing.
void QelButton::setPadding(std::optional<EdgeInsets> padding) {
  padding_ = padding;
  applyTheme();
}

// A snapshot taken at the call. Hover is masked while disabled, focus and press are passed on as
// they are.
ControlStates QelButton::states() const {
  return {.disabled = !isEnabled(),
          .hovered = underMouse() && isEnabled(),
          .focused = hasFocus(),
          .pressed = isDown()};
}

Argb QelButton::backgroundColor() const {
  const ThemeData& t = themeOf(this);
  switch (variant_) {
    case Variant::elevated:
      return t.elevatedButtonColors.background(states());
    case Variant::card: {
      const Argb c = t.cardTheme.color.value_or(t.colorScheme.surface);
      // A disabled card drops its fill altogether and keeps just its content.
      return isEnabled() ? c : withOpacity(c, 0);
    }
    case Variant::text:
    case Variant::transparent:
      break;
  }
  return 0x00000000;
}

Argb QelButton::foregroundColor() const {
  const ThemeData& t = themeOf(this);
  const ColorScheme& s = t.colorScheme;
  switch (variant_) {
    case Variant::text:
      return isEnabled() ? s.primary : withOpacity(s.onSurface, 0.38);
    case Variant::elevated:
      return t.elevatedButtonColors.foreground(states());
    case Variant::transparent:
    case Variant::card:
      break;
  }
  return isEnabled() ? s.onBackground : withOpacity(s.onBackground, 0.5);
}

// nullopt means that paintEvent lays nothing over the background.
std::optional<Argb> QelButton::overlayColor() const {
  const ThemeData& t = themeOf(this);
  const ControlStates st = states();
  switch (variant_) {
    case Variant::elevated:
      return t.elevatedButtonColors.overlay(st);
    case Variant::text:
      // Hover is tested first, so a button both hovered and pressed gets 0.08; 0.12 shows for a
      // press or focus without hover.
      if (st.hovered) return withOpacity(t.colorScheme.primary, 0.08);
      if (st.pressed || st.focused) return withOpacity(t.colorScheme.primary, 0.12);
      return std::nullopt;
    case Variant::transparent:
    case Variant::card:
      break;
  }
  if (st.hovered || st.pressed || st.focused) return t.highlightColor;
  return std::nullopt;
}

EdgeInsets QelButton::contentPadding() const {
  const ThemeData& t = themeOf(this);
  if (variant_ == Variant::text || variant_ == Variant::elevated)
    return t.textButtonStyle ? t.textButtonStyle->padding
                             : EdgeInsets::symmetric(t.spacing.base, t.spacing.small);
  return padding_.value_or(t.spacing.edgeInsets());
}

void QelButton::applyTheme() {
  if (!row_) return;
  row_->setContentsMargins(toMargins(contentPadding(), layoutDirection()));
  // Starts from the current palette so that the other roles stay. A QLabel draws in WindowText,
  // and so does a QelIcon without a colour of its own.
  QPalette p = palette();
  p.setColor(QPalette::WindowText, toQColor(foregroundColor()));
  p.setColor(QPalette::ButtonText, toQColor(foregroundColor()));
  setPalette(p);
  const ThemeData& t = themeOf(this);
  if (const auto& style = t.textTheme[TextRole::labelLarge])
    if (label_) {
      // The font is made with the label's text at hand; a label that is not a QLabel gives an
      // empty string.
      const auto* text = qobject_cast<QLabel*>(label_.data());
      label_->setFont(style->toFont(font(), text ? text->text() : QString()));
    }
  // New margins or a new font can change the size hint, so the parent layout has to ask again.
  updateGeometry();
  update();
}

QSize QelButton::sizeHint() const { return row_->sizeHint(); }

QSize QelButton::minimumSizeHint() const { return row_->minimumSize(); }

void QelButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeData& t = themeOf(this);
  const BorderRadius r =
      t.textButtonStyle ? t.textButtonStyle->borderRadius : t.shape.borderRadius();
  QPainterPath path;
  // The top-left radius rounds all four corners.
  path.addRoundedRect(QRectF(rect()), r.topLeft, r.topLeft);
  p.fillPath(path, toQColor(backgroundColor()));
  if (const auto o = overlayColor()) p.fillPath(path, toQColor(*o));
}

}  // namespace qel
