#pragma once
// The kinds of timeline a filter binds to, and the one user or list it is
// bound to.

#include <QString>

#include <variant>

namespace ketrion_generated {
class JsonValue;
}  // namespace ketrion_generated

namespace plovix {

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

}  // namespace plovix
