/*
 * Keeps a registry of codecs and uses it to turn JSON text into typed values and back. Each entry
 * pairs a read and a write function behind std::any, found by wire name or by C++ type. Reading
 * and writing look the entry up by the full type's name first, then hand it a parsed element or a
 * writer. The plain value codecs are registered at the end and must be added before their types
 * are used.
 */
#include "serializers.h"

#include "date.h"
#include "dom_read.h"
#include "errors.h"

namespace ketrion_generated {

bool FullType::isCollection() const {
  return name_.starts_with("List<") || name_.starts_with("Map<");
}

void Serializers::add(Entry entry) {
  // Each entry has its own heap allocation because both maps keep raw pointers to it, which must
  // survive growth of entries_. Adding a name again redirects the lookup, while the earlier entry
  // stays owned and its pointers valid.
  auto owned = std::make_unique<Entry>(std::move(entry));
  byName_[owned->wireName] = owned.get();
  // Collections are found by name only, so forType never returns one.
  if (owned->kind != Kind::Collection) byType_.insert_or_assign(owned->type, owned.get());
  entries_.push_back(std::move(owned));
}

// A collection's name gives nullptr here, just like an unknown one; hasBuilderFactory is the query
// for those.
const Serializers::Entry* Serializers::forWireName(std::string_view wireName) const {
  auto it = byName_.find(std::string(wireName));
  return it == byName_.end() || it->second->kind == Kind::Collection ? nullptr : it->second;
}

const Serializers::Entry* Serializers::forType(const std::type_info* type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

bool Serializers::hasBuilderFactory(const FullType& type) const {
  auto it = byName_.find(type.name());
  return it != byName_.end() && it->second->kind == Kind::Collection;
}

std::vector<std::string> Serializers::wireNames(Kind kind) const {
  std::vector<std::string> out;
  for (auto& [name, entry] : byName_)
    if (entry->kind == kind) out.push_back(name);
  return out;
}

// Finds collections too, unlike forWireName, and throws instead of returning null.
const Serializers::Entry& Serializers::entryFor(const FullType& type) const {
  auto it = byName_.find(type.name());
  if (it == byName_.end()) {
    throw RecordError(type.isCollection() ? "No builder factory for '" + type.name() + "'"
                                          : "No serializer for '" + type.name() + "'");
  }
  return *it->second;
}

std::any Serializers::deserialize(std::string_view json, const FullType& type) const {
  // The lookup precedes parsing, so an unknown type is reported even when the JSON is malformed.
  const Entry& entry = entryFor(type);
  dom::Document doc(json);
  dom::Element root = doc.root();
  // A JSON null at the top gives an empty any without calling the codec, so callers must test for
  // a value before casting.
  if (root.is_null()) return {};
  return entry.read(&root);
}

std::any Serializers::deserialize(const JsonValue& json, const FullType& type) const {
  // The temporary string lives until the inner call has returned, so the view stays valid
  // throughout the parse.
  return deserialize(std::string_view(json.toJson()), type);
}

std::string Serializers::serialize(const std::any& value, const FullType& type) const {
  const Entry& entry = entryFor(type);
  JsonWriter w;
  entry.write(w, value);
  return w.take();
}

namespace registry_detail {

// The plain values: scalars, raw JSON, the date and the date-time.
void addValueCodecs(Serializers& s) {
  // The unnamed pointer argument only lets T be deduced and is never read. The codecs take a const
  // void*, which must be the dom::Element that deserialize passes. any_cast needs the exact type
  // and throws std::bad_any_cast for another type or an empty any.
  auto scalar = [&s]<class T>(std::string name, const std::type_info* type, T*) {
    s.add({name, type, Serializers::Kind::Value,
           [](const void* e) -> std::any {
             return dom::read<T>(*static_cast<const dom::Element*>(e));
           },
           [](JsonWriter& w, const std::any& v) { values::json(w, std::any_cast<const T&>(v)); }});
  };
  scalar("String", &typeid(std::string), static_cast<std::string*>(nullptr));
  // The any must hold an int64_t; one holding a plain int fails the cast.
  scalar("int", &typeid(int64_t), static_cast<int64_t*>(nullptr));
  scalar("bool", &typeid(bool), static_cast<bool*>(nullptr));
  scalar("JsonValue", &typeid(JsonValue), static_cast<JsonValue*>(nullptr));
  // Dates and date-times pass through a JsonValue in both directions, since their serializers work
  // on that and not on the parser's elements.
  s.add({std::string(DateSerializer::kWireName), &typeid(Date), Serializers::Kind::Value,
         [](const void* e) -> std::any {
           return DateSerializer::deserialize(
               dom::toJsonValue(*static_cast<const dom::Element*>(e)));
         },
         [](JsonWriter& w, const std::any& v) {
           DateSerializer::serialize(std::any_cast<const Date&>(v)).write(w);
         }});
  s.add({std::string(DateTimeSerializer::kWireName), &typeid(DateTime), Serializers::Kind::Value,
         [](const void* e) -> std::any {
           return DateTimeSerializer::deserialize(
               dom::toJsonValue(*static_cast<const dom::Element*>(e)));
         },
         [](JsonWriter& w, const std::any& v) {
           DateTimeSerializer::serialize(std::any_cast<const DateTime&>(v)).write(w);
         }});
}

}  // namespace registry_detail
}  // namespace ketrion_generated
