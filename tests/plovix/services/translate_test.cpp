/*
 * Drives two translation calls, and the stored setting that picks between them, against a local
 * scripted server, then checks the language table and locale mapping with no server at all. A test
 * scripts the reply for a path first, runs the task to its end, and compares either the result or
 * the request the server recorded. The client takes its time from a virtual clock, so a time limit
 * is reached by advancing that clock rather than by waiting. Server, client and clock belong to
 * the fixture, so one test's requests do not count in another's.
 */
#include "fake_server.h"
#include "platform/async/run_task.h"
#include "platform/state/container.h"
#include "plovix/api/translate/translate_languages.h"
#include "plovix/api/translate/translate_service.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/services/request_errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace plovix;
using namespace std::chrono_literals;
using plovix_test::FakeServer;
using plovix_test::ScriptedReply;

// Each piece holds the translation first and its source second, so the first two join to "Hallo
// Welt" and "Hello World". The third has null in both places and must add nothing to either text.
// The last element opens with the list ["en"]; it sits at index 7 here but at index 2 in the
// shorter answer of the next test.
const char* kGoogleAnswer =
    R"([[["Hallo ","Hello ",null,null,10],["Welt","World",null,null,10],[null,null,"x"]],)"
    R"(null,"en",null,null,null,null,[["en"],null,[1.0],["en"]]])";

ScriptedReply json(std::string body, int status = 200) {
  return {status, {}, {}, std::move(body), "application/json"};
}

struct Translate : ::testing::Test {
  FakeServer server;
  platform::VirtualClock clock;
  // Keeps the clock's address, so the clock is declared first and outlives the client when members
  // are destroyed in reverse order.
  platform::http::HttpClient client{{}, &clock};
  QString origin = QString::fromStdString(server.baseUrl());
};

TEST_F(Translate, TheWebTranslatorJoinsItsPiecesAndSigns) {
  server.reply("/translate_a/single", json(kGoogleAnswer));
  const auto t = platform::runTask(GoogleTranslate(client, origin, "de", "Hello World"));
  EXPECT_EQ(t.original(), "Hello World");
  EXPECT_EQ(t.text(), "Hallo Welt\n\n- Translate by Google");
  EXPECT_EQ(t.languageCode(), "en");
  EXPECT_EQ(t.language(), "English");
  EXPECT_TRUE(t.isTranslated());
  // Fatal on purpose: with no request recorded, the index below would read past the end.
  ASSERT_EQ(server.requestCount(), 1u);
  const auto r = server.requests()[0];
  EXPECT_EQ(r.method, "GET");
  // Compared whole, so the order of the parameters counts too, and the space in the text has to
  // arrive as "+".
  EXPECT_EQ(r.target,
            "/translate_a/single?client=gtx&sl=auto&tl=de&dt=t&q=Hello+World&ie=UTF-8&oe=UTF-8");
}

TEST_F(Translate, AnUnknownDetectedLanguageHasNoName) {
  server.reply("/translate_a/single", json(R"([[["a","b"]],null,[["xx"]]])"));
  const auto t = platform::runTask(GoogleTranslate(client, origin, "de", "b"));
  // A code missing from the table is kept as it came; only the name is empty, and the translation
  // still succeeds.
  EXPECT_EQ(t.languageCode(), "xx");
  EXPECT_EQ(t.language(), std::nullopt);
}

TEST_F(Translate, DeeplXSendsOneZhForEveryChineseTarget) {
  server.reply("/translate", json(R"({"code":200,"data":"你好"})"));
  struct Case {
    const char* target;
    const char* sent;
  };
  // "ZH-TW" shows that the match ignores case, and "ja" that other targets go out unchanged.
  for (auto [target, sent] : {Case{"zh-cn", "zh"}, Case{"ZH-TW", "zh"}, Case{"ja", "ja"}}) {
    const auto t = platform::runTask(DeeplXTranslate(client, origin, target, "Hello \"you\""));
    EXPECT_EQ(t.original(), "Hello \"you\"");
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(t.text(), QString::fromUtf8("你好\n\n- Translate by Deepl "));
    // The reply names no source language, so the code stays "auto", while language() carries the
    // target code as sent, such as "zh", and not a readable name.
    EXPECT_EQ(t.languageCode(), "auto");
    EXPECT_EQ(t.language(), QString(sent));
    // Requests pile up over the loop, so this round's is the last one.
    const auto r = server.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(r.body,
              std::string(R"({"text":"Hello \"you\"","source_lang":"auto","target_lang":")") +
                  sent + "\"}");
  }
}

