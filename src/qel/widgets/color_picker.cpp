/*
 * Lets the user choose a colour by area, sliders or hex text, alone or inside a dialog. The area,
 * swatch and sliders keep no colour of their own: they point at the picker's color_, paint from it
 * and hand new values to setHsv. Both that path and accepted hex input end in changed(), which
 * repaints the views, refreshes the text and then calls the owner. The dialog records each
 * reported colour and pops either that or the starting one from the navigator.
 */
#include "qel/widgets/color_picker.h"

#include "qel/widgets/color_hex.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

ColorChannel mainSliderChannel(PaletteType p) {
  switch (p) {
    case PaletteType::hsv:
    case PaletteType::hsvWithHue:
    case PaletteType::hsl:
    case PaletteType::hslWithHue:
      return ColorChannel::hue;
    case PaletteType::hsvWithValue:
    case PaletteType::hueWheel:
      return ColorChannel::value;
    case PaletteType::hsvWithSaturation:
      return ColorChannel::hsvSaturation;
    case PaletteType::hslWithLightness:
      return ColorChannel::lightness;
    case PaletteType::hslWithSaturation:
      return ColorChannel::hslSaturation;
    case PaletteType::rgbWithBlue:
      return ColorChannel::blue;
    case PaletteType::rgbWithGreen:
      return ColorChannel::green;
    case PaletteType::rgbWithRed:
      return ColorChannel::red;
  }
  return ColorChannel::hue;
}

namespace {
// Gives a channel as a fraction from 0 to 1, the form in which the sliders place their knobs. Qt
// reports hue -1 for a colour without one, such as a grey, which is raised to 0 here.
double channelOf(const QColor& c, ColorChannel ch) {
  switch (ch) {
    case ColorChannel::hue:
      return std::max<double>(0.0, c.hsvHueF());
    case ColorChannel::value:
      return c.valueF();
    case ColorChannel::hsvSaturation:
      return c.hsvSaturationF();
    case ColorChannel::lightness:
      return c.lightnessF();
    case ColorChannel::hslSaturation:
      return c.hslSaturationF();
    case ColorChannel::red:
      return c.redF();
    case ColorChannel::green:
      return c.greenF();
    case ColorChannel::blue:
      return c.blueF();
    case ColorChannel::alpha:
      return c.alphaF();
  }
  return 0;
}

// Returns the colour with one channel replaced and the others kept as far as the colour model
// allows. Hue, value and HSV saturation are set directly in HSV; the HSL and RGB channels are set
// in their own model and converted back at the end.
QColor withChannel(const QColor& c, ColorChannel ch, double v) {
  QColor r = c;
  const double h = std::max<double>(0.0, c.hsvHueF());
  switch (ch) {
    case ColorChannel::hue:
      // Hue is a circle on which 1.0 is the same red as 0. Stopping at 0.9999, about 359.96
      // degrees, keeps the knob at the far end of the track instead of letting the value meet the
      // start.
      r.setHsvF(std::min(v, 0.9999), c.hsvSaturationF(), c.valueF(), c.alphaF());
      break;
    case ColorChannel::value:
      r.setHsvF(h, c.hsvSaturationF(), v, c.alphaF());
      break;
    case ColorChannel::hsvSaturation:
      r.setHsvF(h, v, c.valueF(), c.alphaF());
      break;
    case ColorChannel::lightness:
      r.setHslF(std::max<double>(0.0, c.hslHueF()), c.hslSaturationF(), v, c.alphaF());
      break;
    case ColorChannel::hslSaturation:
      r.setHslF(std::max<double>(0.0, c.hslHueF()), v, c.lightnessF(), c.alphaF());
      break;
    case ColorChannel::red:
      r.setRedF(v);
      break;
    case ColorChannel::green:
      r.setGreenF(v);
      break;
    case ColorChannel::blue:
      r.setBlueF(v);
      break;
    case ColorChannel::alpha:
      r.setAlphaF(v);
      break;
  }
  // The picker keeps its colour in HSV, where hue survives a saturation or value of 0; in RGB a
  // grey or black has no hue left to return to.
  return r.toHsv();
}

// Saturation along x, value along y, for the current hue.
class ColorArea : public QWidget {
 public:
  // The colour pointer refers to the picker's own member, so this view must not outlive the
  // picker; being laid out inside it, it is deleted as its child.
  ColorArea(ColorPicker* picker, const QColor* color, double radius)
      : picker_(picker), color_(color), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(clip);
    QLinearGradient sat(0, 0, width(), 0);
    sat.setColorAt(0, Qt::white);
    sat.setColorAt(1, QColor::fromHsvF(std::max<double>(0.0, color_->hsvHueF()), 1, 1));
    p.fillRect(rect(), sat);
    // Laid over the white-to-hue gradient, black that grows from clear to solid gives the value
    // axis: full colour at the top, black along the bottom.
    QLinearGradient val(0, 0, 0, height());
    val.setColorAt(0, QColor(0, 0, 0, 0));
    val.setColorAt(1, Qt::black);
    p.fillRect(rect(), val);
    // Saturation 0.25 and value 0.75 in an area of 200 by 200 put the ring at (50, 50), since
    // value counts from the bottom.
    const QPointF at(color_->hsvSaturationF() * width(), (1 - color_->valueF()) * height());
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(at, 7, 7);
  }
  void mousePressEvent(QMouseEvent* e) override { pick(e->position()); }
  void mouseMoveEvent(QMouseEvent* e) override { pick(e->position()); }

