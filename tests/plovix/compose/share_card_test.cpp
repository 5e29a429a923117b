// The share card: the words and their highlight, the card data, the
// picture drawn off-screen into PNG files that never share a name.

#include "plovix/components/share_card/share_card.h"

#include "post_fixture.h"

#include <QDir>
#include <QImage>

using namespace plovix;
using namespace plovix_test;

TEST(ShareCardText, WordsAndHighlights) {
  // The text is split at single spaces, so the two after the link leave an empty word between
  // them. Character references are decoded as well, the last one into a single emoji. A mark
  // inside a word, as in a#b, starts no hashtag.
  const auto spans =
      tweetToRichText("Tom &amp; Jerry #cartoon a#b @ann https://x.co  end &#x1F600;");
  QStringList words;
  QList<bool> lit;
  for (const auto& s : spans) {
    words << s.word;
    lit << s.isHighlighted;
  }
  EXPECT_EQ(words, QStringList({"Tom", "&", "Jerry", "#cartoon", "a#b", "@ann", "https://x.co", "",
                                "end", QString::fromUtf8("\xF0\x9F\x98\x80")}));
  EXPECT_EQ(lit, QList<bool>({false, false, false, true, false, true, true, false, false, false}));
  // The number 65 gives A, while an unknown name and a lone surrogate, which is no character, stay
  // as written.
  EXPECT_EQ(decodeHtmlReferences("&lt;b&gt; &#65; &unknown; &#xD800;"), "<b> A &unknown; &#xD800;");
}

TEST(ShareCardData, DefaultsAndLoad) {
  ShareCardNotifier n;
  EXPECT_FALSE(n.state().tweet);
  EXPECT_TRUE(n.state().toString().startsWith(
      "ShareCardData(tweet: null, darkMode: false, showDate: true"));
  EXPECT_TRUE(n.state().toString().endsWith(
      "bgColor: Color(0xff03a9f4), layout: TweetLayoutName.DEFAULT)"));
  n.load(makeTweet("1"));
  EXPECT_EQ(n.state().tweet->id(), "1");
  EXPECT_EQ(n.state().bgColor, QColor::fromRgba(0xFF03A9F4));
}

struct ShareCardView : PostFixture {};

TEST_F(ShareCardView, ThePictureIsASquareOfLightBlueWithTheCardAndTwoSharesAreTwoFiles) {
  make();
  LegacyTweetFields f = makeTweet("42",
                                  "Shipping the desktop client today &amp; it feels great #cpp "
                                  "@qtproject https://example.com/notes")
                            .fields();
  f.user = UserData(
      UserData::Fields{.id = "7", .name = "Dana Reyes", .screenName = "dana", .isVerified = true});
  f.favoriteCount = 1234;
  f.retweetCount = 56;
  f.replyCount = 7;
  const LegacyTweetData tweet(f);

  // This root hides the fixture's member of the same name: the card is shown on its own, without
  // the compose page that open() would build.
  auto root = std::make_unique<QWidget>();
  new platform::state::ProviderScope(root.get(), *container, {});
  qel::setTheme(root.get(), container->read(lightThemeProvider).themeData);
  auto* l = new QVBoxLayout(root.get());
  l->setContentsMargins(0, 0, 0, 0);
  QStringList shared;
  auto* page = new ShareCard(*container, tweet, root.get());
  l->addWidget(page);
  root->resize(480, 760);
  root->show();
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  // The provider is keyed by the tweet's id, so the state the page loaded is found under 42.
  ASSERT_TRUE(container->read(*shareCardProvider("42")).tweet);

  QTemporaryDir out;
  const auto first = writeShareCard(page->canvas(), out.path());
  const auto second = writeShareCard(page->canvas(), out.path());
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(QFileInfo(*first).fileName().endsWith(".png"));

  const QImage image(*first);
  ASSERT_FALSE(image.isNull());
  const int w = page->canvas()->width();
  EXPECT_EQ(image.width(), w);
  EXPECT_GE(image.height(), w);  // at least square
  EXPECT_EQ(image.pixelColor(4, 4), QColor(0x03, 0xA9, 0xF4));
  // The card: 32 from the sides, whole, centred, with its light face.
  const QRect card = page->canvas()->card()->geometry();
  EXPECT_EQ(card.left(), 32);
  EXPECT_EQ(card.width(), w - 64);
  // Centred means equal space above and below, so top is half of what the card leaves of the
  // height. Light pixels 4 inside both its upper and its lower edge show that the card was not cut
  // off.
  const int top = (image.height() - card.height()) / 2;
  EXPECT_GE(top, 32);
  EXPECT_GT(image.pixelColor(card.left() + 4, top + 4).lightness(), 230);
  EXPECT_GT(image.pixelColor(card.left() + 4, top + card.height() - 4).lightness(), 230);
  // top is at least 32, so this point lies between the upper edge of the picture and the card.
  EXPECT_EQ(image.pixelColor(4, top - 20), QColor(0x03, 0xA9, 0xF4));
  // The macro has to be a string literal, as it is joined with the file name at compile time.
  QDir().mkpath(COMPOSE_RENDER_DIR);
  ASSERT_TRUE(image.save(QStringLiteral(COMPOSE_RENDER_DIR "/share_card.png")));
}
