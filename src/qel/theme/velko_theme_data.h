#pragma once

#include "qel/theme/color_math.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace qel {

// A stored theme text that is not a theme record: a key is missing or holds
// a value of another type.
class ThemeRecordTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the platform's dynamic-colour facility gives for one brightness.
struct DynamicColorScheme {
  Argb background = 0;
  Argb primary = 0;
  Argb secondary = 0;
  std::optional<Argb> tertiary;
};

// The system's core palette (accent colour and its tonal palettes).
class CorePalette {
 public:
  virtual ~CorePalette() = default;
  [[nodiscard]] virtual DynamicColorScheme scheme(Brightness brightness) const = 0;
  [[nodiscard]] virtual Argb neutralTone(int tone) const = 0;
};

// The record every app theme is derived from. Colours are ARGB integers as
// stored; the JSON form is the storage format of custom themes.
class VelkoThemeData {
 public:
  VelkoThemeData(QString name, std::vector<std::int64_t> backgroundColors,
                 std::int64_t primaryColor, std::int64_t secondaryColor, std::int64_t cardColor,
                 std::int64_t statusBarColor, std::int64_t navBarColor);

  static VelkoThemeData fromCorePalette(const CorePalette& palette, Brightness brightness,
                                        const QString& name);
  // Throws ThemeRecordTypeError (also for text that is not JSON at all).
  static VelkoThemeData fromJson(std::string_view json);
  // The stored-theme reader: nothing for a text that fromJson rejects and
  // for a record without background colours, which no theme can be
  // derived from.
  static std::optional<VelkoThemeData> readStored(std::string_view json);

  // The seven keys in field order.
  [[nodiscard]] QByteArray toJson() const;
  [[nodiscard]] QString toString() const;
  [[nodiscard]] std::size_t hash() const;

  [[nodiscard]] const QString& name() const { return name_; }
  [[nodiscard]] const std::vector<std::int64_t>& backgroundColors() const {
    return backgroundColors_;
  }
  [[nodiscard]] std::int64_t primaryColor() const { return primaryColor_; }
  [[nodiscard]] std::int64_t secondaryColor() const { return secondaryColor_; }
  [[nodiscard]] std::int64_t cardColor() const { return cardColor_; }
  [[nodiscard]] std::int64_t statusBarColor() const { return statusBarColor_; }
  [[nodiscard]] std::int64_t navBarColor() const { return navBarColor_; }

  bool operator==(const VelkoThemeData&) const = default;

 private:
  QString name_;
  std::vector<std::int64_t> backgroundColors_;
  std::int64_t primaryColor_;
  std::int64_t secondaryColor_;
  std::int64_t cardColor_;
  std::int64_t statusBarColor_;
  std::int64_t navBarColor_;
};

}  // namespace qel

template <>
struct std::hash<qel::VelkoThemeData> {
  std::size_t operator()(const qel::VelkoThemeData& d) const noexcept { return d.hash(); }
};
