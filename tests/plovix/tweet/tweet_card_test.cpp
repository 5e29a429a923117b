// The card on screen: its rows, shared state between two cards of one
// tweet, the translation states, and PNG renders into the build tree.

#include "plovix/components/tweet/widgets/tweet_card.h"

#include "../../qel/widget_support.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/widgets/translated_text.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/lazy_list.h"
#include "tweet_fixture.h"
#include "widget_render.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace plovix;
using namespace plovix_test;
using E = TweetCardElement;

namespace {

struct CardFixture : TweetFixture {
  std::unique_ptr<QWidget> root;
  QVBoxLayout* column = nullptr;

  void open(bool dark = false, int width = 560) {
    make();
    qel::VelkoTheme theme = container->read(lightThemeProvider);
    if (dark)
      for (const auto& t : container->read(predefinedThemesProvider))
        if (t.colors.brightness == qel::Brightness::dark) theme = t;
    root = themedWindow(*container, theme);
    column = new QVBoxLayout(root.get());
    column->setContentsMargins(8, 8, 8, 8);
    root->setFixedWidth(width);
  }

  TweetCard* add(const LegacyTweetData& tweet) {
    auto* card = new TweetCard(tweet);
    column->addWidget(card);
    root->adjustSize();
    root->show();
    QCoreApplication::processEvents();
    card->finishFirstFrame();
    return card;
  }

  static TweetActionButton* button(TweetCard* card, TweetCardActionElement action) {
    return card->content()->findChild<TweetActionButton*>(
        QStringLiteral("action_%1").arg(static_cast<int>(action)));
  }

  void save(const QString& name) {
    // Twice: the second pass lays wrapped text out at its final width.
    for (int pass = 0; pass < 2; ++pass) {
      root->adjustSize();
      QCoreApplication::processEvents();
    }
    QDir().mkpath(TWEET_RENDER_DIR);
    ASSERT_TRUE(root->grab().save(QStringLiteral(TWEET_RENDER_DIR "/") + name + ".png"));
  }
};

LegacyTweetData withFields(LegacyTweetData t, const std::function<void(LegacyTweetFields&)>& f) {
  LegacyTweetFields fields = t.fields();
  f(fields);
  return LegacyTweetData(fields);
}

}  // namespace

TEST_F(CardFixture, RowsAndCountsOfADefaultCard) {
  open();
  auto* card = add(withFields(makeTweet("1", "hello", "und"), [](auto& f) {
    f.favoriteCount = 1234;
    f.replyCount = 0;
  }));
  EXPECT_EQ(card->content()->plan().elements(),
            (std::vector<E>{E::topRow, E::text, E::actionsRow}));
  EXPECT_EQ(*button(card, TweetCardActionElement::favorite)->labelText(), "1234");
  EXPECT_EQ(*button(card, TweetCardActionElement::showReplies)->labelText(), "0");
  EXPECT_EQ(button(card, TweetCardActionElement::translate), nullptr) << "not translatable";
  EXPECT_GT(card->measuredHeight(), 0);
}

