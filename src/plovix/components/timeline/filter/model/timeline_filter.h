#pragma once
// User-made timeline filters and the binding of one to a timeline, with the
// JSON forms the preference store keeps.

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace ketrion_generated {
class JsonValue;
}  // namespace ketrion_generated

namespace plovix {

// A key that is missing, null or of another JSON type.
class FilterTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// An enum value outside the supported names.
class FilterArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
// A union tag that names no variant.
class FilterFormatError : public std::runtime_error {
 public:
  FilterFormatError(QString key, QString typeName, QString message);
  const QString& key() const { return key_; }
  const QString& typeName() const { return typeName_; }
  const QString& message() const { return message_; }

 private:
  QString key_, typeName_, message_;
};

class TimelineFilterIncludes {
 public:
  struct Fields {
    bool image = false;
    bool gif = false;
    bool video = false;
    QList<QString> phrases;
    QList<QString> hashtags;
    QList<QString> mentions;
    bool operator==(const Fields&) const = default;
  };
  struct Changes {
    std::optional<bool> image, gif, video;
    std::optional<QList<QString>> phrases, hashtags, mentions;
  };
  TimelineFilterIncludes() = default;
  explicit TimelineFilterIncludes(Fields f) : f_(std::move(f)) {}

  bool image() const { return f_.image; }
  bool gif() const { return f_.gif; }
  bool video() const { return f_.video; }
  const QList<QString>& phrases() const { return f_.phrases; }
  const QList<QString>& hashtags() const { return f_.hashtags; }
  const QList<QString>& mentions() const { return f_.mentions; }
  TimelineFilterIncludes copyWith(const Changes& c) const;

  ketrion_generated::JsonValue toJson() const;
  static TimelineFilterIncludes fromJson(const ketrion_generated::JsonValue& json);
  bool operator==(const TimelineFilterIncludes& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class TimelineFilterExcludes {
 public:
  struct Fields {
    bool replies = false;
    bool retweets = false;
    QList<QString> phrases;
    QList<QString> hashtags;
    QList<QString> mentions;
    bool operator==(const Fields&) const = default;
  };
  struct Changes {
    std::optional<bool> replies, retweets;
    std::optional<QList<QString>> phrases, hashtags, mentions;
  };
  TimelineFilterExcludes() = default;
  explicit TimelineFilterExcludes(Fields f) : f_(std::move(f)) {}

  bool replies() const { return f_.replies; }
  bool retweets() const { return f_.retweets; }
  const QList<QString>& phrases() const { return f_.phrases; }
  const QList<QString>& hashtags() const { return f_.hashtags; }
  const QList<QString>& mentions() const { return f_.mentions; }
  TimelineFilterExcludes copyWith(const Changes& c) const;

  ketrion_generated::JsonValue toJson() const;
  static TimelineFilterExcludes fromJson(const ketrion_generated::JsonValue& json);
  bool operator==(const TimelineFilterExcludes& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class TimelineFilter {
 public:
  struct Fields {
    QString uuid;  // version-4 UUID
    QString name;
    TimelineFilterIncludes includes;
    TimelineFilterExcludes excludes;
    bool operator==(const Fields&) const = default;
  };
  struct Changes {
    std::optional<QString> uuid, name;
    std::optional<TimelineFilterIncludes> includes;
    std::optional<TimelineFilterExcludes> excludes;
  };
  explicit TimelineFilter(Fields f) : f_(std::move(f)) {}
  // A fresh uuid, "New filter", every flag false and every list empty.
  static TimelineFilter empty();

  const QString& uuid() const { return f_.uuid; }
  const QString& name() const { return f_.name; }
  const TimelineFilterIncludes& includes() const { return f_.includes; }
  const TimelineFilterExcludes& excludes() const { return f_.excludes; }
  TimelineFilter copyWith(const Changes& c) const;
  // The filter with a changed copy of one part.
  TimelineFilter copyWithIncludes(const TimelineFilterIncludes::Changes& c) const;
  TimelineFilter copyWithExcludes(const TimelineFilterExcludes::Changes& c) const;

  ketrion_generated::JsonValue toJson() const;
  static TimelineFilter fromJson(const ketrion_generated::JsonValue& json);
  bool operator==(const TimelineFilter& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

enum class TimelineFilterType { home, following, user, list };
// "TimelineFilterType.home".
QString toString(TimelineFilterType type);

// The one user or list a filter is bound to.
class TimelineFilterData {
 public:
  struct User {
    QString screenName;
    QString id;
    bool operator==(const User&) const = default;
  };
  struct List {
    QString name;
    QString id;
    bool operator==(const List&) const = default;
  };

  static TimelineFilterData user(QString screenName, QString id) {
    return TimelineFilterData(User{std::move(screenName), std::move(id)});
  }
  static TimelineFilterData list(QString name, QString id) {
    return TimelineFilterData(List{std::move(name), std::move(id)});
  }

  const User* asUser() const { return std::get_if<User>(&v_); }
  const List* asList() const { return std::get_if<List>(&v_); }
  const QString& id() const;

  // Calls the handler of the held variant.
  template <class OnUser, class OnList>
  auto map(OnUser&& onUser, OnList&& onList) const {
    if (const auto* u = asUser()) return onUser(*u);
    return onList(std::get<List>(v_));
  }

  ketrion_generated::JsonValue toJson() const;
  static TimelineFilterData fromJson(const ketrion_generated::JsonValue& json);
  bool operator==(const TimelineFilterData& o) const { return v_ == o.v_; }
  size_t hash() const;
  QString toString() const;

 private:
  explicit TimelineFilterData(std::variant<User, List> v) : v_(std::move(v)) {}
  std::variant<User, List> v_;
};

class ActiveTimelineFilter {
 public:
  struct Fields {
    QString uuid;  // of the bound TimelineFilter
    TimelineFilterType type = TimelineFilterType::home;
    std::optional<TimelineFilterData> data;  // none: every timeline of the type
    bool operator==(const Fields&) const = default;
  };
  explicit ActiveTimelineFilter(Fields f) : f_(std::move(f)) {}

  const QString& uuid() const { return f_.uuid; }
  TimelineFilterType type() const { return f_.type; }
  const std::optional<TimelineFilterData>& data() const { return f_.data; }

  ketrion_generated::JsonValue toJson() const;
  static ActiveTimelineFilter fromJson(const ketrion_generated::JsonValue& json);
  bool operator==(const ActiveTimelineFilter& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

}  // namespace plovix
