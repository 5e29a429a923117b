#pragma once
// The home tabs of both editions: entries, configurations, their stored
// JSON form and the default entries. One template serves both editions; the
// edition traits give the type names, the default entries and the icon keys.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace plovix {

class TwitterListData;

enum class HomeTabEntryType { defaultType, list };

QString toString(HomeTabEntryType type);

// The stored text cannot be read as a home tab configuration.
class HomeTabFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first code point of a text (a surrogate pair is never cut in half);
// empty for an empty text.
QString firstCodePoint(const QString& text);

template <class Edition>
class BasicHomeTabEntry {
 public:
  QString id;
  std::optional<HomeTabEntryType> type;
  std::optional<QString> icon;
  QString name;
  bool visible = true;

  // A default entry must carry one of the edition's default ids.
  bool valid() const {
    if (type != HomeTabEntryType::defaultType) return true;
    for (const auto& d : Edition::defaultEntries())
      if (d.id == id) return true;
    return false;
  }
  bool removable() const { return type != HomeTabEntryType::defaultType; }

  bool operator==(const BasicHomeTabEntry&) const = default;
  QString toString() const;
};

template <class Edition>
class BasicHomeTabConfiguration {
 public:
  using Entry = BasicHomeTabEntry<Edition>;
  static constexpr int kMaxLists = 10;

  QList<Entry> entries;

  QList<Entry> defaultEntries() const { return ofType(HomeTabEntryType::defaultType); }
  QList<Entry> listEntries() const { return ofType(HomeTabEntryType::list); }
  QList<Entry> visibleEntries() const {
    QList<Entry> out;
    for (const Entry& e : entries)
      if (e.visible) out << e;
    return out;
  }
  bool canAddMoreLists() const { return listEntries().size() < kMaxLists; }

  static BasicHomeTabConfiguration defaultConfiguration() { return {Edition::defaultEntries()}; }

  bool operator==(const BasicHomeTabConfiguration&) const = default;
  QString toString() const;

  // {"entries": [...]} with each entry's keys in field order.
  std::string toJson() const;
  // Throws HomeTabFormatError for text that breaks the JSON rules.
  static BasicHomeTabConfiguration fromJson(const QString& text);

 private:
  QList<Entry> ofType(HomeTabEntryType type) const {
    QList<Entry> out;
    for (const Entry& e : entries)
      if (e.type == type) out << e;
    return out;
  }
};

struct MainHomeTabs {
  static constexpr const char* kEntryName = "HomeTabEntry";
  static constexpr const char* kConfigurationName = "HomeTabConfiguration";
  static constexpr const char* kStoreKey = "homeTabConfiguration";
  // Named in the language of the current catalogue.
  static QList<BasicHomeTabEntry<MainHomeTabs>> defaultEntries();
  // The 47 icon keys, in table order.
  static const QStringList& iconKeys();
};

struct ZulHomeTabs {
  static constexpr const char* kEntryName = "HomeTabEntryZul";
  static constexpr const char* kConfigurationName = "HomeTabConfigurationZul";
  static constexpr const char* kStoreKey = "HomeTabConfigurationZul";
  static const QList<BasicHomeTabEntry<ZulHomeTabs>>& defaultEntries();
  // The 50 icon keys, in table order.
  static const QStringList& iconKeys();
};

using HomeTabEntryTypeZul = HomeTabEntryType;
using HomeTabEntry = BasicHomeTabEntry<MainHomeTabs>;
using HomeTabConfiguration = BasicHomeTabConfiguration<MainHomeTabs>;
using HomeTabEntryZul = BasicHomeTabEntry<ZulHomeTabs>;
using HomeTabConfigurationZul = BasicHomeTabConfiguration<ZulHomeTabs>;

extern template class BasicHomeTabEntry<MainHomeTabs>;
extern template class BasicHomeTabEntry<ZulHomeTabs>;
extern template class BasicHomeTabConfiguration<MainHomeTabs>;
extern template class BasicHomeTabConfiguration<ZulHomeTabs>;

}  // namespace plovix