 private:
  // The inverse of the ring's position. Qt goes on sending moves to the pressed widget when the
  // mouse leaves it, so positions are clamped to the edges; the lower bound of 1 avoids dividing
  // by a zero size.
  void pick(QPointF pos) {
    const double s = std::clamp(pos.x() / std::max(1, width()), 0.0, 1.0);
    const double v = 1 - std::clamp(pos.y() / std::max(1, height()), 0.0, 1.0);
    picker_->setHsv(
        QColor::fromHsvF(std::max<double>(0.0, color_->hsvHueF()), s, v, color_->alphaF()));
  }
  ColorPicker* picker_;
  const QColor* color_;
  double radius_;
};

class ChannelSlider : public QWidget {
 public:
  ChannelSlider(ColorPicker* picker, const QColor* color, ColorChannel channel)
      : picker_(picker), color_(color), channel_(channel) {
    setObjectName(QStringLiteral("channelSlider"));
    setFixedHeight(40);
    setMinimumWidth(80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Wide enough to pick a hue with some precision: the dialog grows to give
  // the sliders this room beside the area.
  [[nodiscard]] QSize sizeHint() const override { return {300, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 10 leaves room at both ends for the knob, whose radius of 9 and half of its 2
    // pixel outline come to just that.
    const QRectF track(10, 14, width() - 20, 12);
    QLinearGradient g(track.left(), 0, track.right(), 0);
    // Thirteen stops, each the current colour with this channel changed. Two end stops would not
    // do for hue, where both ends are red and the colours between would be missing.
    for (int i = 0; i <= 12; ++i)
      g.setColorAt(i / 12.0, withChannel(*color_, channel_, i / 12.0).toRgb());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(track, 6, 6);
    const double x = track.left() + channelOf(*color_, channel_) * track.width();
    p.setBrush(color_->toRgb());
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QPointF(x, track.center().y()), 9, 9);
  }
  void mousePressEvent(QMouseEvent* e) override { pick(e->position().x()); }
  void mouseMoveEvent(QMouseEvent* e) override { pick(e->position().x()); }

 private:
  void pick(double x) {
    // Undoes the track's inset: at a width of 300 the track is 280 long, so x = 80 gives 70 / 280
    // = 0.25. Both places must use the same numbers or the knob would not land under the mouse.
    const double v = std::clamp((x - 10) / std::max(1, width() - 20), 0.0, 1.0);
    picker_->setHsv(withChannel(*color_, channel_, v));
  }
  ColorPicker* picker_;
  const QColor* color_;
  ColorChannel channel_;
};

class Swatch : public QWidget {
 public:
  explicit Swatch(const QColor* color) : color_(color) { setFixedSize(50, 50); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_->toRgb());
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
  }

 private:
  const QColor* color_;
};
}  // namespace

// color_ is read from options_, not from the moved-from parameter, which relies on options_ being
// declared before color_ in the class.
ColorPicker::ColorPicker(Options options, QWidget* parent)
    : Themed<QWidget>(parent),
      options_(std::move(options)),
      color_(QColor::fromRgba(options_.color).toHsv()) {
  const int gap = static_cast<int>(options_.spacing);
  const int side = static_cast<int>(options_.areaSize);
  auto* area = new ColorArea(this, &color_, options_.areaBorderRadius);
  area->setFixedSize(side, side);
  auto* swatch = new Swatch(&color_);
  auto* sliders = new QWidget;
  auto* sl = new QVBoxLayout(sliders);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  auto* main = new ChannelSlider(this, &color_, mainSliderChannel(options_.palette));
  sl->addWidget(main);
  // What changed() repaints. A new view that draws from color_ has to be added here, or it would
  // go on showing the old colour.
  views_ << area << swatch << main;
  if (options_.withAlpha) {
    auto* alpha = new ChannelSlider(this, &color_, ColorChannel::alpha);
    sl->addWidget(alpha);
    views_ << alpha;
  }
  field_ = new QLineEdit;
  field_->setTextMargins(8, 8, 8, 8);
  // textEdited is emitted for the user's edits but not for setText, so the picker can rewrite the
  // field without calling itself again.
  connect(field_, &QLineEdit::textEdited, this, &ColorPicker::onFieldEdited);
  auto* fieldBox = new QWidget;
  auto* fl = new QHBoxLayout(fieldBox);
  fl->setContentsMargins(gap, 0, gap, 0);
  fl->addWidget(field_);

  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setSpacing(gap);
  rl->addWidget(swatch);
  rl->addWidget(sliders, 1);

  const QScreen* screen = this->screen();
  const bool landscape = screen && screen->size().width() > screen->size().height();
  if (landscape) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, gap);
    auto* top = new QHBoxLayout;
    top->addWidget(area, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, gap, 0, gap);
    side->setSpacing(gap);
    rl->setContentsMargins(gap, 0, gap, 0);
    side->addWidget(row);
    side->addWidget(fieldBox);
    top->addLayout(side, 1);
    outer->addLayout(top);
  } else {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, gap);
    column->setSpacing(gap);
    column->addWidget(area, 0, Qt::AlignHCenter);
    rl->setContentsMargins(gap, 0, gap, 0);
    column->addWidget(row);
    column->addWidget(fieldBox);
  }
  refreshField();
}

