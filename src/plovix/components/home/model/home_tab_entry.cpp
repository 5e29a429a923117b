/*
 * Turns home tab configurations into stored JSON and back, and supplies each edition's default
 * tabs and icon keys. Reading is strict about structure: one bad entry rejects the whole text by
 * an exception, so a caller gets a complete configuration or none. Limits across entries, such as
 * the number of lists, are not checked here. The template members are defined in this file and
 * instantiated at its end for both editions.
 */
#include "plovix/components/home/model/home_tab_entry.h"

#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_writer.h"
#include "plovix/core/misc/text_limits.h"
#include "plovix/core/misc/value_record.h"
#include "qel/l10n/s.h"

namespace plovix {

using ketrion_generated::JsonValue;

// This is the form for printed text; the JSON uses the shorter names from typeName.
QString toString(HomeTabEntryType type) {
  return type == HomeTabEntryType::defaultType ? QStringLiteral("HomeTabEntryType.defaultType")
                                               : QStringLiteral("HomeTabEntryType.list");
}

QString firstCodePoint(const QString& text) {
  if (text.isEmpty()) return {};
  // QString counts UTF-16 units, so an emoji outside the basic plane takes two and "Ab" yields
  // one. A lone surrogate also counts as one unit, and the size test keeps text[1] in range.
  const int units =
      text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
  return text.left(units);
}

template <class Edition>
QString BasicHomeTabEntry<Edition>::toString() const {
  return value::TextForm(QString::fromLatin1(Edition::kEntryName))
      .add(u"id", id)
      .add(u"type", type)
      .add(u"icon", icon)
      .add(u"name", name)
      .add(u"visible", visible)
      .str();
}

template <class Edition>
QString BasicHomeTabConfiguration<Edition>::toString() const {
  return value::TextForm(QString::fromLatin1(Edition::kConfigurationName))
      .add(u"entries", entries)
      .str();
}

namespace {

// These spellings are the stored format. readType must accept the same ones, or saved tabs would
// no longer load.
const char* typeName(HomeTabEntryType t) {
  return t == HomeTabEntryType::defaultType ? "defaultType" : "list";
}

// Being noreturn, it lets readType end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& message) { throw HomeTabFormatError(message); }

// The key serves only to name the field in the error message.
QString stringOf(const JsonValue& v, const char* key) {
  if (v.kind() != JsonValue::Kind::String) fail(std::string("\"") + key + "\" is not a string");
  return QString::fromStdString(v.asString());
}

// A missing type and a null both give nullopt, while an unknown name is an error. An entry without
// a type counts as neither default nor list, passes valid() and can be removed.
std::optional<HomeTabEntryType> readType(const JsonValue* v) {
  if (!v || v->isNull()) return std::nullopt;
  if (v->kind() == JsonValue::Kind::String) {
    if (v->asString() == "defaultType") return HomeTabEntryType::defaultType;
    if (v->asString() == "list") return HomeTabEntryType::list;
    fail("`" + v->asString() + "` is not one of the supported values: defaultType, list");
  }
  fail("\"type\" is not a string");
}

}  // namespace

// Keys are written in a fixed order, so equal configurations give equal text.
template <class Edition>
std::string BasicHomeTabConfiguration<Edition>::toJson() const {
  ketrion_generated::JsonWriter w;
  w.beginObject();
  w.key("entries");
  w.beginArray();
  for (const Entry& e : entries) {
    w.beginObject();
    w.key("id");
    w.value(e.id.toStdString());
    w.key("type");
    // A missing type or icon is written as null rather than left out; fromJson reads null back as
    // missing.
    if (e.type)
      w.value(typeName(*e.type));
    else
      w.null();
    w.key("icon");
    if (e.icon)
      w.value(e.icon->toStdString());
    else
      w.null();
    w.key("name");
    w.value(e.name.toStdString());
    w.key("visible");
    w.value(e.visible);
    w.endObject();
  }
  w.endArray();
  w.endObject();
  return w.take();
}

// Only "entries" and each entry's "id" are required. The other fields may be absent or null and
// then keep the defaults of Entry, but a value of the wrong kind throws.
template <class Edition>
BasicHomeTabConfiguration<Edition> BasicHomeTabConfiguration<Edition>::fromJson(
    const QString& text) {
  const JsonValue root = ketrion_generated::parseJson(text.toStdString());
  if (root.kind() != JsonValue::Kind::Object) fail("the configuration is not an object");
  const JsonValue* list = root.find("entries");
  if (!list || list->kind() != JsonValue::Kind::Array) fail("\"entries\" is not an array");
  BasicHomeTabConfiguration config;
  for (const JsonValue& item : list->items()) {
    if (item.kind() != JsonValue::Kind::Object) fail("an entry is not an object");
    Entry e;
    const JsonValue* id = item.find("id");
    if (!id) fail("an entry has no \"id\"");
    e.id = stringOf(*id, "id");
    e.type = readType(item.find("type"));
    if (const JsonValue* icon = item.find("icon"); icon && !icon->isNull())
      e.icon = stringOf(*icon, "icon");
    // An overlong name is no reason to reject the tabs; it goes through the length limit instead.
    if (const JsonValue* name = item.find("name"); name && !name->isNull())
      e.name = limitLength(stringOf(*name, "name"), kMaxStoredNameLength);
    // Without a value the entry stays visible, as the field starts out true. Only a JSON boolean
    // is taken: 1 or "true" fails.
    if (const JsonValue* visible = item.find("visible"); visible && !visible->isNull()) {
      if (visible->kind() != JsonValue::Kind::Bool) fail("\"visible\" is not a boolean");
      e.visible = visible->asBool();
    }
    config.entries << e;
  }
  return config;
}

namespace {

// The braces fill the fields by position: id, type, icon, name, visible. Reordering the fields of
// BasicHomeTabEntry means changing this line too.
template <class Entry>
Entry defaultEntry(const char* id, const char* icon, QString name) {
  return Entry{QString::fromLatin1(id), HomeTabEntryType::defaultType, QString::fromLatin1(icon),
               std::move(name), true};
}

}  // namespace

// Built anew at each call, because the names depend on the current language; a static list would
// keep the first one. The ids must stay stable, since valid() compares stored default entries with
// them.
QList<HomeTabEntry> MainHomeTabs::defaultEntries() {
  const qel::S& s = qel::S::current();
  return {defaultEntry<HomeTabEntry>("home", "home", s.foryou()),
          defaultEntry<HomeTabEntry>("following", "following", s.following())};
}

// The order matters to other code: addList skips the first two keys when it picks an icon, and the
// other edition's table drops the first.
const QStringList& MainHomeTabs::iconKeys() {
  static const QStringList keys{"home",
                                "photo",
                                "at",
                                "following",
                                "search",
                                "suit_club",
                                "suit_diamond",
                                "suit_heart",
                                "suit_spade",
                                "cloud",
                                "drop",
                                "hurricane",
                                "moon",
                                "snow",
                                "sun_max",
                                "umbrella",
                                "wind",
                                "compass",
                                "exclamationmark",
                                "flag",
                                "flame",
                                "gift",
                                "hammer",
                                "hand_thumbsup",
                                "headphones",
                                "hourglass",
                                "lightbulb",
                                "mic",
                                "music_note",
                                "music_note_2",
                                "question",
                                "scissors",
                                "sparkles",
                                "waveform",
                                "zzz",
                                "money_dollar",
                                "money_euro",
                                "money_pound",
                                "money_rubl",
                                "money_yen",
                                "add",
                                "divide",
                                "minus",
                                "circle",
                                "hexagon",
                                "square",
                                "triangle"};
  return keys;
}

// These names are fixed text, not catalogue entries, so one static list can be shared and returned
// by reference.
const QList<HomeTabEntryZul>& ZulHomeTabs::defaultEntries() {
  static const QList<HomeTabEntryZul> entries{
      defaultEntry<HomeTabEntryZul>("bookmarks", "bookMarks", QStringLiteral("BookMarks")),
      defaultEntry<HomeTabEntryZul>("mytweets", "myTweets", QStringLiteral("MyTweets")),
      defaultEntry<HomeTabEntryZul>("myFavorites", "favorites", QStringLiteral("MyFavorites"))};
  return entries;
}

const QStringList& ZulHomeTabs::iconKeys() {
  static const QStringList keys = [] {
    QStringList k{QStringLiteral("home"), QStringLiteral("bookMarks"), QStringLiteral("myTweets"),
                  QStringLiteral("favorites")};
    // "home" already leads the list, so mid(1) leaves it out of the shared keys: 4 + 46 gives 50
    // without a second "home".
    k << MainHomeTabs::iconKeys().mid(1);
    return k;
  }();
  return keys;
}

// The header declares these instantiations extern, so other files link to the ones made here. They
// must follow the member definitions above, and a further edition needs its own pair.
template class BasicHomeTabEntry<MainHomeTabs>;
template class BasicHomeTabEntry<ZulHomeTabs>;
template class BasicHomeTabConfiguration<MainHomeTabs>;
template class BasicHomeTabConfiguration<ZulHomeTabs>;

}  // namespace plovix
