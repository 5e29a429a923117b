/*
 * Lets tests post a tweet through the compose page against a scripted server. open() builds the
 * page in a root widget on the provider container and starts recording post states; tap() presses
 * the post button and waitForFinalState() waits until that post has ended, leaving its dialog
 * open. Requests land in the server's fallback handler, which reads initReply and createReply
 * under the mutex to choose its answers. The recorded requests, states and messages then show what
 * was sent and what the user was told.
 */
#pragma once
// A fake service for posting: the upload host hands out a new media id per
// INIT and echoes it on FINALIZE; CreateTweet answers as scripted. The
// compose page is built in a provider scope so that the post button, its
// dialog and the compose state work together as in the app.

#include "data/tweet_json.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/compose/provider/compose_provider.h"
#include "plovix/components/compose/provider/post_tweet_provider.h"
#include "plovix/components/compose/widgets/compose_media.h"
#include "plovix/components/compose/widgets/compose_page.h"
#include "plovix/components/compose/widgets/compose_text_controller.h"
#include "plovix/components/compose/widgets/post_tweet_dialog.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "tweet/tweet_fixture.h"
#include "upload_requests.h"

#include <QUrlQuery>
#include <QVBoxLayout>

#include <atomic>

namespace plovix_test {

inline std::string createdTweet(const std::string& id, const std::string& text) {
  const QJsonObject answer{
      {"data",
       QJsonObject{
           {"create_tweet",
            QJsonObject{{"tweet_results",
                         QJsonObject{{"result", tweetJson(QString::fromStdString(id),
                                                          QString::fromStdString(text))}}}}}}}};
  return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

// The id is written once as a bare number and once as a string, so it must consist of digits for
// the JSON to parse.
inline std::string mediaAnswer(const std::string& id) {
  return R"({"media_id":)" + id + R"(,"media_id_string":")" + id + R"(","media_key":"3_)" + id +
         R"(","expires_after_secs":86400})";
}

struct PostFixture : TweetFixture {
  std::atomic<int> nextId{0};
  ScriptedReply initReply;  // status 0: the normal answer
  ScriptedReply createReply = jsonReply(createdTweet("900", "posted"));
  std::unique_ptr<QWidget> root;
  plovix::ComposePage* page = nullptr;
  std::vector<plovix::PostTweetState> states;
  platform::state::ProviderSubscription watch;

  PostFixture() {
    initReply.status = 0;
    server.setFallback([this](const RecordedRequest& r) -> ScriptedReply {
      if (r.path == "/i/media/upload.json") {
        const QString command = query(r, "command");
        if (command == "INIT") {
          std::lock_guard lock(mutex);
          if (initReply.status != 0) return initReply;
          // The base plus a rising counter: the first INIT gets 1000000000000000001, the second
          // 1000000000000000002. Values this large lose their last digits in a double, so an id
          // read that way would no longer match.
          const std::string id = std::to_string(1000000000000000000LL + ++nextId);
          return jsonReply(mediaAnswer(id));
        }
        // APPEND gets a status without a body; whatever other command comes has its own media_id
        // sent back, so the id from INIT lasts through the upload.
        if (command == "APPEND") return {204};
        const std::string id = query(r, "media_id").toStdString();
        return jsonReply(mediaAnswer(id));
      }
      if (r.path.ends_with("/CreateTweet")) {
        std::lock_guard lock(mutex);
        return createReply;
      }
      return {404, {}, {}, "{}", "application/json"};
    });
  }

  static QString query(const RecordedRequest& r, const char* name) {
    return plovix_test::queryValue(r, name);
  }
  std::vector<RecordedRequest> uploads(const char* command) const {
    return plovix_test::uploadRequests(server, command);
  }
  std::vector<RecordedRequest> creations() const {
    std::vector<RecordedRequest> out;
    for (const auto& r : server.requests())
      if (r.path.ends_with("/CreateTweet")) out.push_back(r);
    return out;
  }

  QString file(const QString& name, qint64 size) {
    return plovix_test::uploadFile(dir.filePath(name), size);
  }

  // The compose page in a themed scope, watching the post states.
  void open(std::optional<plovix::LegacyTweetData> parent = {},
            std::optional<plovix::LegacyTweetData> quoted = {}, int width = 560) {
    // A container set up beforehand is kept, which lets a test bring its own overrides; a second
    // open() also keeps the state of the first.
    if (!container) make();
    root = std::make_unique<QWidget>();
    new platform::state::ProviderScope(root.get(), *container, {});
    qel::VelkoTheme theme = container->read(plovix::lightThemeProvider);
    qel::setTheme(root.get(), theme.themeData);
    auto* l = new QVBoxLayout(root.get());
    l->setContentsMargins(0, 0, 0, 0);
    page = new plovix::ComposePage(*container, parent, quoted, {}, root.get());
    l->addWidget(page);
    root->resize(width, 900);
    root->show();
    QCoreApplication::processEvents();
    // Assigning replaces an earlier subscription, but states is not emptied: after two open()
    // calls it holds the states of both.
    watch = container->listen(plovix::postTweetProvider,
                              [this](const plovix::PostTweetState& s) { states.push_back(s); });
  }

  plovix::ComposeNotifier& compose() {
    return *container->read(plovix::composeProvider.notifier());
  }
  plovix::PostTweetNotifier& poster() {
    return *container->read(plovix::postTweetProvider.notifier());
  }
  plovix::ComposeTextController& text() { return *page->card()->controller(); }

  // Taps the post button and waits for the post's final state; the dialog
  // is left open.
  QCoro::Task<void> tap() {
    // Read before the tap, since the wait needs the count to rise above it. If it is 1 here, the
    // success of the earlier post cannot end the wait until started() reaches 2.
    startedBefore = poster().started();
    return page->card()->actions()->postButton()->onTap();
  }
  int startedBefore = 0;
  plovix::PostTweetDialog* waitForFinalState() {
    platform::waitUntil([&] {
      return poster().started() > startedBefore && !poster().posting() &&
             !poster().state().isInProgress();
    });
    // Needs at least one opened dialog; null if the newest is of another type.
    return qobject_cast<plovix::PostTweetDialog*>(navigator->dialogs.back()->widget.get());
  }
  QStringList messages() const {
    QStringList out;
    // Repeats in a row are folded, so A, A, B, A gives A, B, A; states without a message are
    // passed over.
    for (const auto& s : states)
      if (s.message() && (out.isEmpty() || out.back() != *s.message())) out << *s.message();
    return out;
  }
};

}  // namespace plovix_test
