/*
 * Loads the app's languages and keeps bidirectional text in order. S::load() turns a locale into a
 * canonical name, has initializeMessages() register a matching table with the message layer, makes
 * the name the default locale and replaces the current catalogue. The message layer calls back
 * into findGeneratedMessagesFor() for the table and later into lookup() for each text. Tables are
 * built on demand and never freed before exit, which lets the message layer hold plain pointers to
 * them.
 */
#include "qel/l10n/l10n.h"

#include "qel/l10n/message_layer.h"

#include <QLocale>

#include <array>

namespace qel {

Locale Locale::fromQLocale(const QLocale& locale) {
  const QStringList parts = locale.name().split(u'_');
  Locale l;
  l.languageCode = parts.value(0);
  if (locale.script() != QLocale::AnyScript && locale.name().count(u'_') > 1)
    l.scriptCode = QLocale::scriptToCode(locale.script());
  if (parts.size() > 1) l.countryCode = parts.last();
  return l;
}

QString Locale::normalizedLanguageCode() const {
  static const QHash<QString, QString> deprecated{
      {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
      {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
      {QStringLiteral("mo"), QStringLiteral("ro")},
  };
  // A code that is not in the map comes back unchanged, so "de" stays "de".
  return deprecated.value(languageCode, languageCode);
}

QString Locale::toString() const {
  QString s = languageCode;
  if (scriptCode) s += u'_' + *scriptCode;
  if (countryCode) s += u'_' + *countryCode;
  return s;
}

// The index must lie within the tables; it is not checked here.
MessageLookup::MessageLookup(int tableIndex) {
  const auto& table = l10n_data::tables[tableIndex];
  localeName_ = QString::fromLatin1(table.localeName);
  messages_.reserve(table.count);
  for (int i = 0; i < table.count; ++i) {
    const auto& e = table.entries[i];
    Entry entry{QString::fromUtf8(e.before), std::nullopt};
    // A null second part marks a fixed text; an empty one still marks an argument, standing at the
    // end.
    if (e.after) entry.after = QString::fromUtf8(e.after);
    messages_.insert(QString::fromLatin1(e.key), entry);
  }
}

std::optional<QString> MessageLookup::lookup(const QString& key, const QStringList& args) const {
  const auto it = messages_.constFind(key);
  if (it == messages_.cend()) return std::nullopt;
  if (!it->after) return it->before;
  // Direction is judged from the fixed parts alone, so the argument cannot change it; a message
  // without letters counts as left-to-right.
  const Qt::LayoutDirection around =
      textDirectionOf(it->before + *it->after).value_or(Qt::LeftToRight);
  // A missing argument becomes empty text, and arguments after the first are ignored.
  return it->before + isolatedIn(args.value(0), around) + *it->after;
}

QStringList MessageLookup::keys() const {
  QStringList k = messages_.keys();
  // The hash has no stable order, so the keys are sorted.
  k.sort();
  return k;
}

bool MessageLookup::hasArgument(const QString& key) const {
  const auto it = messages_.constFind(key);
  return it != messages_.cend() && it->after.has_value();
}

const MessageLookup* MessageLookup::findExact(const QString& localeName) {
  // Each table is built on first use and lives for the process.
  static std::array<std::unique_ptr<MessageLookup>, l10n_data::tableCount> built;
  for (int i = 0; i < l10n_data::tableCount; ++i) {
    // The match is exact: "de_DE" does not find "de". Trying shorter forms is the work of
    // verifiedLocale().
    if (localeName == QLatin1String(l10n_data::tables[i].localeName)) {
      if (!built[static_cast<std::size_t>(i)])
        built[static_cast<std::size_t>(i)].reset(new MessageLookup(i));
      return built[static_cast<std::size_t>(i)].get();
    }
  }
  return nullptr;
}

QStringList MessageLookup::localeNames() {
  QStringList names;
  for (const auto& t : l10n_data::tables) names << QString::fromLatin1(t.localeName);
  return names;
}

namespace {
bool messagesExistFor(const QString& name) {
  // A table that throws while it is built counts as absent.
  try {
    return MessageLookup::findExact(name) != nullptr;
  } catch (...) {
    return false;
  }
}

const MessageLookup* findGeneratedMessagesFor(const QString& name) {
  const auto accepted = intl::verifiedLocale(name, messagesExistFor);
  return accepted ? MessageLookup::findExact(*accepted) : nullptr;
}

std::shared_ptr<const S>& currentCatalogue() {
  static std::shared_ptr<const S> current;
  return current;
}
}  // namespace

bool initializeMessages(const QString& localeName) {
  const QStringList names = MessageLookup::localeNames();
  // Checks names without building a table: "de_DE" has none of its own, so "de" is accepted.
  const auto accepted =
      intl::verifiedLocale(localeName, [&](const QString& form) { return names.contains(form); });
  if (!accepted) return false;
  // While the placeholder is in force message() answers in English, whatever tables are
  // registered.
  intl::ensureRegistry();
  intl::addLocale(*accepted, findGeneratedMessagesFor);
  return true;
}

std::shared_ptr<const S> S::load(const Locale& locale) {
  // A country code that is present but empty would make toString() end in "_", as in "de_", so the
  // language stands alone.
  const QString name = (locale.countryCode && locale.countryCode->isEmpty()) ? locale.languageCode
                                                                             : locale.toString();
  const QString localeName = intl::canonicalizedLocale(name);
  // The result is not needed: with no table, as for "fr_FR", texts stay English while number
  // formats still follow the default locale set next.
  initializeMessages(localeName);
  intl::setDefaultLocale(localeName);
  currentCatalogue() = std::make_shared<const S>();
  return currentCatalogue();
}

// The reference may end with the next load, which replaces the catalogue; a caller that needs it
// longer can hold currentShared().
const S& S::current() {
  // Before the first load the message layer answers in English.
  static const S english;
  const auto& c = currentCatalogue();
  return c ? *c : english;
}

QString ltrIsolate(const QString& text) {
  if (text.isEmpty()) return text;
  return QChar(0x2066) + text + QChar(0x2069);
}

// Counts open isolates and skips the letters inside them, so an embedded name does not decide the
// direction. "5 days" is left-to-right by its "d", since digits are not strong.
std::optional<Qt::LayoutDirection> textDirectionOf(QStringView text) {
  int isolates = 0;
  // Whole code points, because a letter outside the basic plane takes two UTF-16 units.
  for (const char32_t c : text.toUcs4()) {
    switch (QChar::direction(c)) {
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
        ++isolates;
        break;
      case QChar::DirPDI:
        // A closing mark without an opener is ignored; going below zero would hide the letters
        // after it.
        if (isolates > 0) --isolates;
        break;
      case QChar::DirL:
        if (isolates == 0) return Qt::LeftToRight;
        break;
      case QChar::DirR:
      case QChar::DirAL:
        if (isolates == 0) return Qt::RightToLeft;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

// For right-to-left surroundings "abc" is wrapped, while "5" has no strong letter and is returned
// unchanged.
QString isolatedIn(const QString& run, Qt::LayoutDirection around) {
  bool other = false;
  for (const char32_t c : run.toUcs4()) {
    const QChar::Direction d = QChar::direction(c);
    const bool rtl = d == QChar::DirR || d == QChar::DirAL;
    if ((d == QChar::DirL && around == Qt::RightToLeft) || (rtl && around == Qt::LeftToRight)) {
      other = true;
      break;
    }
  }
  if (!other) return run;
  return QChar(0x2068) + run + QChar(0x2069);
}

// Clears both the message layer and the catalogue; tables already built stay and are used again.
void resetLocalisationForTesting() {
  intl::resetForTesting();
  currentCatalogue().reset();
}

// Null before the first load, unlike current(), which then falls back to English.
std::shared_ptr<const S> S::currentShared() { return currentCatalogue(); }

QList<Locale> AppLocalizationDelegate::supportedLocales() {
  return {
      Locale{QStringLiteral("en"), std::nullopt, std::nullopt},
      Locale{QStringLiteral("ar"), std::nullopt, std::nullopt},
      Locale{QStringLiteral("de"), std::nullopt, std::nullopt},
      Locale{QStringLiteral("ja"), std::nullopt, std::nullopt},
      Locale{QStringLiteral("th"), std::nullopt, std::nullopt},
      Locale{QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")},
  };
}

// Compares languages alone, after replacing deprecated codes: script and region do not matter, so
// "zh_TW" passes through "zh".
bool AppLocalizationDelegate::isSupported(const Locale& locale) const {
  const QString language = locale.normalizedLanguageCode();
  for (const Locale& l : supportedLocales())
    if (l.normalizedLanguageCode() == language) return true;
  return false;
}

std::shared_ptr<const S> AppLocalizationDelegate::load(const Locale& locale) const {
  return S::load(locale);
}

}  // namespace qel
