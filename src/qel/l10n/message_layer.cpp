/*
 * Keeps the process-wide default locale and a map from locale names to message tables. message()
 * tries the default locale's full, canonical and language-only names in the map and remembers the
 * outcome until the locale changes or a table is added. It falls back to the caller's English text
 * at each step that finds nothing. The state has no lock.
 */
#include "qel/l10n/message_layer.h"

#include "qel/l10n/l10n.h"

#include <QHash>

namespace qel::intl {

namespace {
struct State {
  std::optional<QString> defaultLocale;
  bool placeholder = true;
  QHash<QString, const MessageLookup*> available;
  // The previous lookup's locale and what it found, which may be nothing.
  std::optional<QString> lastLocale;
  const MessageLookup* lastLookup = nullptr;
};

State& state() {
  static State s;
  return s;
}

int separatorIndex(const QString& name) {
  // The separator is looked for after a language code of two or three letters.
  for (int i : {2, 3})
    if (name.size() > i && (name[i] == u'-' || name[i] == u'_')) return i;
  return -1;
}
}  // namespace

QString canonicalizedLocale(const QString& name) {
  if (name.size() <= 4) return name;
  const int sep = separatorIndex(name);
  if (sep < 0) return name;
  const QString language = name.left(sep);
  QString rest = name.mid(sep + 1);
  // A rest under four characters is taken as a region and upper-cased; a longer one keeps its
  // case, so "zh-hans" becomes "zh_hans".
  if (rest.size() < 4) rest = rest.toUpper();
  return language + u'_' + rest;
}

QString shortLocale(const QString& name) {
  const int sep = separatorIndex(name);
  return (sep < 0 ? name : name.left(sep)).toLower();
}

std::optional<QString> verifiedLocale(const QString& name,
                                      const std::function<bool(const QString&)>& test) {
  // Goes from most to least specific: "de-at" is tried as "de-at", "de_AT" and then "de".
  for (const QString& form : {name, canonicalizedLocale(name), shortLocale(name)})
    if (test(form)) return form;
  return std::nullopt;
}

QString defaultLocale() { return state().defaultLocale.value_or(QStringLiteral("en_US")); }

void setDefaultLocale(const QString& name) { state().defaultLocale = name; }

void ensureRegistry() { state().placeholder = false; }

bool registryIsPlaceholder() { return state().placeholder; }

void addLocale(const QString& name, const Finder& finder) {
  State& s = state();
  // The first registration of a name stays, and the finder is not asked again.
  if (s.available.contains(name)) return;
  const QString canonical = canonicalizedLocale(name);
  if (const MessageLookup* found = finder(canonical)) {
    s.available.insert(name, found);
    s.available.insert(canonical, found);
    // A registration can answer a locale that found nothing before.
    s.lastLocale.reset();
  }
}

QStringList registeredNames() {
  QStringList names = state().available.keys();
  names.sort();
  return names;
}

QString message(const QString& english, const QString& key, const QStringList& args) {
  State& s = state();
  if (s.placeholder) return english;
  const QString locale = defaultLocale();
  // An unset last locale differs from every name, so the first call and the one after a
  // registration search anew.
  if (s.lastLocale != locale) {
    const auto accepted =
        verifiedLocale(locale, [&](const QString& form) { return s.available.contains(form); });
    s.lastLocale = locale;
    // With no accepted form the full name misses too, giving null, which is remembered so that
    // later calls skip the search.
    s.lastLookup = s.available.value(accepted.value_or(locale), nullptr);
  }
  if (!s.lastLookup) return english;
  return s.lastLookup->lookup(key, args).value_or(english);
}

void resetForTesting() { state() = State{}; }

}  // namespace qel::intl