TEST_F(CardFixture, TwoCardsOfOneTweetShowTheSameState) {
  answer("FavoriteTweet", jsonReply(R"({"data":{"favorite_tweet":"Done"}})"));
  open();
  auto* first = add(makeTweet("1"));
  auto* second = add(makeTweet("1"));
  button(first, TweetCardActionElement::favorite)->tap();
  EXPECT_TRUE(second->shownTweet().favorited());
  EXPECT_TRUE(button(second, TweetCardActionElement::favorite)->active());
  EXPECT_EQ(*button(second, TweetCardActionElement::favorite)->labelText(), "6");
  platform::waitUntil([&] { return calls("FavoriteTweet") == 1; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(second->shownTweet().favorited());
}

TEST_F(CardFixture, TranslationStates) {
  ScriptedReply slow = jsonReply(kTranslated);
  slow.delay = std::chrono::seconds(20);
  server.reply("/translate_a/single", slow);
  open();
  auto* card = add(makeTweet("1"));
  auto translated = [&] { return card->content()->findChild<TranslatedText*>(); };
  // Not translated: the row is an empty box, the button takes taps.
  ASSERT_NE(card->content()->row(E::translation), nullptr);
  EXPECT_EQ(translated(), nullptr);
  auto* translate = button(card, TweetCardActionElement::translate);
  ASSERT_NE(translate, nullptr);
  EXPECT_FALSE(translate->active());
  translate->tap();
  // Loading: the button is active and ignores taps.
  EXPECT_TRUE(button(card, TweetCardActionElement::translate)->active());
  EXPECT_FALSE(button(card, TweetCardActionElement::translate)->tappable());
  EXPECT_EQ(translated(), nullptr);
  QCoreApplication::processEvents();
  root->adjustSize();
  const int gap = card->content()->row(E::translation)->height();
  EXPECT_LT(gap, 20);
  server.releaseDelays();
  platform::waitUntil([&] { return translated() != nullptr; });
  EXPECT_TRUE(translated()->text()->shownText().startsWith("hallo welt"));
  EXPECT_FALSE(button(card, TweetCardActionElement::translate)->tappable());

  // The translation comes in: it fades in (ease-out) while the row opens
  // from the gap (ease-out cubic), over the short duration.
  auto relayout = [&] {
    QCoreApplication::processEvents();
    root->adjustSize();
    QCoreApplication::processEvents();
  };
  auto row = [&] {
    return qobject_cast<TweetCardTranslation*>(card->content()->row(E::translation));
  };
  ASSERT_NE(row(), nullptr);
  ASSERT_NE(row()->animation(), nullptr);
  EXPECT_EQ(row()->animation()->duration(), 250);
  // The translation's own height at the row's width, as the card lays it
  // out now (its width can still change while the card settles).
  auto full = [&] { return row()->body()->heightForWidth(row()->width()); };
  ASSERT_GT(full(), gap + 10);
  row()->animation()->setCurrentTime(50);
  relayout();
  auto* fadeIn = qobject_cast<QGraphicsOpacityEffect*>(row()->body()->graphicsEffect());
  ASSERT_NE(fadeIn, nullptr);
  EXPECT_GT(fadeIn->opacity(), 0.2);  // ease-out: quick at first
  EXPECT_LT(fadeIn->opacity(), 1.0);
  EXPECT_GT(row()->height(), gap);
  EXPECT_LT(row()->height(), full());
  EXPECT_EQ(row()->body()->y(), 0) << "the text opens from its top";
  EXPECT_EQ(row()->body()->height(), full());
  row()->animation()->setCurrentTime(250);
  relayout();
  // At its end the row has the text's whole height, once the card is laid
  // out again (a busy machine can take more than one turn of the loop).
  platform::waitUntil([&] {
    relayout();
    return row()->height() == full();
  });
  EXPECT_EQ(row()->height(), full());
  const int shownHeight = row()->height();
  EXPECT_EQ(row()->body()->graphicsEffect(), nullptr) << "no effect left once shown";
  save("translation_shown");

  // Failed: no translation, the button can be tapped again; the text that
  // was shown fades out as the row closes to the gap.
  server.reply("/translate_a/single", jsonReply("{}", 500));
  notifier("1")->translate(QLocale("de"));
  platform::waitUntil([&] { return !state("1")->isTranslating(); });
  QCoreApplication::processEvents();
  EXPECT_EQ(translated(), nullptr);
  EXPECT_TRUE(button(card, TweetCardActionElement::translate)->tappable());
  ASSERT_NE(row(), nullptr);
  EXPECT_FALSE(row()->shown());
  ASSERT_NE(row()->animation(), nullptr);
  row()->animation()->setCurrentTime(125);
  relayout();
  EXPECT_GT(row()->height(), gap);
  EXPECT_LT(row()->height(), shownHeight);
  row()->animation()->setCurrentTime(250);
  relayout();
  EXPECT_EQ(row()->height(), gap);
}

TEST_F(CardFixture, RetweeterLineAndRenders) {
  open();
  const auto quote = withFields(
      makeTweet("2", "The quoted tweet, with its own words #quoted", "und"), [](auto& f) {
        f.user = UserData(UserData::Fields{.id = "20", .name = "Quinn Q", .screenName = "quinn"});
      });
  auto* retweet =
      add(withFields(makeTweet("1", "Look at this, @bob: https://t.co/a #Qt"), [&](auto& f) {
        f.retweeter =
            UserData(UserData::Fields{.id = "3", .name = "Bo Retweeter", .screenName = "bo"});
        f.quote = quote;
        f.favorited = true;
        f.favoriteCount = 12;
        f.entities =
            EntitiesData({.hashtags = {TagData({"Qt"})},
                          .urls = {UrlData({"qt.io/blog", "https://qt.io/blog", "https://t.co/a"})},
                          .userMentions = {UserMentionData({"bob"})}});
      }));
  auto* top = retweet->content()->findChild<TweetCardTopRow*>();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->retweeterText(), "Bo Retweeter Retweeted");
  EXPECT_TRUE(retweet->content()->plan().has(E::quote));
  EXPECT_EQ(top->timeLabel()->property("text").toString(), "30 minutes ago");
  save("retweet_with_quote");
}

TEST_F(CardFixture, RenderPlainLongRtlAndDark) {
  for (bool dark : {false, true}) {
    open(dark);
    add(makeTweet("1", "A plain tweet &amp; a <b>tag</b> that must stay plain", "und"));
    add(makeTweet("2",
                  "A long tweet that wraps over several lines to show how the card grows with "
                  "its text. It keeps going so that the layout has to break the words across "
                  "lines, and the action row stays at the bottom of the card where it belongs.",
                  "und"));
    add(withFields(
        makeTweet("3", "مرحبا بالعالم، هذه تغريدة مكتوبة من اليمين إلى اليسار", "ar"), [](auto& f) {
          f.user = UserData(UserData::Fields{.id = "30", .name = "سارة", .screenName = "sara"});
        }));
    save(dark ? "cards_dark" : "cards_light");
    // The name sits on one line and the card background follows the theme.
    const QImage image = root->grab().toImage();
    const QColor cardColor = image.pixelColor(image.width() / 2, 20);
    EXPECT_EQ(dark, cardColor.lightness() < 128) << cardColor.name().toStdString();
    container = nullptr;
    root.reset();
  }
}

TEST_F(CardFixture, TopRowTextFollowsTheThemeItIsShownUnder) {
  open(true);
  // Built and shown outside the themed tree first, as a list may lay out a
  // card before its page joins the window; then moved under the dark theme
  // by an ancestor, which the card itself is not told of.
  auto holder = std::make_unique<QWidget>();
  auto* holderColumn = new QVBoxLayout(holder.get());
  auto* card = new TweetCard(makeTweet("1"));
  holderColumn->addWidget(card);
  holder->show();
  QCoreApplication::processEvents();
  ASSERT_NE(card->content()->findChild<TweetCardTopRow*>(), nullptr);
  column->addWidget(holder.release());
  root->show();
  QCoreApplication::processEvents();
  const auto lightnesses = [&] {
    root->grab();
    auto* top = card->content()->findChild<TweetCardTopRow*>();
    std::vector<int> v;
    for (QWidget* label : {static_cast<QWidget*>(top->nameLabel()),
                           static_cast<QWidget*>(top->handleLabel()), top->timeLabel()})
      v.push_back(label->palette().color(QPalette::WindowText).lightness());
    return v;
  };
  for (int l : lightnesses()) EXPECT_GT(l, 128) << "text stays dark on the dark card";
  qel::setTheme(root.get(), container->read(lightThemeProvider).themeData);
  for (int l : lightnesses()) EXPECT_LT(l, 128) << "text stays light after the theme changed";
}

TEST_F(CardFixture, CardsOfAListDrawTheirTopRowInTheThemeOfTheList) {
  open(true);
  // The list builds and measures each card before it is shown; its items sit
  // on the list's see-through viewport.
  auto* list = new qel::LazyList;
  list->setFixedHeight(700);
  list->setBuilder([this](int i) { return new TweetCard(makeTweet(QString::number(i + 1))); });
  list->setItemCount(2);
  column->addWidget(list);
  root->show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  list->layoutNow();
  auto* card = qobject_cast<TweetCard*>(list->itemWidget(0));
  ASSERT_NE(card, nullptr);
  card->finishFirstFrame();
  // The row as it is now: a theme change builds the card's rows again.
  const auto expectInk = [&](bool dark) {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list->layoutNow();
    auto* top = card->content()->findChild<TweetCardTopRow*>();
    ASSERT_NE(top, nullptr);
    const std::vector<std::pair<const char*, QWidget*>> labels{
        {"name", top->nameLabel()}, {"handle", top->handleLabel()}, {"time", top->timeLabel()}};
    for (const auto& [what, label] : labels) {
      const auto ink = qel::test::inkOf(root.get(), label);
      if (dark)
        EXPECT_GT(ink.ink, ink.background + 60) << what << " drawn dark on the dark card";
      else
        EXPECT_LT(ink.ink, ink.background - 60) << what << " drawn light on the light card";
    }
  };
  expectInk(true);
  qel::setTheme(root.get(), container->read(lightThemeProvider).themeData);
  expectInk(false);
}

TEST_F(CardFixture, OwnRetweetReadsYouAndARightToLeftInterfaceReversesTheHandleLine) {
  open();
  container->read(authenticationStateProvider.notifier())
      ->setState(AuthenticationState::authenticated(
          UserData(UserData::Fields{.id = "3", .name = "Bo", .screenName = "bo"})));
  root->setLayoutDirection(Qt::RightToLeft);
  auto* card = add(withFields(makeTweet("1"), [](auto& f) {
    f.retweeter = UserData(UserData::Fields{.id = "3", .name = "Bo", .screenName = "bo"});
  }));
  root->adjustSize();
  QCoreApplication::processEvents();
  auto* top = card->content()->findChild<TweetCardTopRow*>();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->retweeterText(), "You Retweeted");
  EXPECT_LT(top->timeLabel()->x(), top->handleLabel()->x());
  // The reversed line stays at the start of a right-to-left row, under the name.
  const auto rightEdge = [top](const QWidget* w) {
    return w->mapTo(top, QPoint(w->width(), 0)).x();
  };
  EXPECT_NEAR(rightEdge(top->handleLabel()), rightEdge(top->nameLabel()), 2);
}

