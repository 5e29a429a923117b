// The message catalogue: locale forms, loading, look-up with fallbacks,
// argument messages and the completeness of the six tables.
#include "qel/l10n/l10n.h"

#include "qel/l10n/compact_number.h"
#include "qel/l10n/message_layer.h"
#include "qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qel;

namespace {
// Exercises message look-up from locale name to displayed text. A load sets the process-wide
// default locale, makes the current catalogue and registers a table if one fits; messages then
// come from that table or fall back to English. Because this state is shared, tests that load use
// a fixture that resets it, while those on names, tables and numbers do without. Later tests walk
// all tables for completeness and compare compact number formatting across locales.
Locale loc(const char* language, std::optional<QString> country = std::nullopt) {
  return Locale{QString::fromLatin1(language), std::nullopt, std::move(country)};
}

// Resets on both sides of each test: before, so that a load made elsewhere cannot leak in, and
// after, so that tests without this fixture find the initial state.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override { resetLocalisationForTesting(); }
  void TearDown() override { resetLocalisationForTesting(); }
};
}  // namespace

TEST(LocaleNames, CanonicalAndShortForms) {
  struct Case {
    const char* name;
    const char* canonical;
    const char* shortForm;
  };
  // Canonical form turns a hyphen into an underscore and raises a short region ("zh-cn" to
  // "zh_CN"), but leaves a bare "EN" as typed; only the short form lowers it. A name with no
  // separator and too long for a language code comes back whole.
  const Case cases[] = {
      {"de", "de", "de"},       {"de_DE", "de_DE", "de"},
      {"zh-cn", "zh_CN", "zh"}, {"zh_Hans_CN", "zh_Hans_CN", "zh"},
      {"en_US", "en_US", "en"}, {"fil_ph", "fil_PH", "fil"},
      {"EN", "EN", "en"},       {"abcdef", "abcdef", "abcdef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(intl::canonicalizedLocale(QString::fromLatin1(c.name)),
              QString::fromLatin1(c.canonical))
        << c.name;
    EXPECT_EQ(intl::shortLocale(QString::fromLatin1(c.name)), QString::fromLatin1(c.shortForm))
        << c.name;
  }
}

TEST(AppLocalizationDelegate, SupportsByLanguageOnly) {
  const AppLocalizationDelegate d;
  EXPECT_TRUE(d.isSupported(loc("de", QStringLiteral("DE"))));
  // Support looks at the language alone, so zh_TW is accepted although only zh_CN has a table;
  // loading it then shows English.
  EXPECT_TRUE(d.isSupported(loc("zh", QStringLiteral("TW"))));
  EXPECT_TRUE(d.isSupported(loc("ar")));
  EXPECT_FALSE(d.isSupported(loc("fr")));
  EXPECT_FALSE(d.shouldReload(d));
  QStringList names;
  for (const auto& l : AppLocalizationDelegate::supportedLocales()) names << l.toString();
  EXPECT_EQ(names, (QStringList{"en", "ar", "de", "ja", "th", "zh_CN"}));
}

// Messages must be usable before the first load. The current catalogue answers from its English
// texts, while the shared pointer stays null and the registry still holds its placeholder.
TEST_F(Catalogue, AnswersInEnglishBeforeAnyLoad) {
  EXPECT_EQ(S::current().cancel(), QStringLiteral("Cancel"));
  EXPECT_EQ(S::current().followersTitle(QStringLiteral("12")), QStringLiteral("12 followers"));
  EXPECT_EQ(S::currentShared(), nullptr);
  EXPECT_TRUE(intl::registryIsPlaceholder());
  EXPECT_EQ(intl::defaultLocale(), QStringLiteral("en_US"));
}

