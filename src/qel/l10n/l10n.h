#pragma once

#include "qel/l10n/locale.h"
#include "qel/l10n/s.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qel {

// One language's message table, built once on first use and kept.
class MessageLookup {
 public:
  [[nodiscard]] const QString& localeName() const { return localeName_; }
  // The entry for `key` applied to `args`; nothing when the table lacks it.
  [[nodiscard]] std::optional<QString> lookup(const QString& key, const QStringList& args) const;
  [[nodiscard]] QStringList keys() const;
  [[nodiscard]] bool hasArgument(const QString& key) const;

  // The table module of exactly this locale name ("ar", "de", "en", "ja",
  // "th", "zh_CN"), or nothing.
  static const MessageLookup* findExact(const QString& localeName);
  // Locale names that have a table, in table order.
  static QStringList localeNames();

 private:
  struct Entry {
    QString before;
    std::optional<QString> after;
  };
  explicit MessageLookup(int tableIndex);

  QString localeName_;
  QHash<QString, Entry> messages_;
};

// Registers the table of a locale name with the message layer: true when
// registered (or already there), false when no form of the name has a table.
bool initializeMessages(const QString& localeName);

// The catalogue's delegate for the app's localisation set-up.
class AppLocalizationDelegate {
 public:
  static QList<Locale> supportedLocales();
  [[nodiscard]] bool isSupported(const Locale& locale) const;
  [[nodiscard]] std::shared_ptr<const S> load(const Locale& locale) const;
  [[nodiscard]] bool shouldReload(const AppLocalizationDelegate&) const { return false; }
};

// A left-to-right run (a handle, a link, a number) shown inside a
// right-to-left paragraph keeps its order: it is wrapped in a left-to-right
// isolate. Empty text stays empty.
QString ltrIsolate(const QString& text);

// The direction of a text's first strong letter outside its isolates;
// nothing for a text without one (digits and signs only).
std::optional<Qt::LayoutDirection> textDirectionOf(QStringView text);

// `run` joined into a text of direction `around`: when it holds a letter
// of the other direction it is wrapped in a first-strong isolate, so it
// keeps its own order and does not move what lies beside it ("1 day ago"
// in Arabic keeps its number in front).
QString isolatedIn(const QString& run, Qt::LayoutDirection around);

// No catalogue and an English-only message layer again, as at process start
// (for tests).
void resetLocalisationForTesting();

}  // namespace qel