TEST_F(CardFixture, ACardIsBuiltOnceUnlessItsThemeChanges) {
  open();
  // The window's locale is not the process's, as in the app: a card moved
  // under it learns both palette and locale in one move.
  root->setLocale(QLocale(QLocale::German, QLocale::Germany) == QLocale()
                      ? QLocale(QLocale::French, QLocale::France)
                      : QLocale(QLocale::German, QLocale::Germany));
  auto* card = new TweetCard(makeTweet("1"));
  column->addWidget(card);
  QPointer<TweetCardContent> built = card->content();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(card->findChildren<TweetCardContent*>(Qt::FindDirectChildrenOnly).size(), 1);
  root->show();
  const auto settle = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  // The first frame seeds the tweet's state with the tweet the card shows.
  settle();
  card->finishFirstFrame();
  settle();
  EXPECT_TRUE(built);
  EXPECT_EQ(card->content(), built.data());
  // Moved elsewhere under the same theme.
  auto* holder = new QWidget;
  auto* holderColumn = new QVBoxLayout(holder);
  column->addWidget(holder);
  holderColumn->addWidget(card);
  holder->show();
  settle();
  EXPECT_EQ(card->content(), built.data());
  // Another theme builds the rows again.
  for (const auto& t : container->read(predefinedThemesProvider))
    if (t.colors.brightness == qel::Brightness::dark) qel::setTheme(root.get(), t.themeData);
  settle();
  EXPECT_FALSE(built);
  EXPECT_NE(card->content(), nullptr);
}