TEST_F(Catalogue, LoadsByLocaleForms) {
  struct Case {
    Locale locale;
    const char* defaultLocale;
    const char* cancel;
  };
  // The rows share one process state with no reset between them. So zh_TW right after zh_CN also
  // proves that a failed look-up does not keep showing the previous language. The default locale
  // follows the request, not the table found: de_DE stays de_DE although the table is "de".
  const Case cases[] = {
      {loc("de", QStringLiteral("DE")), "de_DE", "Abbrechen"},  // language-only form
      {loc("zh", QStringLiteral("CN")), "zh_CN", "取消"},       // exact
      {loc("zh", QStringLiteral("TW")), "zh_TW", "Cancel"},     // no table: English
      {loc("en", QString()), "en", "Cancel"},                   // empty region
      {loc("fr"), "fr", "Cancel"},
      {loc("ja"), "ja", "キャンセル"},
      {loc("ar", QStringLiteral("EG")), "ar_EG", "إلغاء"},
  };
  for (const auto& c : cases) {
    const auto s = S::load(c.locale);
    ASSERT_TRUE(s);
    // Compares pointers: the catalogue returned must be the very one made current, not an equal
    // copy.
    EXPECT_EQ(S::currentShared(), s);
    EXPECT_EQ(intl::defaultLocale(), QString::fromUtf8(c.defaultLocale));
    EXPECT_EQ(s->cancel(), QString::fromUtf8(c.cancel)) << c.defaultLocale;
  }
}

TEST_F(Catalogue, InitializeMessagesReportsWhetherATableExists) {
  EXPECT_FALSE(initializeMessages(QStringLiteral("fr")));
  EXPECT_TRUE(intl::registryIsPlaceholder());  // nothing happened
  EXPECT_TRUE(initializeMessages(QStringLiteral("de_DE")));
  EXPECT_FALSE(intl::registryIsPlaceholder());
  // Both "de_DE" and "de" resolve to the same table, so the second call succeeds without adding a
  // name to the registry.
  EXPECT_TRUE(initializeMessages(QStringLiteral("de")));
  EXPECT_EQ(intl::registeredNames(), QStringList{QStringLiteral("de")});
}

TEST_F(Catalogue, SecondLoadMakesANewCatalogueButKeepsTheTable) {
  const auto first = S::load(loc("th"));
  const MessageLookup* table = MessageLookup::findExact(QStringLiteral("th"));
  const QStringList names = intl::registeredNames();
  const auto second = S::load(loc("th"));
  // The first catalogue is still held here, so the second cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(first, second);
  EXPECT_EQ(MessageLookup::findExact(QStringLiteral("th")), table);
  EXPECT_EQ(intl::registeredNames(), names);
  EXPECT_EQ(second->cancel(), QStringLiteral("ยกเลิก"));
}

// Tables registered earlier stay registered, yet an unknown language must not pick one of them up.
// Returning to German afterwards shows that the fallback did no lasting harm.
TEST_F(Catalogue, UnknownLanguageAfterKnownOnesGivesEnglish) {
  S::load(loc("de"));
  S::load(loc("ja"));
  const auto s = S::load(loc("fr"));
  EXPECT_EQ(s->blocked(), QStringLiteral("Blocked"));
  EXPECT_EQ(S::load(loc("de"))->blocked(), QStringLiteral("Blockiert"));
}

