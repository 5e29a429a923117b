// The media rules of the compose state: 4 images, or 1 GIF, or 1 video;
// refusals are messages that leave the state as it was.

#include "plovix/components/compose/provider/compose_provider.h"
#include "plovix/components/compose/provider/post_tweet_provider.h"
#include "tweet/tweet_fixture.h"

using namespace plovix;
using namespace plovix_test;

namespace {

// Builds the record without touching the disk. The extension is whatever follows the last dot,
// "jpg" for "a.b.jpg"; a name with no dot is returned whole.
PickedFile file(const QString& name, qint64 size = 10) {
  return {QStringLiteral("/pics/") + name, name, name.section(QLatin1Char('.'), -1), size};
}

struct ComposeStateTest : TweetFixture {
  std::shared_ptr<ComposeNotifier> compose;
  // A member, so that composeProvider has a listener for as long as the test runs.
  platform::state::ProviderSubscription keep;
  ComposeStateTest() {
    // Creates the container that the next two lines use, so it has to come first.
    make();
    keep = container->listen(composeProvider, [](const ComposeState&) {});
    compose = container->read(composeProvider.notifier());
  }
  // Gives the file names, not full paths, in the order attached. No media gives an empty list.
  QStringList paths() const {
    QStringList out;
    for (const auto& f : compose->state().media().value_or(QList<PickedFile>())) out << f.name;
    return out;
  }
  // The snack bar texts, oldest first, so a comparison also catches an extra message.
  QStringList messages() const {
    QStringList out;
    for (const auto& s : navigator->snackBars) out << s.text;
    return out;
  }
};

}  // namespace

TEST_F(ComposeStateTest, FourPicturesAGifAndAVideo) {
  compose->attach({file("a.jpg"), file("b.png"), file("c.jpeg"), file("d.webp")});
  EXPECT_EQ(paths(), QStringList({"a.jpg", "b.png", "c.jpeg", "d.webp"}));
  EXPECT_EQ(compose->state().type(), MediaType::image);
  EXPECT_TRUE(compose->state().hasMedia());

  compose->attach({file("e.gif")});  // a GIF replaces the pictures
  EXPECT_EQ(paths(), QStringList({"e.gif"}));
  EXPECT_EQ(compose->state().type(), MediaType::gif);

  compose->attach({file("f.mp4")});
  EXPECT_EQ(paths(), QStringList({"f.mp4"}));
  EXPECT_EQ(compose->state().type(), MediaType::video);
  // Replacing one kind of media with another is allowed and raises no message.
  EXPECT_TRUE(navigator->snackBars.empty());
}

TEST_F(ComposeStateTest, PicturesAreAppendedUpToFour) {
  compose->attach({file("a.jpg"), file("b.jpg")});
  compose->attach({file("a.jpg"), file("c.jpg")});  // "a" is attached already
  EXPECT_EQ(paths(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
  // Three are attached, so one place is left: "d" takes it, "e" and "f" are dropped, and a single
  // message covers both.
  compose->attach({file("d.jpg"), file("e.jpg"), file("f.jpg")});
  EXPECT_EQ(paths(), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  // The list holds just this message, so skipping the duplicate "a" earlier was silent.
  EXPECT_EQ(messages(), QStringList({"only up to 4 images can be attached"}));
}

TEST_F(ComposeStateTest, RefusalsKeepTheState) {
  compose->attach({file("a.jpg")});
  const ComposeState before = compose->state();
  struct Row {
    QList<PickedFile> picked;
    QString message;
  };
  // In order: a picture mixed with a video, an unsupported type, two GIFs and two videos. None may
  // touch the picture already attached, not even by replacing it.
  const Row rows[] = {
      {{file("a.jpg"), file("v.mp4")}, "invalid selection\nadd up to 4 images, 1 gif or 1 video"},
      {{file("notes.txt")}, "invalid selection\nadd up to 4 images, 1 gif or 1 video"},
      {{file("x.gif"), file("y.gif")}, "only one gif can be attached"},
      {{file("x.mp4"), file("y.mov")}, "only one video can be attached"},
  };
  for (const auto& row : rows) {
    // Emptied for each row, so that a message is matched to the selection that caused it.
    navigator->snackBars.clear();
    compose->attach(row.picked);
    EXPECT_EQ(messages(), QStringList({row.message}));
    EXPECT_EQ(compose->state(), before);
  }
  compose->attach({});  // cancelled picker
  EXPECT_EQ(compose->state(), before);
}

TEST_F(ComposeStateTest, ReplyAndQuoteSetTheRightIds) {
  const auto parent = makeTweet("100");
  const auto quoted = makeTweet("200");
  compose->initialize(parent, std::nullopt);
  compose->attach({file("a.jpg")});
  compose->clear();  // keeps the reply, drops the media
  EXPECT_EQ(compose->state().parentTweet(), parent);
  EXPECT_FALSE(compose->state().hasMedia());
  EXPECT_FALSE(compose->state().type());

  auto reply = PostTweetRequest::fromCompose("hi", compose->state());
  // The reply is tied to its parent by id, while a quote carries the tweet's URL as an attachment.
  EXPECT_EQ(reply.inReplyToTweetId, QString("100"));
  EXPECT_FALSE(reply.attachmentUrl);

  // Starts over: the earlier parent must be gone, or the quote would be sent as a reply too.
  compose->initialize(std::nullopt, quoted);
  auto quote = PostTweetRequest::fromCompose("hi", compose->state());
  EXPECT_EQ(quote.attachmentUrl, quoted.tweetUrl());
  EXPECT_FALSE(quote.inReplyToTweetId);

  // With neither tweet, both fields have to be empty again.
  compose->initialize(std::nullopt, std::nullopt);
  auto plain = PostTweetRequest::fromCompose("hi", compose->state());
  EXPECT_FALSE(plain.attachmentUrl);
  EXPECT_FALSE(plain.inReplyToTweetId);
}

TEST_F(ComposeStateTest, PickingGoesThroughThePicker) {
  QTemporaryDir files;
  const QString path = files.filePath("shot.png");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("12345");
  // Flushes the five bytes, so the size read from the disk is right.
  f.close();
  // A second container, whose picker returns the path at once instead of opening a dialog. The
  // lambda holds its own copy of the path.
  container =
      std::make_unique<platform::state::ProviderContainer>(platform::state::ContainerOptions{
          {sharedPreferencesProvider.overrideWithValue(store),
           rootNavigatorContextProvider.overrideWithValue(navigator),
           mediaPickerProvider.overrideWithValue([path] { return QStringList{path}; })},
          {},
          &clock});
  // The subscription and notifier from the constructor belong to the old container, so both are
  // taken again from the new one.
  keep = container->listen(composeProvider, [](const ComposeState&) {});
  compose = container->read(composeProvider.notifier());
  run(compose->pickMedia());
  ASSERT_TRUE(compose->state().media());
  // Name, extension and size are worked out from the path alone: "12345" gives a size of 5.
  EXPECT_EQ(compose->state().media()->first(), (PickedFile{path, "shot.png", "png", 5}));
}
