// Posting against a fake service through the post button and its dialog:
// text, pictures and a chunked video; every failure ends in an error the
// dialog's "ok" closes, with the compose page's content kept.

#include "plovix/components/compose/widgets/compose_media.h"
#include "plovix/components/compose/widgets/compose_text_field.h"
#include "plovix/core/converter/media_converter.h"
#include "post_fixture.h"
#include "qel/widgets/qel_button.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace plovix;
using namespace plovix_test;

namespace {

struct PostTweet : PostFixture {
  // Taps, waits for the final state, presses "ok": the dialog's answer.
  QVariant postAndClose() {
    // The task is held while the dialog is open, then run to its end after the click, so that
    // closed and answer are read once the tap is over.
    auto tapping = tap();
    auto* dialog = waitForFinalState();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return {};
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    dialog->okButton()->click();
    platform::runTask(std::move(tapping));
    EXPECT_TRUE(navigator->dialogs.back()->closed);
    return navigator->dialogs.back()->answer;
  }
  // Gives an empty string when nothing was created. A check that some text is absent would pass on
  // that, so it needs a partner that looks for text that must be there.
  std::string createBody() const {
    const auto c = creations();
    return c.empty() ? std::string() : c.back().body;
  }
};

}  // namespace

TEST_F(PostTweet, ATextTweet) {
  open();
  text().setText("hello there");
  const QVariant answer = postAndClose();
  ASSERT_TRUE(answer.canConvert<LegacyTweetData>());
  EXPECT_EQ(answer.value<LegacyTweetData>().id(), "900");
  EXPECT_EQ(poster().state().kind(), PostTweetState::Kind::success);
  EXPECT_EQ(poster().state().message(), qel::S::current().tweetSendSuccessfully());
  EXPECT_EQ(messages(), QStringList({"posting ...", "tweet sent successfully !"}));
  const std::string body = createBody();
  EXPECT_NE(body.find("hello there"), std::string::npos);
  EXPECT_EQ(body.find("media_entities\":[{"), std::string::npos);
  EXPECT_TRUE(uploads("INIT").empty());
  EXPECT_EQ(text().text(), "");  // emptied after the post
}

TEST_F(PostTweet, ReplyAndQuoteCarryTheirIds) {
  open(makeTweet("321"));
  text().setText("a reply");
  QCoreApplication::processEvents();  // the page initialises the compose state
  postAndClose();
  EXPECT_NE(createBody().find("321"), std::string::npos);

  const auto quoted = makeTweet("654");
  // The same container serves this second page, so the check below that no in_reply_to_tweet_id is
  // sent also shows that the first page's parent does not linger.
  open(std::nullopt, quoted);
  text().setText("a quote");
  QCoreApplication::processEvents();
  postAndClose();
  const std::string body = createBody();
  EXPECT_NE(body.find("attachment_url"), std::string::npos);
  EXPECT_NE(body.find("654"), std::string::npos);
  EXPECT_EQ(body.find("in_reply_to_tweet_id"), std::string::npos);
}

TEST_F(PostTweet, TwoPicturesAreTwoUploadsThenOneCreationWithBothIds) {
  open();
  text().setText("two");
  compose().attach(
      {PickedFile::fromPath(file("a.jpg", 1000)), PickedFile::fromPath(file("b.png", 2000))});
  postAndClose();
  ASSERT_EQ(uploads("INIT").size(), 2u);
  // Each picture is far below the 500000 bytes of a chunk, so one APPEND carries it.
  EXPECT_EQ(uploads("APPEND").size(), 2u);
  ASSERT_EQ(creations().size(), 1u);
  const std::string body = createBody();
  const auto first = body.find("1000000000000000001");
  const auto second = body.find("1000000000000000002");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // INIT numbers the uploads as they arrive, so the id ending in 1 before the one ending in 2
  // means that the creation lists the media in upload order.
  EXPECT_LT(first, second);
  EXPECT_EQ(messages(),
            QStringList({"preparing image...", "uploading 1st image...", "uploading 2nd image...",
                         "posting ...", "tweet sent successfully !"}));
}