TEST_F(Catalogue, ArgumentMessagesPlaceTheArgument) {
  struct Case {
    const char* locale;
    // A pointer to member lets one table drive different messages; each must take a single string
    // and be const.
    QString (S::*message)(const QString&) const;
    const char* expected;
  };
  const Case cases[] = {
      {"en", &S::countBookMarks, "Bookmark Count: 7"},
      {"ja", &S::countBookMarks, "ブックマーク数: 7 個"},
      {"th", &S::followersTitle, "ผู้ติดตาม 7 คน"},
      {"zh_CN", &S::followingTitle, "7 位关注"},
      {"ja", &S::uploadingImgIndex, "7番目の画像をアップロード中"},
      {"th", &S::uploadingImgIndex, "กำลังอัปโหลดรูปภาพที่ 7"},
      {"ar", &S::uploadingImgIndex, "جارٍ تحميل الصورة 7"},
      {"zh_CN", &S::videoDownloadToPhoto,
       "2分钟以上的视频将保存在相册中，而超过2分钟的视频将下载到7"},
      {"en", &S::videoDownloadToPhoto,
       "Videos  than 2 minutes will be saved in the album, while videos longer than 2 minutes "
       "will be downloaded to the 7."},
  };
  for (const auto& c : cases) {
    // "zh_CN" splits into language and region; a name without an underscore must give no region at
    // all, rather than an empty one.
    const QStringList parts = QString::fromLatin1(c.locale).split(u'_');
    const auto s = S::load(
        Locale{parts[0], std::nullopt, parts.size() > 1 ? std::optional(parts[1]) : std::nullopt});
    // The member pointer is applied to the raw pointer, since standard smart pointers offer no
    // such operator.
    EXPECT_EQ((s.get()->*c.message)(QStringLiteral("7")), QString::fromUtf8(c.expected))
        << c.locale;
  }
}

// A run of the other direction placed into a message is isolated, so it
// keeps its own order and leaves the message's in place; a number, or a run
// of the message's own direction, is placed as it is.
TEST_F(Catalogue, ArgumentsOfTheOtherDirectionAreIsolated) {
  // Unicode's first-strong isolate and its closing mark; text between them is ordered by its own
  // first strong letter and does not disturb its surroundings.
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
  // Arabic-script letters written as UTF-8 bytes, which keeps the source line itself free of
  // right-to-left reordering.
  const QString name = QString::fromUtf8("\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9");
  struct Case {
    const char* locale;
    QString argument;
    QString expected;
  } cases[] = {
      {"ar", QStringLiteral("1.2K"),
       fsi + "1.2K" + pdi +
           QString::fromUtf8(" \xd9\x85\xd8\xaa\xd8\xa7\xd8\xa8\xd8\xb9\xd9\x8a\xd9\x86")},
      {"ar", QStringLiteral("1,234"),
       QString::fromUtf8("1,234 \xd9\x85\xd8\xaa\xd8\xa7\xd8\xa8\xd8\xb9\xd9\x8a\xd9\x86")},
      {"en", name, fsi + name + pdi + " followers"},
      {"en", QStringLiteral("1.2K"), QStringLiteral("1.2K followers")},
  };
  // The letter K makes "1.2K" a left-to-right run, so Arabic isolates it; "1,234" has no letter
  // and goes in bare. In English it is the Arabic name that needs the marks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const auto s = S::load(loc(c.locale));
    EXPECT_EQ(s->followersTitle(c.argument), c.expected);
  }
  EXPECT_EQ(isolatedIn(QStringLiteral("abc"), Qt::RightToLeft), fsi + "abc" + pdi);
  EXPECT_EQ(isolatedIn(name, Qt::RightToLeft), name);
  // Empty text must stay empty, with no pair of invisible marks around nothing.
  EXPECT_EQ(isolatedIn(QString(), Qt::LeftToRight), QString());
}

TEST_F(Catalogue, DistinctKeysWithTheSameEnglishText) {
  // Both messages read alike in English, so a look-up keyed by the English text would merge them.
  // German and Japanese translate them differently, which shows that the key is what counts.
  EXPECT_EQ(S::current().blockEd(), S::current().blocked());
  const auto de = S::load(loc("de"));
  EXPECT_EQ(de->blockEd(), QStringLiteral("Gesperrt"));
  EXPECT_EQ(de->blocked(), QStringLiteral("Blockiert"));
  const auto ja = S::load(loc("ja"));
  EXPECT_EQ(ja->blockEd(), QStringLiteral("ブロックされました"));
  EXPECT_EQ(ja->blocked(), QStringLiteral("ブロック済み"));
}

