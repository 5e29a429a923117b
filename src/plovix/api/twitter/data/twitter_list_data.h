#pragma once

#include "plovix/api/twitter/data/user_data.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace ketrion_generated {
class TimelineTwitterListList;
}  // namespace ketrion_generated

namespace plovix {

class TwitterListData {
 public:
  struct Fields {
    QString name;
    std::optional<QDateTime> createdAt;
    std::optional<int64_t> subscriberCount;
    QString id;
    std::optional<int64_t> memberCount;
    QString iconUrl;  // banner picture address, "" when none
    bool pinned = false;
    QString mode = QStringLiteral("public");
    bool blackUserChecked = false;
    std::optional<char32_t> icon;  // a code point of the icon font, shown instead of the banner
    QString description;
    std::optional<UserData> user;  // the owner
    bool following = false;
    bool operator==(const Fields&) const = default;
  };

  explicit TwitterListData(Fields f);
  // Throws when "user_results" has no "result" or "created_at" is out of range.
  static TwitterListData fromV3(const ketrion_generated::TimelineTwitterListList& list);

  const QString& name() const { return f_.name; }
  const std::optional<QDateTime>& createdAt() const { return f_.createdAt; }
  const std::optional<int64_t>& subscriberCount() const { return f_.subscriberCount; }
  const QString& id() const { return f_.id; }
  const std::optional<int64_t>& memberCount() const { return f_.memberCount; }
  const QString& iconUrl() const { return f_.iconUrl; }
  bool pinned() const { return f_.pinned; }
  const QString& mode() const { return f_.mode; }
  bool blackUserChecked() const { return f_.blackUserChecked; }
  const std::optional<char32_t>& icon() const { return f_.icon; }
  const QString& description() const { return f_.description; }
  const std::optional<UserData>& user() const { return f_.user; }
  bool following() const { return f_.following; }
  bool isPrivate() const { return isPrivate_; }
  const Fields& fields() const { return f_; }

  bool operator==(const TwitterListData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
  bool isPrivate_ = false;
};

}  // namespace plovix
