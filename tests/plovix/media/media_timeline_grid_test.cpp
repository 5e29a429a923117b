// The media timeline's grid and gallery: tiles built near the viewport only
// and kept across changes, picture, GIF and video tiles under the sensitive
// cover, the entries' provider, and the gallery acting on each page's tweet.
#include "media_fixture.h"
#include "plovix/components/timeline/provider/media_timeline_provider.h"
#include "plovix/components/timeline/widgets/media_timeline_gallery.h"
#include "plovix/components/timeline/widgets/media_timeline_view.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/components/tweet/widgets/tweet_action_buttons.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/velko_image.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using namespace plovix;
using namespace std::chrono_literals;
using plovix_test::click;

struct MediaTimelineGrid : plovix_test::MediaFixture {
  std::vector<int> taps;

  // `count` tweets of one picture each, ids from `first`.
  QList<MediaTimelineEntry> pictures(int count, int first = 1) {
    QList<LegacyTweetData> tweets;
    for (int i = first; i < first + count; ++i)
      tweets.append(tweet({image(QStringLiteral("p%1").arg(i), i % 3 ? 1.5 : 0.75)}, false,
                          QString::number(i)));
    return mediaTimelineEntries(tweets);
  }

  // The grid in a scroll view of 480 x 600, as the media timeline holds it.
  struct Scrolled {
    std::unique_ptr<QWidget> window;
    QScrollArea* scroll;
    MediaTimelineMediaList* grid;
  };
  Scrolled scrolled(int columns = 2) {
    Scrolled s{host({480, 600}), new QScrollArea, nullptr};
    s.scroll->setWidgetResizable(true);
    s.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    s.grid = new MediaTimelineMediaList(*container, columns,
                                        [this](int index) { taps.push_back(index); });
    column->addWidget(s.grid);
    column->addStretch(1);
    s.scroll->setWidget(content);
    auto* layout = new QVBoxLayout(s.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(s.scroll);
    s.grid->setViewport(s.scroll->viewport());
    return s;
  }
};

TEST_F(MediaTimelineGrid, TilesAreBuiltNearTheViewportAndKeptAcrossChanges) {
  auto s = scrolled();
  s.grid->setEntries(pictures(60));
  settle(s.window.get());
  const int first = s.grid->builtCount();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 60);
  EXPECT_EQ(s.grid->tiles().size(), first);
  // Every tile sits where the layout puts its entry.
  const auto rects = s.grid->layoutFor(s.grid->width());
  for (int i = 0; i < 60; ++i) {
    if (auto* tile = s.grid->tileAt(i)) {
      EXPECT_EQ(tile->geometry(), rects[i].toAlignedRect());
    }
  }

  // Older tweets come: the tiles built stay the same widgets.
  MediaTimelineMedia* top = s.grid->tileAt(0);
  ASSERT_NE(top, nullptr);
  s.grid->setEntries(pictures(80));
  settle(s.window.get());
  EXPECT_EQ(s.grid->tileAt(0), top);
  EXPECT_EQ(s.grid->builtCount(), first);

  // Scrolled to the end: the last tiles are built, the first ones dropped.
  s.scroll->verticalScrollBar()->setValue(s.scroll->verticalScrollBar()->maximum());
  settle(s.window.get());
  EXPECT_NE(s.grid->tileAt(79), nullptr);
  EXPECT_EQ(s.grid->tileAt(0), nullptr);
  EXPECT_LT(s.grid->tiles().size(), 80);

  // A refreshed timeline keeps the tiles of the media still listed, by
  // position in the new list.
  s.scroll->verticalScrollBar()->setValue(0);
  settle(s.window.get());
  MediaTimelineMedia* second = s.grid->tileAt(1);
  ASSERT_NE(second, nullptr);
  const int built = s.grid->builtCount();
  auto refreshed = pictures(1, 500) + pictures(80).mid(1);
  s.grid->setEntries(refreshed);
  settle(s.window.get());
  EXPECT_EQ(s.grid->tileAt(1), second);
  EXPECT_EQ(s.grid->builtCount(), built + 1);  // only the new medium
}

TEST_F(MediaTimelineGrid, OneColumnAndBackKeepsTheEntries) {
  auto s = scrolled();
  s.grid->setEntries(pictures(6));
  settle(s.window.get());
  ASSERT_NE(s.grid->tileAt(1), nullptr);
  EXPECT_NE(s.grid->tileAt(0)->geometry().left(), s.grid->tileAt(1)->geometry().left());
  s.grid->setColumns(1);
  settle(s.window.get());
  EXPECT_EQ(s.grid->entries().size(), 6);
  EXPECT_EQ(s.grid->tileAt(0)->geometry().left(), s.grid->tileAt(1)->geometry().left());
  EXPECT_EQ(s.grid->tileAt(0)->width(), s.grid->width());
  s.grid->setColumns(2);
  settle(s.window.get());
  EXPECT_EQ(s.grid->columns(), 2);
  EXPECT_NE(s.grid->tileAt(0)->geometry().left(), s.grid->tileAt(1)->geometry().left());
}

