#pragma once
// Readable names and text forms of C++ types and values, for loggers named
// after classes and for the provider logger's lines.

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace platform {

// The demangled name with namespace qualifiers removed: "TimelineNotifier<Foo>".
QString readableTypeName(const std::type_info& type);

// A type's name; specialise TypeName<T> for a friendlier one.
template <class T>
struct TypeName {
  static QString get() { return readableTypeName(typeid(T)); }
};
template <>
struct TypeName<QString> {
  static QString get() { return QStringLiteral("QString"); }
};
template <>
struct TypeName<bool> {
  static QString get() { return QStringLiteral("bool"); }
};
template <>
struct TypeName<int> {
  static QString get() { return QStringLiteral("int"); }
};
template <>
struct TypeName<long long> {
  static QString get() { return QStringLiteral("int64"); }
};
template <>
struct TypeName<long> {
  static QString get() { return QStringLiteral("int64"); }
};
template <>
struct TypeName<double> {
  static QString get() { return QStringLiteral("double"); }
};

template <class T>
QString typeName() {
  return TypeName<std::remove_cvref_t<T>>::get();
}

// The run-time class of a polymorphic object.
template <class T>
QString runtimeTypeName(const T& object) {
  return readableTypeName(typeid(object));
}

// A value's text form: its toString(), a number, the text itself, or else its
// type's name.
template <class T>
QString textForm(const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
  } else if constexpr (std::is_arithmetic_v<T>) {
    return QString::number(value);
  } else if constexpr (requires {
                         { value.toString() } -> std::convertible_to<QString>;
                       }) {
    return value.toString();
  } else if constexpr (requires {
                         { value->toString() } -> std::convertible_to<QString>;
                       }) {
    return value ? QString(value->toString()) : QStringLiteral("null");
  } else {
    return typeName<T>();
  }
}

template <class T>
QString textForm(const std::optional<T>& value) {
  return value ? textForm(*value) : QStringLiteral("null");
}

}  // namespace platform
