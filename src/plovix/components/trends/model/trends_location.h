#pragma once
// The place whose trends are asked for, and the stored preference that
// names it.

#include <QString>

#include <cstdint>
#include <optional>

namespace plovix {

class TrendsLocationData {
 public:
  TrendsLocationData(int64_t woeid, QString name, QString placeType, std::optional<QString> country)
      : woeid_(woeid),
        name_(std::move(name)),
        placeType_(std::move(placeType)),
        country_(std::move(country)) {}
  static TrendsLocationData worldwide() {
    return {1, QStringLiteral("Worldwide"), QStringLiteral("Supername"), QString()};
  }

  // Reads {"woeid", "name", "placeType", "country"}; throws
  // std::invalid_argument on text that is not JSON, or on a required key
  // that is missing or of another type.
  static TrendsLocationData fromJson(const QString& text);
  QString toJson() const;

  int64_t woeid() const { return woeid_; }
  const QString& name() const { return name_; }
  const QString& placeType() const { return placeType_; }
  const std::optional<QString>& country() const { return country_; }

  bool operator==(const TrendsLocationData&) const = default;
  QString toString() const;

 private:
  int64_t woeid_;
  QString name_;
  QString placeType_;
  std::optional<QString> country_;
};

class TrendsLocationPreferences {
 public:
  explicit TrendsLocationPreferences(QString trendsLocationData = {})
      : trendsLocationData_(std::move(trendsLocationData)) {}
  // The JSON of a TrendsLocationData, or "" for none.
  const QString& trendsLocationData() const { return trendsLocationData_; }
  bool operator==(const TrendsLocationPreferences&) const = default;
  QString toString() const;

 private:
  QString trendsLocationData_;
};

}  // namespace plovix
