// The compose page on screen: the card, the parent or quoted tweet, the
// attached media, the action row; PNG renders into the build tree.

#include "platform/async/run_task.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/compose/widgets/compose_media.h"
#include "plovix/components/compose/widgets/compose_text_field.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/tweet/widgets/tweet_card_top_row.h"
#include "post_fixture.h"
#include "qel/widgets/qel_button.h"
#include "widget_render.h"

#include <QImage>
#include <QPainter>

using namespace plovix;
using namespace plovix_test;

namespace {

struct ComposePageTest : PostFixture {
  // Writes a plain picture with a lighter ellipse and returns its path. The suffix of the name
  // selects the image format. A failed save is reported, but the path is returned all the same.
  QString picture(const QString& name, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.setBrush(color.lighter(160));
    p.setPen(Qt::NoPen);
    // The inset is a quarter of each side: in an 800x600 picture the ellipse is 400x300, in the
    // centre.
    p.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size))
                      .adjusted(size.width() / 4.0, size.height() / 4.0, -size.width() / 4.0,
                                -size.height() / 4.0));
    // Painting has to be finished before the image is saved.
    p.end();
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // Puts the user straight into the authentication state, with no login request. It reads the
  // container, so make() must have run first.
  void signIn() {
    container->read(authenticationStateProvider.notifier())
        ->setState(AuthenticationState::authenticated(
            UserData(UserData::Fields{.id = "2", .name = "Dana Reyes", .screenName = "dana"})));
  }
  void save(const QString& name) {
    // Handling events can post new ones, such as layout requests; the second pass takes those
    // before the picture is drawn.
    for (int pass = 0; pass < 2; ++pass) QCoreApplication::processEvents();
    saveRender(*root, QStringLiteral(COMPOSE_RENDER_DIR), name);
  }
};

}  // namespace

TEST_F(ComposePageTest, ANewTweetWithTwoPictures) {
  make();
  // Signed in before the page opens, so the author is known when the card is first built.
  signIn();
  ASSERT_TRUE(container->read(authenticationStateProvider).user());
  open();
  QCoreApplication::processEvents();
  auto* card = page->card();
  EXPECT_EQ(page->parentLabel(), nullptr);
  EXPECT_EQ(card->textField()->placeholderText(), "What is happening?");
  EXPECT_GE(card->textField()->height(), ComposeTextField::kMinHeight);
  text().setText("Trying the new #desktop client with @ann today");
  compose().attach({PickedFile::fromPath(picture("a.png", {800, 600}, QColor(0x2a, 0x7a, 0xe2))),
                    PickedFile::fromPath(picture("b.png", {600, 800}, QColor(0xe2, 0x7a, 0x2a)))});
  QCoreApplication::processEvents();
  ASSERT_NE(card->media(), nullptr);
  auto* images = qobject_cast<ComposeImages*>(card->media()->mediaView());
  ASSERT_NE(images, nullptr);
  // At 480 wide the expected height is 270. The tolerance of 0.01 allows just under 5 pixels for
  // rounding and gaps.
  EXPECT_NEAR(double(images->heightForWidth(480)) / 480, 9.0 / 16.0, 0.01);  // two in 16:9
  // The pictures are read on a worker.
  platform::waitUntil([&] { return images->picturesRead(); });
  // The text is 46 characters long, with the hashtag and mention counted in full; the two pictures
  // add nothing.
  EXPECT_EQ(card->actions()->maxLength()->text(), "46 / 280");
  // The clear button sits at the top end corner, over the media.
  const QRect clear = card->media()->clearButton()->geometry();
  // Bounds instead of exact places: the right half of the media and its first 24 pixels, so small
  // changes of margin do not break the test.
  EXPECT_GT(clear.left(), card->media()->width() / 2);
  EXPECT_LT(clear.top(), 24);
  save("compose_new_tweet");
  card->media()->clearButton()->click();
  QCoreApplication::processEvents();
  // The button has to reach the compose state, not just hide the view.
  EXPECT_FALSE(compose().state().hasMedia());
}