TEST(CatalogueTables, EveryKeyInEveryLanguage) {
  const MessageLookup* en = MessageLookup::findExact(QStringLiteral("en"));
  ASSERT_TRUE(en);
  const QStringList keys = en->keys();
  // Pins the number of messages; adding or removing one means changing this figure along with all
  // the tables.
  EXPECT_EQ(keys.size(), 90);
  // German keeps the English text where the product uses it as a name.
  const QStringList germanAsEnglish{"auroraRenderingEngine", "downloadManager", "follower", "tweet",
                                    "tweets"};
  // Four or more Latin letters in a row count as an untranslated word, so the one-letter argument
  // "X" used below cannot trigger it.
  const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{4,}"));
  for (const QString& name : MessageLookup::localeNames()) {
    const MessageLookup* table = MessageLookup::findExact(name);
    ASSERT_TRUE(table) << name.toStdString();
    EXPECT_EQ(table->localeName(), name);
    // Lists compare element by element, so the tables must agree on the order of their keys as
    // well as on the keys.
    EXPECT_EQ(table->keys(), keys) << name.toStdString();
    if (name == QStringLiteral("en")) continue;
    for (const QString& key : keys) {
      EXPECT_EQ(table->hasArgument(key), en->hasArgument(key));
      const QString text = *table->lookup(key, {QStringLiteral("X")});
      const QString english = *en->lookup(key, {QStringLiteral("X")});
      // The exception works both ways: a listed key must equal the English, so translating one of
      // them later means taking it off the list.
      if (name == QStringLiteral("de") && germanAsEnglish.contains(key)) {
        EXPECT_EQ(text, english) << key.toStdString();
        continue;
      }
      EXPECT_NE(text, english) << name.toStdString() << " " << key.toStdString();
      // German is left out because its own words are in Latin letters.
      if (name != QStringLiteral("de")) {
        // Non-Latin scripts: only names such as Twitter, GIF or macOS
        // may stay in Latin letters.
        QString rest = text;
        rest.remove(QRegularExpression(QStringLiteral("Twitter|GIF|macOS")));
        EXPECT_FALSE(rest.contains(latinWord)) << name.toStdString() << " " << key.toStdString();
      }
    }
  }
  // An exact look-up does not widen: "zh" finds nothing although "zh_CN" exists.
  EXPECT_EQ(MessageLookup::findExact(QStringLiteral("zh")), nullptr);
}

TEST(CompactNumbers, FollowTheLocale) {
  EXPECT_EQ(formatCompact(1234, QStringLiteral("en")), QStringLiteral("1.2K"));
  EXPECT_EQ(formatCompact(999, QStringLiteral("en")), QStringLiteral("999"));
  // Japanese groups by ten thousands, so 15000 is 1.5 of that unit rather than 15 thousands.
  EXPECT_EQ(formatCompact(15000, QStringLiteral("ja")), QStringLiteral("1.5万"));
}

// The kept formatter says what a single call says, called many times (ICU
// switches to a compiled formatter after a few), and follows the default
// locale when it changes.
TEST(CompactNumbers, AKeptFormatSaysWhatASingleCallSays) {
  // This test changes the process-wide default locale without the resetting fixture, so it saves
  // the value and puts it back at the end.
  const QString before = intl::defaultLocale();
  const CompactNumberFormat japanese(QStringLiteral("ja"));
  const CompactNumberFormat byDefault;
  // Coming back to English after Arabic catches a kept formatter that does not notice the change
  // of default. The Japanese one was given its locale and must ignore all three changes.
  for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("en")}) {
    intl::setDefaultLocale(locale);
    for (int round = 0; round < 3; ++round)
      for (const std::int64_t n : {0LL, 7LL, 999LL, 1234LL, 15000LL, 987654321LL, -4200LL}) {
        EXPECT_EQ(byDefault(n), formatCompact(n, locale)) << locale.toStdString() << " " << n;
        EXPECT_EQ(japanese(n), formatCompact(n, QStringLiteral("ja"))) << n;
      }
  }
  intl::setDefaultLocale(before);
}