void ColorPicker::setHsv(const QColor& hsv) {
  color_ = hsv.toHsv();
  changed();
}

// The callback comes last, so an owner that looks at the picker from it finds color() and the
// field's text already settled.
void ColorPicker::changed() {
  for (QWidget* v : views_) v->update();
  refreshField();
  if (options_.onChanged) options_.onChanged(color());
}

// Leaves the field alone while the colour is the one just typed: "#abc" stays as it is and is not
// turned into "#aabbcc" under the user's cursor. The signed 64-bit comparison lets -1 differ from
// every 32-bit colour, so the first call fills the field.
void ColorPicker::refreshField() {
  if (static_cast<qint64>(color()) != lastValue_)
    field_->setText(colorToHex(color(), options_.withAlpha));
}

void ColorPicker::onFieldEdited(const QString& text) {
  const LowerCaseTextFormatter lower;
  const int cursor = field_->cursorPosition();
  EditingValue v = lower.formatEditUpdate({}, {text, cursor, cursor});
  v = filterHexInput(v);
  if (v.text != text) {
    // setText moves the cursor to the end, so it is put back afterwards, limited to the length of
    // the filtered text.
    field_->setText(v.text);
    field_->setCursorPosition(v.selectionEnd);
  }
  // Text that is still incomplete, such as "#ab12", gives no colour: the field keeps it and the
  // picker stays at its last colour.
  if (const auto c = parseHexColorInput(v.text)) {
    // Must be set before changed(), whose refreshField() compares against it.
    lastValue_ = *c;
    color_ = QColor::fromRgba(*c).toHsv();
    changed();
  }
}

ColorPickerDialog::ColorPickerDialog(Argb color, bool withAlpha,
                                     std::function<void(Argb)> onChanged, QWidget* parent)
    : Themed<QWidget>(parent), picked_(color) {
  const ThemeData& t = themeOf(parent);
  const QScreen* screen = this->screen();
  const bool landscape = screen && screen->size().width() > screen->size().height();
  ColorPicker::Options o;
  o.color = color;
  o.palette = PaletteType::hsvWithHue;
  o.withAlpha = withAlpha;
  o.areaSize = landscape ? 200 : 280;
  o.areaBorderRadius = t.shape.borderRadius().topLeft;
  o.spacing = t.spacing.base;
  o.onChanged = [this, onChanged](Argb c) {
    picked_ = c;
    if (onChanged) onChanged(c);
  };
  picker_ = new ColorPicker(o);
  // Both buttons end up inside this dialog: their taps end with it.
  auto* discard =
      QelButton::text(nullptr, QelButton::label(QStringLiteral("discard")), [this, color] {
        // Pops the starting colour, not an empty value. onChanged may already have reported other
        // colours, so the result tells the caller which one to go back to.
        if (Navigator* n = Navigator::of(this)) n->pop(QVariant::fromValue(color));
      });
  auto* select = QelButton::elevated(QelButton::label(QStringLiteral("select")), [this] {
    // picked_ is read when the button is tapped, so it is the latest colour, or the starting one
    // if nothing was changed.
    if (Navigator* n = Navigator::of(this)) n->pop(QVariant::fromValue(picked_));
  });
  auto* dialog = new QelDialog({.content = picker_,
                                .actions = QList<QWidget*>{discard, select},
                                .antiAliasClip = true,
                                .contentPadding = EdgeInsets{}});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(dialog);
}

QFuture<QVariant> showColorPickerDialog(QWidget* context, Argb color, bool withAlpha,
                                        std::function<void(Argb)> onChanged) {
  return showQelDialog(context,
                       new ColorPickerDialog(color, withAlpha, std::move(onChanged), context));
}

}  // namespace qel