// The author row of the tweet being written: the avatar apart from the
// name, and "@handle · " followed by the tweet's time, never a bare dot.
TEST_F(ComposePageTest, TheAuthorRowShowsTheTimeAfterTheHandle) {
  make();
  signIn();
  open();
  QCoreApplication::processEvents();
  auto* row = page->findChild<TweetCardTopRow*>(QStringLiteral("composeTopRow"));
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->timeLabel(), nullptr);
  EXPECT_TRUE(row->timeLabel()->isVisible());
  // Read as a Qt property, so the label's class does not matter. A label without such a property
  // would give an empty string and fail here.
  EXPECT_FALSE(row->timeLabel()->property("text").toString().isEmpty());
  // The time follows the handle on its line.
  const QRect handle(row->handleLabel()->mapTo(row, QPoint()), row->handleLabel()->size());
  // Both rectangles are mapped into the row, since geometry() would be relative to each label's
  // own parent and could not be compared. QRect::right() is the last pixel inside, so a greater
  // left edge means no overlap.
  const QRect time(row->timeLabel()->mapTo(row, QPoint()), row->timeLabel()->size());
  EXPECT_GT(time.left(), handle.right());
  // A gap between the avatar (40 wide at the start) and the name.
  const QPoint name = row->nameLabel()->mapTo(row, QPoint());
  // 40 for the avatar plus a gap of at least 8: the name starts at 48 or later.
  EXPECT_GE(name.x(), 40 + 8);
  save("compose_author_row");
}

// The tweet being written is created now, however long the page has been
// open: its row's time follows the clock instead of counting from the page.
TEST_F(ComposePageTest, TheAuthorRowsTimeStaysNow) {
  make();
  signIn();
  open();
  QCoreApplication::processEvents();
  // Looks the row up anew on each call, because a rebuild may have replaced it. A missing row or
  // label gives an empty string, which cannot equal the text taken at the start.
  const auto timeText = [&] {
    auto* row = page->findChild<TweetCardTopRow*>(QStringLiteral("composeTopRow"));
    return row && row->timeLabel() ? row->timeLabel()->property("text").toString() : QString();
  };
  const QString fresh = timeText();
  // Without this, two empty strings would compare equal and the loop would prove nothing.
  ASSERT_FALSE(fresh.isEmpty());
  for (const int minutes : {1, 7, 90}) {
    SCOPED_TRACE(minutes);
    // The steps add up: the page has been open for 1, then 8, then 98 minutes.
    clock.advance(std::chrono::minutes(minutes));
    QCoreApplication::processEvents();
    EXPECT_EQ(timeText(), fresh);
    // A refreshed row must replace the old one, not join it.
    EXPECT_EQ(page->findChildren<TweetCardTopRow*>(QStringLiteral("composeTopRow")).size(), 1);
  }
}

TEST_F(ComposePageTest, OnePictureKeepsItsProportions) {
  open();
  compose().attach({PickedFile::fromPath(picture("tall.png", {400, 800}, Qt::darkGreen))});
  QCoreApplication::processEvents();
  auto* images = qobject_cast<ComposeImages*>(page->card()->media()->mediaView());
  ASSERT_NE(images, nullptr);
  // From the header before the picture is read, from the picture after.
  EXPECT_NEAR(double(images->heightForWidth(300)) / 300, 2.0, 0.01);
  // The ratio is 800 / 400 = 2, so 300 wide gives 600 high. Checking on both sides of this wait
  // shows that the layout does not jump when the picture arrives.
  platform::waitUntil([&] { return images->picturesRead(); });
  EXPECT_NEAR(double(images->heightForWidth(300)) / 300, 2.0, 0.01);
}

