#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qel {
class MessageLookup;
}

// The process-wide message layer: the registry of per-language tables and
// the default locale that lookups and number formats follow.
namespace qel::intl {

// Names of up to four characters stay; "zh-cn" -> "zh_CN".
QString canonicalizedLocale(const QString& name);
// The language alone, lower-cased: "de_DE" -> "de".
QString shortLocale(const QString& name);
// The first of the name, its canonical form and its language-only form that
// `test` accepts, or nothing.
std::optional<QString> verifiedLocale(const QString& name,
                                      const std::function<bool(const QString&)>& test);

// "en_US" while unset.
QString defaultLocale();
void setDefaultLocale(const QString& name);

using Finder = std::function<const MessageLookup*(const QString& canonicalName)>;
// Replaces the English-only placeholder by the composite registry (once).
void ensureRegistry();
bool registryIsPlaceholder();
// Registers a name unless it is there already; the finder is asked for the
// canonical form, and a found table is stored under both forms.
void addLocale(const QString& name, const Finder& finder);
// The names the registry holds a table under.
QStringList registeredNames();

// The text of `key` in the default locale's table; `english` when there is
// no table or no entry.
QString message(const QString& english, const QString& key, const QStringList& args);

// Back to the state at process start (for tests).
void resetForTesting();

}  // namespace qel::intl
