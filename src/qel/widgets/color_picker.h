#pragma once

#include "qel/theme/color_math.h"
#include "qel/widgets/themed.h"

#include <QColor>
#include <QFuture>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace qel {

enum class PaletteType {
  hsv,
  hsvWithHue,
  hsvWithValue,
  hsvWithSaturation,
  hsl,
  hslWithHue,
  hslWithLightness,
  hslWithSaturation,
  rgbWithBlue,
  rgbWithGreen,
  rgbWithRed,
  hueWheel,
};

enum class ColorChannel {
  hue,
  value,
  hsvSaturation,
  lightness,
  hslSaturation,
  red,
  green,
  blue,
  alpha
};
ColorChannel mainSliderChannel(PaletteType palette);

// Area (saturation across, value up), swatch, channel sliders and the hex
// field. The picker owns its colour after it is first built.
class ColorPicker : public Themed<QWidget> {
  Q_OBJECT
 public:
  struct Options {
    Argb color = 0xFF000000;
    std::function<void(Argb)> onChanged;
    PaletteType palette = PaletteType::hsvWithHue;
    bool withAlpha = false;
    double areaSize = 200;
    double areaBorderRadius = 12;
    double spacing = 16;
  };
  explicit ColorPicker(Options options, QWidget* parent = nullptr);

  [[nodiscard]] Argb color() const { return color_.rgba(); }
  [[nodiscard]] QLineEdit* field() const { return field_; }
  // A change from the area or a slider.
  void setHsv(const QColor& hsv);

 private:
  void onFieldEdited(const QString& text);
  void refreshField();
  void changed();

  Options options_;
  QColor color_;  // kept in HSV
  QLineEdit* field_ = nullptr;
  // The last colour typed successfully; -1 matches none.
  qint64 lastValue_ = -1;
  QList<QWidget*> views_;
};

// The picker in a dialog with "discard" and "select".
class ColorPickerDialog : public Themed<QWidget> {
  Q_OBJECT
 public:
  ColorPickerDialog(Argb color, bool withAlpha, std::function<void(Argb)> onChanged,
                    QWidget* parent = nullptr);
  [[nodiscard]] ColorPicker* picker() const { return picker_; }
  [[nodiscard]] Argb picked() const { return picked_; }

 private:
  ColorPicker* picker_ = nullptr;
  Argb picked_;
};

// Shows the dialog over the navigator of `context`; completes with the colour
// (an Argb as unsigned int) or empty when tapped outside.
QFuture<QVariant> showColorPickerDialog(QWidget* context, Argb color, bool withAlpha,
                                        std::function<void(Argb)> onChanged);

}  // namespace qel