TEST_F(Translate, RefusedUnreadableAndLateAnswersFail) {
  // The body is valid JSON, so the failure has to come from the status: ResponseError, not
  // TranslateFormatError.
  server.reply("/translate_a/single", json("{}", 404));
  server.reply("/translate", json("{}", 404));
  try {
    platform::runTask(GoogleTranslate(client, origin, "de", "x"));
    // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW because
    // the status inside the exception is checked as well.
    FAIL() << "a 404 passed";
  } catch (const ResponseError& e) {
    EXPECT_EQ(e.response().statusCode, 404);
  }
  EXPECT_THROW(platform::runTask(DeeplXTranslate(client, origin, "de", "x")), ResponseError);

  // Status 200 and readable JSON, but a number where the text belongs; below, an object stands
  // where an array belongs. Both count as format errors.
  server.reply("/translate", json(R"({"data":42})"));
  EXPECT_THROW(platform::runTask(DeeplXTranslate(client, origin, "de", "x")), TranslateFormatError);
  server.reply("/translate_a/single", json(R"({"not":"an array"})"));
  EXPECT_THROW(platform::runTask(GoogleTranslate(client, origin, "de", "x")), TranslateFormatError);

  // No answer within 10 seconds on the clock.
  for (auto path : {"/translate_a/single", "/translate"}) {
    ScriptedReply slow = json(kGoogleAnswer);
    // Far beyond the limit, so the body, the same for both paths, plays no part.
    slow.delay = 60s;
    server.reply(path, slow);
  }
  // Earlier calls in this test were counted too, so the waits below compare against this number.
  const size_t before = server.requestCount();
  auto late = GoogleTranslate(client, origin, "de", "x");
  // The clock moves only once the request has reached the server, so the call is known to be under
  // way.
  platform::waitUntil([&] { return server.requestCount() == before + 1; });
  clock.advance(9999ms);
  auto lateDeepl = DeeplXTranslate(client, origin, "de", "x");
  platform::waitUntil([&] { return server.requestCount() == before + 2; });
  // The first call started at 0 and now reaches 10000 ms, while the second, started at 9999 ms,
  // has used 1 ms. The later 10 s bring the clock to 20000 ms, past the second call's end at 19999
  // ms.
  clock.advance(1ms);
  EXPECT_THROW(platform::runTask(std::move(late)), TimeoutError);
  clock.advance(10s);
  EXPECT_THROW(platform::runTask(std::move(lateDeepl)), TimeoutError);
  server.releaseDelays();
}

TEST_F(Translate, TheStoredChoicePicksTheService) {
  QTemporaryDir dir;
  auto store = std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  server.reply("/translate_a/single", json(kGoogleAnswer));
  server.reply("/translate", json(R"({"data":"deepl"})"));
  // Each call builds a new container over the same store, so the choice is read from the
  // preferences again and not carried over in provider state. With nullopt the key is left as it
  // is, which on the first call means unset.
  auto translateWith = [&](std::optional<QString> type) {
    if (type) store->setString("translate_type", *type);
    platform::state::ProviderContainer c(
        {{sharedPreferencesProvider.overrideWithValue(store),
          translateHostsProvider.overrideWithValue(TranslateHosts{origin, origin})},
         {},
         &clock});
    // The task runs to its end inside this statement, while the container is still alive.
    return platform::runTask(c.read(translateServiceProvider.notifier())->translate("Hello", "de"))
        .text();
  };
  EXPECT_TRUE(translateWith(std::nullopt).endsWith("Google"));
  EXPECT_TRUE(translateWith("deepl").endsWith("Deepl "));
  // The stored value is matched by exact case, and one that is not recognised falls back to the
  // default service.
  EXPECT_TRUE(translateWith("DeepL").endsWith("Google"));

  // No hosts are overridden, as nothing is translated here. The store still holds "DeepL", so the
  // checks below can pass only if the setter changed both the provider state and the store.
  platform::state::ProviderContainer c(
      {{sharedPreferencesProvider.overrideWithValue(store)}, {}, &clock});
  c.read(translateServiceProvider.notifier())->setTranslateType("deepl");
  EXPECT_EQ(c.read(translateServiceProvider).translateType, "deepl");
  EXPECT_EQ(store->getString("translate_type"), "deepl");
}

TEST(TranslateLanguages, TheTableAndTheLocaleMapping) {
  const auto& table = translateLanguages();
  // Fatal, because front() and back() need a table that is not empty.
  ASSERT_EQ(table.size(), 104u);
  EXPECT_EQ(table.front().first, "af");
  EXPECT_EQ(table.back().first, "zu");
  EXPECT_EQ(translateLanguageName("zh-cn"), QString::fromUtf8("简体中文"));
  EXPECT_EQ(translateLanguageName("zh-tw"), QString::fromUtf8("繁體中文"));
  // The table lists Hebrew under the older code "iw", so the current code "he" finds no name.
  EXPECT_EQ(translateLanguageName("iw"), QString::fromUtf8("עברית"));
  EXPECT_EQ(translateLanguageName("jw"), "Jawa");
  EXPECT_EQ(translateLanguageName("ma"), QString::fromUtf8("ਪੰਜਾਬੀ"));
  EXPECT_EQ(translateLanguageName("he"), std::nullopt);

  struct Case {
    QLocale locale;
    std::optional<QString> code;
  };
  // For Chinese the script decides before the territory: Traditional script with China gives
  // "zh-tw". Without a script, zh_HK gives "zh-tw" and plain zh gives "zh-cn". Hebrew and Javanese
  // locales give nothing, although the table has "iw" and "jw".
  const std::vector<Case> cases{
      {QLocale("en_US"), "en"},
      {QLocale("de"), "de"},
      {QLocale("ja"), "ja"},
      {QLocale("th"), "th"},
      {QLocale("ar"), "ar"},
      {QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory), "zh-cn"},
      {QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::China), "zh-tw"},
      {QLocale("zh_HK"), "zh-tw"},
      {QLocale("zh_TW"), "zh-tw"},
      {QLocale("zh"), "zh-cn"},
      {QLocale("he"), std::nullopt},
      {QLocale("iw"), std::nullopt},
      {QLocale("jv"), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(translateLanguageFromLocale(c.locale), c.code) << c.locale.name().toStdString();
}

}  // namespace