TEST_F(PostTweet, AVideoIsUploadedInChunks) {
  open();
  // No text is set: media alone is enough for a post.
  compose().attach({PickedFile::fromPath(file("clip.mp4", 1200000))});
  postAndClose();
  const auto appends = uploads("APPEND");
  ASSERT_EQ(appends.size(), 3u);  // 500000, 500000 and 200000 bytes
  for (int i = 0; i < 3; ++i) EXPECT_EQ(query(appends[i], "segment_index"), QString::number(i));
  EXPECT_NE(uploads("INIT").front().target.find("TWEET_VIDEO"), std::string::npos);
  EXPECT_EQ(poster().state().kind(), PostTweetState::Kind::success);
  EXPECT_EQ(messages().mid(0, 2), QStringList({"preparing video...", "Uploading video..."}));
}

// Every failure: the error state, "ok" closes the dialog with nothing, and
// the text and media stay for another try.
TEST_F(PostTweet, EveryFailureEndsInAnErrorThatOkCloses) {
  // One failure each: setUp scripts the replies and gives the media to attach, and the rest is
  // what must come out. creations counts the CreateTweet requests the row causes, 0 when the post
  // has to stop before that step; info without a value means that no additional info is set.
  struct Row {
    const char* name;
    std::function<QList<PickedFile>(PostTweet&)> setUp;
    QString message;
    std::optional<QString> info;
    size_t creations;
  };
  const auto picture = [](PostTweet& t) {
    return QList<PickedFile>{PickedFile::fromPath(t.file("a.jpg", 1000)),
                             PickedFile::fromPath(t.file("b.jpg", 1000))};
  };
  const Row rows[] = {
      {"video conversion answers nothing",
       [](PostTweet& t) {
         // The size alone sends the file to conversion; it holds nothing but zeros, which make no
         // video.
         const QString path = t.dir.filePath("huge.mp4");
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         EXPECT_TRUE(f.resize(kVideoConversionSize));  // sparse: no real bytes written
         return QList<PickedFile>{PickedFile::fromPath(path)};
       },
       "error preparing video", QString("The video format may not be supported."), 0},
      {"picture conversion cannot read its file",
       [](PostTweet&) {
         // The size is claimed, not measured, so the missing file goes to conversion and fails
         // there. With 1000 bytes, as in the unreadable row below, it skips conversion and the
         // same lack shows up as an upload error.
         return QList<PickedFile>{{"/nowhere/big.jpg", "big.jpg", "jpg", kImageConversionSize}};
       },
       "error preparing image", QString("The image format may not be supported."), 0},
      {"an upload fails",
       [picture](PostTweet& t) {
         t.initReply = {500, {}, {}, "{}", "application/json"};
         return picture(t);
       },
       "Error uploading", std::nullopt, 0},
      {"an upload answers no id",
       [picture](PostTweet& t) {
         t.initReply = jsonReply("{}");
         return picture(t);
       },
       "Error uploading", std::nullopt, 0},
      {"a picked file cannot be read",
       [](PostTweet&) {
         return QList<PickedFile>{{"/nowhere/gone.jpg", "gone.jpg", "jpg", 1000}};
       },
       "Error uploading", std::nullopt, 0},
      {"creation is refused with a message",
       [](PostTweet& t) {
         t.createReply =
             jsonReply(R"({"errors":[{"message":"Status is a duplicate.","code":187}]})", 403);
         return QList<PickedFile>{};
       },
       "error sending tweet", QString("Twitter error message:\nStatus is a duplicate."), 1},
      {"creation answers no tweet",
       [](PostTweet& t) {
         // Well-formed JSON without errors: there is no service message to pass on, hence no info.
         t.createReply = jsonReply(R"({"data":{}})");
         return QList<PickedFile>{};
       },
       "error sending tweet", std::nullopt, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Back to the normal answers before setUp runs, as a row's script would otherwise carry over
    // into the next.
    initReply = {};
    initReply.status = 0;
    createReply = jsonReply(createdTweet("900", "posted"));
    // The subscription goes first, then the page, then the container they both use.
    watch = {};
    states.clear();
    root.reset();
    container.reset();
    make();
    open();
    // The server keeps its log across the rows, so requests are counted as differences from here.
    const auto before = server.requestCount();
    const auto created = creations().size();
    text().setText("keep me");
    const QList<PickedFile> media = row.setUp(*this);
    if (!media.isEmpty()) compose().attach(media);
    // Taken after attaching and before posting, to show that the failed post leaves the state as
    // it was.
    const ComposeState composed = compose().state();
    const QVariant answer = postAndClose();
    EXPECT_FALSE(answer.isValid());
    EXPECT_TRUE(poster().state().isError());
    EXPECT_EQ(poster().state().message(), row.message);
    EXPECT_EQ(poster().state().additionalInfo(), row.info);
    EXPECT_EQ(creations().size() - created, row.creations);
    if (row.creations == 0 && row.message.startsWith("error preparing")) {
      EXPECT_EQ(server.requestCount(), before);  // nothing uploaded
    }
    EXPECT_EQ(text().text(), "keep me");
    EXPECT_EQ(compose().state(), composed);
    server.releaseDelays();
  }
}

TEST_F(PostTweet, AFailingClientEndsInAnError) {
  // open() calls make() only when there is no container, so this one, with a client provider that
  // fails, stays in use.
  container =
      std::make_unique<platform::state::ProviderContainer>(platform::state::ContainerOptions{
          {sharedPreferencesProvider.overrideWithValue(store),
           storedAuthPreferencesProvider.overrideWithValue({}),
           rootNavigatorContextProvider.overrideWithValue(navigator),
           dynamicColorSourceProvider.overrideWithValue(std::make_shared<StillColors>()),
           twitterApiV3ProviderSync.overrideWith(
               [](platform::state::Ref) -> QCoro::Task<ketrion::KetrionClient> {
                 // The co_return after the throw makes the lambda a coroutine. The exception is
                 // then kept in the task and comes out where it is awaited; without it the throw
                 // would leave the call itself.
                 throw std::runtime_error("no session");
                 co_return co_await ketrion::Ketrion().getClientFromCookies(
                     ketrion::operationTableAsset(), "", "");
               })},
          {},
          &clock});
  open();
  text().setText("keep me");
  EXPECT_FALSE(postAndClose().isValid());
  EXPECT_EQ(poster().state().message(), "error sending tweet");
  EXPECT_EQ(text().text(), "keep me");
}

TEST_F(PostTweet, TheDialogCannotBeClosedWhilePosting) {
  // Holds back the creation's answer so that the post stays in progress while the checks run;
  // releaseDelays() ends the wait.
  createReply.delay = std::chrono::seconds(20);
  open();
  text().setText("slow");
  auto tapping = tap();
  platform::waitUntil([&] { return !navigator->dialogs.empty() && poster().posting(); });
  auto* dialog = qobject_cast<PostTweetDialog*>(navigator->dialogs.back()->widget.get());
  ASSERT_NE(dialog, nullptr);
  // This message belongs to the creation step, so from here the post has reached the part that is
  // delayed.
  platform::waitUntil([&] { return poster().state().message() == QString("posting ..."); });
  EXPECT_FALSE(dialog->okButton()->isEnabled());
  EXPECT_FALSE(dialog->requestPop());
  EXPECT_FALSE(navigator->dialogs.back()->closed);
  // A second post while one runs is dropped.
  run(poster().post(PostTweetRequest{"again", {}, {}, {}, {}}));
  server.releaseDelays();
  waitForFinalState();
  EXPECT_TRUE(dialog->requestPop());
  EXPECT_FALSE(dialog->requestPop());  // closes exactly once
  platform::runTask(std::move(tapping));
  EXPECT_EQ(creations().size(), 1u);
}

TEST_F(PostTweet, ThePostButtonFollowsTextAndMediaNotTheLimit) {
  open();
  auto* button = page->card()->actions()->postButton();
  // Blanks alone do not count as text; the picture then enables the button with the text
  // unchanged.
  text().setText("   ");
  EXPECT_FALSE(button->enabledForPost());
  compose().attach({PickedFile::fromPath(file("a.jpg", 10))});
  EXPECT_TRUE(button->enabledForPost());
  compose().clear();
  text().setText(QString(280, 'a'));
  EXPECT_TRUE(button->enabledForPost());
  text().setText(QString(281, 'a'));
  EXPECT_TRUE(button->enabledForPost());
}

// Over the counter's limit the text still goes to the service, and its
// answer decides: accepted, the tweet is posted; refused, its message shows.
TEST_F(PostTweet, ATextOverTheLimitGoesToTheServiceWhichDecides) {
  open();
  const QString longText(300, 'a');
  text().setText(longText);
  EXPECT_TRUE(page->card()->actions()->maxLength()->over());
  const QVariant accepted = postAndClose();
  ASSERT_TRUE(accepted.canConvert<LegacyTweetData>());
  EXPECT_NE(createBody().find(longText.toStdString()), std::string::npos);

  createReply =
      jsonReply(R"({"errors":[{"message":"Tweet needs to be a bit shorter.","code":186}]})", 403);
  // The accepted post emptied the field, so the text is set anew.
  text().setText(longText);
  const QVariant refused = postAndClose();
  EXPECT_FALSE(refused.isValid());
  EXPECT_EQ(creations().size(), 2u);
  EXPECT_EQ(poster().state().additionalInfo(),
            QString("Twitter error message:\nTweet needs to be a bit shorter."));
  EXPECT_EQ(text().text(), longText);  // kept for another try
}

// A picture at the conversion size is recompressed first (an undecodable
// one comes back empty, which the upload refuses); one byte less is sent
// as picked.
TEST_F(PostTweet, PicturesAreConvertedFromTheLimitOn) {
  open();
  // One byte below the limit: 5237760 - 1 = 5237759, the total_bytes that INIT must announce if
  // the file is sent unchanged.
  compose().attach({PickedFile::fromPath(file("small.jpg", kImageConversionSize - 1))});
  postAndClose();
  ASSERT_EQ(uploads("INIT").size(), 1u);
  EXPECT_NE(uploads("INIT").front().target.find("total_bytes=5237759"), std::string::npos);
  EXPECT_EQ(poster().state().kind(), PostTweetState::Kind::success);

  compose().clear();
  compose().attach({PickedFile::fromPath(file("large.jpg", kImageConversionSize))});
  postAndClose();
  // uploads() covers both posts: the one INIT is the small picture's.
  EXPECT_EQ(uploads("INIT").size(), 1u);  // the empty conversion is never sent
  EXPECT_EQ(poster().state().message(), "Error uploading");
}

// A converted copy is the program's own: it is gone once uploaded. The
// temporary folder is the test's own, so nothing else shares it.
TEST_F(PostTweet, AConvertedCopyIsDeletedOnceUploaded) {
  QTemporaryDir temp;
  const QByteArray before = qgetenv("TMPDIR");
  // QDir::tempPath() follows TMPDIR on Unix, so converted copies land where the test can list
  // them.
  qputenv("TMPDIR", temp.path().toUtf8());
  // Random pixels hardly compress, which is what brings the file up to the limit: 1800 x 1500 is
  // 2700000 pixels, so 5237760 bytes need about 15.5 bits for each. The size check after saving
  // guards this.
  QImage noise(1800, 1500, QImage::Format_RGB32);
  auto* random = QRandomGenerator::global();
  for (int y = 0; y < noise.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x)
      line[x] = 0xFF000000u | (random->generate() & 0xFFFFFFu);
  }
  // Its name does not match media_image_*, so the listing below finds converted copies only,
  // although the picked file shares the folder.
  const QString picked = QDir(temp.path()).filePath("picked.jpg");
  ASSERT_TRUE(noise.save(picked, "JPEG", 100));
  ASSERT_GE(QFileInfo(picked).size(), kImageConversionSize);

  open();
  compose().attach({PickedFile::fromPath(picked)});
  postAndClose();
  EXPECT_EQ(poster().state().kind(), PostTweetState::Kind::success);
  ASSERT_EQ(uploads("INIT").size(), 1u);
  EXPECT_EQ(QDir(temp.path()).entryList({"media_image_*"}, QDir::Files), QStringList());
  // Only the copy may go; the user's own file stays.
  EXPECT_TRUE(QFileInfo::exists(picked));
  // A null value means that TMPDIR was not set, which differs from set but empty, so it is removed
  // and not written back as an empty string.
  if (before.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", before);
}