// A card opens its tweet the way a button clicks: pressed on it and let go
// inside it. A press that leaves the card, or a release that was never
// pressed there, opens nothing.
TEST_F(CardFixture, OnlyAPressAndReleaseOnTheCardOpensTheTweet) {
  open();
  int opened = 0;
  TweetCard::Options options;
  options.createDelegates = [&](const LegacyTweetData&, std::shared_ptr<TweetNotifier>) {
    TweetDelegates d;
    d.onShowTweet = [&](QWidget*) { ++opened; };
    return d;
  };
  auto* card = new TweetCard(makeTweet("1"), options);
  column->addWidget(card);
  root->adjustSize();
  root->show();
  QCoreApplication::processEvents();
  const QPoint inside = card->rect().center();
  const QPoint outside(card->width() + 40, card->height() + 40);
  struct Case {
    const char* what;
    std::optional<QPoint> press;
    QPoint release;
    int opens;
  } cases[] = {
      {"pressed and released inside", inside, inside + QPoint(3, 2), 1},
      {"pressed inside, moved out, released", inside, outside, 0},
      {"released without a press on it", std::nullopt, inside, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opened = 0;
    if (c.press) {
      QMouseEvent press(QEvent::MouseButtonPress, *c.press, card->mapToGlobal(*c.press),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(card, &press);
      EXPECT_TRUE(press.isAccepted());
      QMouseEvent move(QEvent::MouseMove, c.release, card->mapToGlobal(c.release), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(card, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, c.release, card->mapToGlobal(c.release),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(card, &release);
    EXPECT_EQ(opened, c.opens);
  }
}

// A button draws its icon at the start of its row and its count after it:
// on the left in a left-to-right interface, on the right in a right-to-left
// one, as the row of a card is mirrored.
TEST(TweetActionButtonLayout, IconAtTheStartAndCountAfterIt) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    TweetActionButton::Options o;
    o.icon = icons::retweet();
    o.iconColor = QColor(255, 0, 0);
    o.foregroundColor = QColor(0, 160, 0);  // the count's
    o.value = QStringLiteral("88888");
    TweetActionButton button(o);
    button.setLayoutDirection(direction);
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    button.render(&image);
    // The mean column of each colour's pixels.
    double iconX = 0, countX = 0;
    int iconPixels = 0, countPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 100) {
          iconX += x;
          ++iconPixels;
        } else if (c.green() > 100 && c.red() < 100) {
          countX += x;
          ++countPixels;
        }
      }
    }
    ASSERT_GT(iconPixels, 0);
    ASSERT_GT(countPixels, 0);
    if (direction == Qt::LeftToRight)
      EXPECT_LT(iconX / iconPixels, countX / countPixels);
    else
      EXPECT_GT(iconX / iconPixels, countX / countPixels);
  }
}

// The count a button draws is read out by assistive technology, as the text
// of the label that once showed it was.
TEST(TweetActionButtonLayout, TheCountIsTheAccessibleName) {
  TweetActionButton::Options o;
  o.icon = icons::retweet();
  o.value = QStringLiteral("1234");
  TweetActionButton counted(o);
  QAccessibleInterface* named = QAccessible::queryAccessibleInterface(&counted);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("1234"));
}
