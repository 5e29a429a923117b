#pragma once
// A provider container for tweet views and actions: preferences in a
// temporary folder, the fake root navigator, and the service's API client
// and translator pointed at a local fake server whose answers each test
// scripts by operation name.

#include "fake_server.h"
#include "ketrion/ketrion.h"
#include "ketrion/util/operation_table.h"
#include "platform/async/run_task.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/container.h"
#include "plovix/api/translate/translate_service.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/settings/provider/dynamic_color.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "services/navigator_fake.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace plovix_test {

class StillColors : public plovix::DynamicColorSource {
 public:
  qel::Brightness brightness() const override { return qel::Brightness::light; }
  std::optional<qel::Argb> accentColor() const override { return std::nullopt; }
  QCoro::Task<std::shared_ptr<const qel::CorePalette>> corePalette() const override {
    co_return std::shared_ptr<const qel::CorePalette>();
  }
};

// The web translator's answer for "hello world".
inline const char* const kTranslated =
    R"([[["hallo welt","hello world",null,null,10]],null,"en",null,null,null,null,)"
    R"([["en"],null,[1.0],["en"]]])";
inline const char* const kRetweeted =
    R"({"data":{"create_retweet":{"retweet_results":{"result":{"rest_id":"5",)"
    R"("legacy":{"full_text":"RT"}}}}}})";

inline ScriptedReply jsonReply(std::string body, int status = 200) {
  return {status, {}, {}, std::move(body), "application/json"};
}

// A tweet with the given ids and counts, by "Ann" (@ann).
inline plovix::LegacyTweetData makeTweet(const QString& id, const QString& text = "hello world",
                                         const QString& lang = "en") {
  plovix::LegacyTweetFields f;
  f.id = f.originalId = id;
  f.text = text;
  f.lang = lang;
  f.user =
      plovix::UserData(plovix::UserData::Fields{.id = "10", .name = "Ann", .screenName = "ann"});
  f.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000 - 30 * 60 * 1000, Qt::UTC);
  f.favoriteCount = 5;
  f.retweetCount = 2;
  f.bookMarkCount = 1;
  return plovix::LegacyTweetData(f);
}

struct TweetFixture : ::testing::Test {
  FakeServer server;
  QTemporaryDir dir;
  std::shared_ptr<platform::PreferenceStore> store =
      std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
  platform::VirtualClock clock;
  std::unique_ptr<platform::state::ProviderContainer> container;

  // Answers by the last path segment (the operation's name).
  std::mutex mutex;
  std::map<std::string, ScriptedReply> answers;

  TweetFixture() {
    // The translator's answers here are German: English tweets translate to it.
    store->setString(QStringLiteral("translateLanguage"), QStringLiteral("de"));
    server.setFallback([this](const RecordedRequest& r) {
      std::lock_guard lock(mutex);
      const auto name = r.path.substr(r.path.rfind('/') + 1);
      const auto it = answers.find(name);
      if (it != answers.end()) return it->second;
      if (r.path == "/") return ScriptedReply{200, {}, {}, "<html></html>", "text/html"};
      return ScriptedReply{404, {}, {}, "{}", "application/json"};
    });
  }

  void answer(const std::string& operation, ScriptedReply reply) {
    std::lock_guard lock(mutex);
    answers[operation] = std::move(reply);
  }

  size_t calls(const std::string& operation) const {
    size_t n = 0;
    for (const auto& r : server.requests())
      if (r.path.size() >= operation.size() &&
          r.path.compare(r.path.size() - operation.size(), operation.size(), operation) == 0)
        ++n;
    return n;
  }

  // What the composition root would hand over; none unless a test opens one.
  std::shared_ptr<plovix::LocalDatabase> database;

  platform::state::ProviderContainer& make() {
    const QString origin = QString::fromStdString(server.baseUrl());
    container =
        std::make_unique<platform::state::ProviderContainer>(platform::state::ContainerOptions{
            {plovix::sharedPreferencesProvider.overrideWithValue(store),
             plovix::storedAuthPreferencesProvider.overrideWithValue({}),
             plovix::credentialStoreProvider.overrideWithValue(
                 std::make_shared<platform::MemoryCredentialStore>()),
             plovix::dynamicColorSourceProvider.overrideWithValue(std::make_shared<StillColors>()),
             plovix::rootNavigatorContextProvider.overrideWithValue(navigator),
             // Read when first asked for: a fixture may open it after make().
             plovix::localDatabaseProvider.overrideWith(
                 [this](const platform::state::Ref&) { return database; }),
             plovix::translateHostsProvider.overrideWithValue(
                 plovix::TranslateHosts{origin, origin}),
             plovix::twitterApiV3ProviderSync.overrideWith(
                 [origin](platform::state::Ref) -> QCoro::Task<ketrion::KetrionClient> {
                   ketrion::Ketrion factory;
                   factory.service.webOrigin = factory.service.uploadOrigin = origin;
                   co_return co_await factory.getClientFromCookies(ketrion::operationTableAsset(),
                                                                   "tok", "csrf");
                 })},
            {},
            &clock});
    return *container;
  }

  std::shared_ptr<plovix::TweetNotifier> notifier(const QString& id) {
    return container->read(plovix::tweetProvider(id)->notifier());
  }
  std::optional<plovix::LegacyTweetData> state(const QString& id) {
    return container->read(*plovix::tweetProvider(id));
  }
  // Runs the action to its end on the event loop.
  void run(QCoro::Task<void> task) { platform::runTask(std::move(task)); }
};

}  // namespace plovix_test