// A picture tile has no player; a GIF and a video tile play through the
// shared player of their medium (the GIF compact); every tile lies under the
// sensitive cover of its tweet, which takes the first tap.
TEST_F(MediaTimelineGrid, PictureGifAndVideoTilesUnderTheSensitiveCover) {
  const auto gif = tweet({video(std::nullopt, {mediaUrl("gif/a.mp4")}, 1.0, MediaType::gif)}, false,
                         QStringLiteral("2"));
  const auto vid = tweet({video(20000ms)}, false, QStringLiteral("3"));
  const auto hidden = tweet({image(QStringLiteral("s"))}, true, QStringLiteral("4"));
  const auto entries =
      mediaTimelineEntries({tweet({image(QStringLiteral("a"))}), gif, vid, hidden});
  ASSERT_EQ(entries.size(), 4);
  auto s = scrolled(1);
  s.window->resize(480, 3000);
  s.grid->setEntries(entries);
  settle(s.window.get());
  const int before = static_cast<int>(engine.made.size());

  auto* picture = s.grid->tileAt(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->player(), nullptr);
  EXPECT_EQ(static_cast<int>(engine.made.size()), before);
  EXPECT_FALSE(picture->sensitive()->coverShown());
  click(picture);
  EXPECT_EQ(taps, std::vector<int>{0});

  auto* gifTile = s.grid->tileAt(1);
  ASSERT_NE(gifTile, nullptr);
  ASSERT_NE(gifTile->player(), nullptr);
  EXPECT_NEAR(gifTile->aspectRatio(), 1.0, 1e-9);
  auto* videoTile = s.grid->tileAt(2);
  ASSERT_NE(videoTile, nullptr);
  ASSERT_NE(videoTile->player(), nullptr);
  EXPECT_NE(videoTile->player()->player(), gifTile->player()->player());

  auto* covered = s.grid->tileAt(3);
  ASSERT_NE(covered, nullptr);
  EXPECT_TRUE(covered->sensitive()->coverShown());
  platform::waitUntil([&] {
    auto* image = picture->findChild<qel::VelkoImage*>();
    return image && image->shownImage();
  });
  settle(s.window.get());
  ASSERT_TRUE(s.window->grab(QRect(0, 0, 480, 1500))
                  .save(renderPath(QStringLiteral("media_timeline_tiles.png"))));
  click(covered->sensitive()->cover());
  EXPECT_FALSE(covered->sensitive()->coverShown());
  taps.clear();
  click(covered);
  EXPECT_EQ(taps, std::vector<int>{3});
}

// The entries of a tweet list: one member per list (by value), each medium
// once, kept 900 s from its creation and then only while watched.
TEST_F(MediaTimelineGrid, TheEntriesProviderIsOneMemberPerListKeptFor900Seconds) {
  const QList<LegacyTweetData> tweets{
      tweet({image(QStringLiteral("a"))}),
      tweet({image(QStringLiteral("a"))}, false, QStringLiteral("2"))};
  const auto member = mediaTimelineProvider(tweets);
  EXPECT_EQ(member, mediaTimelineProvider(QList<LegacyTweetData>(tweets)));
  EXPECT_NE(member, mediaTimelineProvider(tweets.mid(1)));
  {
    auto sub = container->listen(*member, [](const QList<MediaTimelineEntry>&) {});
    const auto entries = container->read(*member);
    ASSERT_EQ(entries.size(), 1);  // the same picture once, with the first tweet
    EXPECT_EQ(entries[0].tweet.id(), "1");
    // A change of the media settings computes it again: still the same value.
    mediaPrefs().setCropImage(!mediaPrefs().state().cropImage);
    EXPECT_EQ(container->read(*member), entries);
  }
  clock.advance(std::chrono::seconds(899));
  QCoreApplication::processEvents();
  EXPECT_TRUE(container->exists(*member));
  clock.advance(std::chrono::seconds(2));
  QCoreApplication::processEvents();
  EXPECT_FALSE(container->exists(*member));
}

// The gallery pages through every entry; its bars act on the tweet of the
// page shown, which follows the tweet's shared state.
TEST_F(MediaTimelineGrid, TheGalleryActsOnTheTweetOfEachPage) {
  const auto first =
      tweet({image(QStringLiteral("a")), image(QStringLiteral("b"))}, false, QStringLiteral("10"));
  const auto second = tweet({image(QStringLiteral("c"))}, false, QStringLiteral("20"));
  const auto entries = mediaTimelineEntries({first, second});
  auto w = host({800, 600});
  auto* gallery = buildMediaTimelineGallery(*container, entries, 1);
  gallery->setParent(w.get());
  gallery->setGeometry(w->rect());
  settle(w.get());
  EXPECT_EQ(gallery->gallery()->itemCount(), 3);
  EXPECT_EQ(gallery->gallery()->currentIndex(), 1);
  EXPECT_EQ(gallery->currentTweet().id(), "10");
  QStringList actions;
  for (auto* b : gallery->actionBar()->findChildren<TweetActionButton*>())
    actions << b->objectName();
  EXPECT_EQ(actions, QStringList({"retweet", "favorite", "show", "actionsButton"}));
  EXPECT_TRUE(gallery->delegates().onFavorite);

  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(gallery, &right);
  EXPECT_EQ(gallery->index(), 2);
  EXPECT_EQ(gallery->currentTweet().id(), "20");
  // Liked elsewhere: the page's bar shows it.
  auto notifier = container->read(tweetProvider(QStringLiteral("20"))->notifier());
  notifier->initialize(second.copyWith({.favorited = true}));
  settle(w.get());
  EXPECT_TRUE(gallery->currentTweet().favorited());
  EXPECT_TRUE(gallery->favoriteButton()->active());
  platform::waitUntil([&] {
    auto* page = gallery->gallery()->page(2);
    auto* image = page ? page->findChild<qel::VelkoImage*>() : nullptr;
    return image && image->shownImage();
  });
  settle(w.get());
  ASSERT_TRUE(
      gallery->grab().toImage().save(renderPath(QStringLiteral("media_timeline_gallery.png"))));
}

}  // namespace