TEST_F(ComposePageTest, AReplyShowsOnlyTheParentCard) {
  auto parent = makeTweet("11", "Anyone tried compiling Qt 6 with C++20 modules yet?");
  // Both a parent and a quoted tweet are passed; the parent wins, and the quoted one gets no card.
  open(parent, makeTweet("12", "a quoted tweet"));
  QCoreApplication::processEvents();
  ASSERT_NE(page->parentLabel(), nullptr);
  EXPECT_EQ(page->parentLabel()->findChild<qel::ElidedText*>()->text(), "Replying to");
  EXPECT_EQ(page->card()->textField()->placeholderText(), "Tweet you reply");
  auto cards = page->findChildren<TweetCard*>(QStringLiteral("parentCard"));
  // Stops the test on an empty list before front() is called.
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards.front()->shownTweet().id(), "11");
  text().setText("Not yet, but soon! @ann");
  save("compose_reply");
}

TEST_F(ComposePageTest, TheMentionButtonInsertsAtTheCaret) {
  open();
  text().setText("abcd");
  auto* field = page->card()->textField();
  QTextCursor c = field->textCursor();
  c.setPosition(2);
  // textCursor() returns a copy, so moving the caret takes effect only once it is set back.
  field->setTextCursor(c);
  page->card()->actions()->mentionButton()->click();
  // The caret stood between "b" and "c"; the sign goes in at index 2 and the caret moves behind it
  // to 3, ready for the name.
  EXPECT_EQ(text().text(), "ab@cd");
  EXPECT_EQ(field->textCursor().position(), 3);
}

TEST_F(ComposePageTest, TheDialogOfAFailedPost) {
  // The scripted refusal is in place before the page opens and the post is sent.
  createReply = jsonReply(R"({"errors":[{"message":"Status is a duplicate.","code":187}]})", 403);
  open();
  text().setText("hello again");
  // The task is kept so the dialog can be examined while the post is still under way. It is run to
  // its end only after "ok" has been clicked.
  auto tapping = tap();
  auto* dialog = waitForFinalState();
  ASSERT_NE(dialog, nullptr);
  // The outer messages come first and the server's own text last, each on its own line.
  EXPECT_EQ(dialog->shownText(),
            "error while tweeting\nerror sending tweet\nTwitter error message:\nStatus is a "
            "duplicate.");
  qel::setTheme(dialog, container->read(lightThemeProvider).themeData);
  dialog->setFixedWidth(420);
  // heightForWidth() is not positive when the height does not depend on the width; the size hint
  // then serves.
  dialog->resize(420, dialog->heightForWidth(420) > 0 ? dialog->heightForWidth(420)
                                                      : dialog->sizeHint().height());
  const QRect ok = dialog->okButton()->geometry();
  EXPECT_GT(ok.left(), 420 / 2);  // "ok" at the end of the action row
  saveRender(*dialog, QStringLiteral(COMPOSE_RENDER_DIR), QStringLiteral("post_dialog_error"));
  dialog->okButton()->click();
  platform::runTask(std::move(tapping));
}

TEST_F(ComposePageTest, AVideoAndAGifShowTheirOwnView) {
  open();
  compose().attach({PickedFile::fromPath(file("clip.mp4", 100))});
  QCoreApplication::processEvents();
  ASSERT_NE(page->card()->media(), nullptr);
  EXPECT_NE(qobject_cast<ComposeVideo*>(page->card()->media()->mediaView()), nullptr);
  compose().attach({PickedFile::fromPath(file("loop.gif", 100))});
  QCoreApplication::processEvents();
  // The second attachment replaces the first, so the media widget is fetched again instead of
  // using a pointer from before.
  ASSERT_NE(page->card()->media(), nullptr);
  EXPECT_NE(qobject_cast<ComposeImages*>(page->card()->media()->mediaView()), nullptr);
  // A GIF shares the view class of still pictures, so only the type in the state tells them apart.
  EXPECT_EQ(compose().state().type(), MediaType::gif);
}
