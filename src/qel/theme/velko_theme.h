#pragma once

#include "qel/theme/qel_theme.h"
#include "qel/theme/velko_theme_data.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qel {

// A theme record without background colours: nothing to derive from.
class EmptyBackgroundsError : public std::logic_error {
 public:
  EmptyBackgroundsError() : std::logic_error("No element") {}
};

// The downloadable-font catalogue; nothing when it does not know the family.
class FontCatalogue {
 public:
  virtual ~FontCatalogue() = default;
  [[nodiscard]] virtual std::optional<TextStyle> style(const QString& family,
                                                       const TextStyle& base) const = 0;
  // Every family it can load, in its own order.
  [[nodiscard]] virtual QStringList families() const { return {}; }
  // The page that previews the families; empty when there is none.
  [[nodiscard]] virtual QString previewSite() const { return {}; }
};

// Where no downloadable fonts exist, the families installed on the system
// stand in for the catalogue.
class InstalledFontCatalogue : public FontCatalogue {
 public:
  [[nodiscard]] std::optional<TextStyle> style(const QString& family,
                                               const TextStyle& base) const override;
  [[nodiscard]] QStringList families() const override;
};

// Families that ship with the application: only the empty name.
TextStyle applyFontFamily(const QString& family, const TextStyle& style,
                          const std::optional<QString>& fallback = std::nullopt,
                          const FontCatalogue* catalogue = nullptr);

struct SystemUiOverlayStyle {
  Argb navigationBarColor = 0;
  Argb navigationBarDividerColor = 0;
  Brightness navigationBarIconBrightness = Brightness::dark;
  Argb statusBarColor = 0;
  Brightness statusBarBrightness = Brightness::light;
  Brightness statusBarIconBrightness = Brightness::dark;
};

class VelkoThemeColors {
 public:
  // Throws EmptyBackgroundsError for a record without background colours.
  explicit VelkoThemeColors(const VelkoThemeData& data);

  std::vector<Argb> backgroundColors;
  Argb primary, secondary, cardColor, statusBarColor, navBarColor;
  Argb error = 0, favorite = 0, retweet = 0, translate = 0;
  Argb averageBackgroundColor = 0;
  Brightness brightness = Brightness::light;
  Argb alternateCardColor = 0, solidCardColor1 = 0, solidCardColor2 = 0;
  Argb onPrimary = 0, onSecondary = 0, onBackground = 0, onError = 0;
  SystemUiOverlayStyle systemUiOverlayStyle;

  [[nodiscard]] double backgroundLuminance() const { return backgroundLuminance_; }

 private:
  double backgroundLuminance_ = 0;
};

class VelkoTextTheme {
 public:
  VelkoTextTheme(Brightness brightness, double fontSizeDelta, QString displayFont, QString bodyFont,
                 const FontCatalogue* catalogue = nullptr);

  Brightness brightness;
  double fontSizeDelta;
  QString displayFont;
  QString bodyFont;
  TextTheme textTheme;
};

class VelkoTheme {
 public:
  VelkoTheme(const VelkoThemeData& data, double fontSizeDelta, bool compact,
             const QString& displayFont, const QString& bodyFont,
             const FontCatalogue* catalogue = nullptr);

  VelkoThemeData data;
  double fontSizeDelta;
  double spacingBase;
  QString name;
  VelkoThemeColors colors;
  VelkoTextTheme text;
  std::shared_ptr<const ThemeData> themeData;

  [[nodiscard]] QString toString() const;
};

}  // namespace qel
