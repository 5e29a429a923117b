#pragma once

#include "json_value.h"
#include "json_writer.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace ketrion_generated {

// A type as the registry names it: a wire name ("Media", "String", "int"),
// or a collection ("List<Media>", "Map<String, UserLegacy>").
class FullType {
 public:
  explicit FullType(std::string name) : name_(std::move(name)) {}
  static FullType list(const FullType& item) { return FullType("List<" + item.name_ + ">"); }
  static FullType map(const FullType& value) {
    return FullType("Map<String, " + value.name_ + ">");
  }
  const std::string& name() const { return name_; }
  bool isCollection() const;

 private:
  std::string name_;
};

// The one serializer registry of the web API records: a codec for every
// record, union, enum and plain value, found by type or by wire name, and a
// reader for every collection type a record field declares.
class Serializers {
 public:
  enum class Kind { Record, Union, Enum, Value, Collection };
  struct Entry {
    std::string wireName;
    // The type's one type_info object in this program: compared and hashed
    // by address, since a type_index would hash and compare the mangled
    // names, reading hundreds of them at start-up.
    const std::type_info* type;
    Kind kind;
    // `element` is the parser's element; only the runtime calls these.
    std::function<std::any(const void* element)> read;
    std::function<void(JsonWriter&, const std::any&)> write;
  };

  // Entries added later replace earlier ones with the same name or type.
  void add(Entry entry);

  const Entry* forWireName(std::string_view wireName) const;
  const Entry* forType(const std::type_info* type) const;
  template <class T>
  const Entry* forType() const {
    return forType(&typeid(T));
  }
  bool hasBuilderFactory(const FullType& type) const;
  std::vector<std::string> wireNames(Kind kind) const;

  // Reads JSON text as the given type. Records, unions and enums come back as
  // std::shared_ptr<const T> or the enum value, collections as List/Map. A
  // top-level null reads as an empty std::any. Throws RecordError.
  std::any deserialize(std::string_view json, const FullType& type) const;
  std::any deserialize(const JsonValue& json, const FullType& type) const;
  std::string serialize(const std::any& value, const FullType& type) const;

  // The typed paths that the client uses.
  template <class R>
  std::shared_ptr<const R> read(std::string_view json) const {
    return R::fromJson(json);
  }
  template <class R>
  std::string write(const R& record) const {
    return record.toJson();
  }

 private:
  const Entry& entryFor(const FullType& type) const;

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::string, const Entry*> byName_;
  std::unordered_map<const std::type_info*, const Entry*> byType_;
};

// The registry, made once on first use. Both names reach the same object.
const Serializers& serializers();
const Serializers& standardSerializers();

}  // namespace ketrion_generated
