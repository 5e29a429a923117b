/*
 * Builds the compose page and connects its card to the compose state. The action row changes
 * either that state, by picking media, or the text controller, by inserting a mark. The card never
 * hears from the buttons directly: it listens to the provider and rebuilds its media view when the
 * media or type changes. The page subscribes before it creates the card and queues the state's
 * initialisation last, so the card first shows whatever state the provider holds and then follows
 * the initialised one.
 */
#include "plovix/components/compose/widgets/compose_page.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/compose/provider/compose_provider.h"
#include "plovix/components/compose/widgets/compose_media.h"
#include "plovix/components/compose/widgets/compose_text_controller.h"
#include "plovix/components/compose/widgets/compose_text_field.h"
#include "plovix/components/compose/widgets/post_tweet_dialog.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/core/misc/language_change.h"
#include "plovix/core/regex/twitter_regex.h"
#include "qel/l10n/s.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace plovix {

namespace {

// The given alpha replaces the one in the colour, it is not multiplied with it.
QColor withAlpha(qel::Argb argb, double alpha) {
  QColor c = qel::toQColor(argb);
  c.setAlphaF(alpha);
  return c;
}

// The signed-in user's tweet made up for the top row: created now, no text.
LegacyTweetData ownTweet(platform::state::ProviderContainer& container) {
  LegacyTweetFields f;
  f.createdAt = container.clock().now().toUTC();
  // If the authentication state cannot be read, or holds no user, the row is still made, with the
  // default user fields and the current time.
  try {
    const AuthenticationState auth = container.read(authenticationStateProvider);
    if (auth.user()) f.user = *auth.user();
  } catch (const std::exception&) {
  }
  return LegacyTweetData(f);
}

// The answered or quoted tweet: its card cannot itself be answered or quoted.
TweetDelegates parentDelegates(const LegacyTweetData& tweet,
                               std::shared_ptr<TweetNotifier> notifier) {
  // All other actions stay as the default delegates define them; only the three below are taken
  // away.
  TweetDelegates d = defaultTweetDelegates(tweet, std::move(notifier));
  d.onShowRetweeters = nullptr;
  d.onComposeQuote = nullptr;
  d.onComposeReply = nullptr;
  return d;
}

}  // namespace

ComposeTweetActions::ComposeTweetActions(platform::state::ProviderContainer& container,
                                         ComposeTextController* controller, ComposeTextField* field,
                                         OnTweetPosted onPosted, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // The notifier is looked up at each click, not kept from construction. The container is captured
  // by reference and must outlive the button.
  media_ = qel::QelButton::transparent(
      new TweetIcon(icons::material(QStringLiteral("photo")), 22, QColor()), nullptr,
      [&container] { container.read(composeProvider.notifier())->pickMedia(); });
  // Makes the click handler for one inserted mark. The pointers and the string are captured by
  // value because the handler outlives this constructor. The focus goes back to the field even
  // when insertString did nothing because a range was selected, so typing can go on at once.
  const auto insert = [controller, field](const QString& s) {
    return [controller, field, s] {
      controller->insertString(s);
      field->setFocus();
    };
  };
  mention_ = qel::QelButton::transparent(
      new TweetIcon(icons::material(QStringLiteral("alternate_email")), 22, QColor()), nullptr,
      insert(QStringLiteral("@")));
  hashtag_ = qel::QelButton::transparent(nullptr, qel::QelButton::label(QStringLiteral("#")),
                                         insert(QStringLiteral("#")));
  media_->setObjectName(QStringLiteral("pickMedia"));
  mention_->setObjectName(QStringLiteral("insertMention"));
  hashtag_->setObjectName(QStringLiteral("insertHashtag"));
  maxLength_ = new ComposeMaxLength(controller);
  post_ = new PostTweetButton(container, controller, std::move(onPosted));
  row->addWidget(media_);
  row->addWidget(mention_);
  row->addWidget(hashtag_);
  // The stretch keeps the insert buttons at the start of the row and the length display and post
  // button at its end.
  row->addStretch();
  row->addWidget(maxLength_);
  row->addWidget(post_);
}

// --- compose card -----------------------------------------------------------------

ComposeTweetCard::ComposeTweetCard(platform::state::ProviderContainer& container,
                                   OnTweetPosted onPosted, QWidget* parent)
    : Themed<QWidget>(parent), container_(container) {
  setObjectName(QStringLiteral("composeTweetCard"));
  // The author row brings its own paddings, as on a tweet card; the field,
  // the media and the actions sit in the column below it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);
  outer->setSpacing(0);
  column_ = new QVBoxLayout;
  column_->setContentsMargins(16, 0, 16, 0);
  column_->setSpacing(0);
  outer->addLayout(column_);

  // The colours are invalid placeholders here; applyTheme puts the theme's secondary colour in
  // their place.
  controller_ =
      new ComposeTextController({{hashtagRegex(), QColor()}, {mentionRegex(), QColor()}}, this);
  field_ = new ComposeTextField(controller_);
  actions_ = new ComposeTweetActions(container, controller_, field_, std::move(onPosted));
  column_->addWidget(field_);
  column_->addWidget(actions_);

  // The subscription is a member: it ends with this card.
  subscription_ =
      container_.listen(composeProvider, [this](const ComposeState& s) { showState(s); });
  // Shows the present state once by hand, so that media already attached appear without waiting
  // for a change.
  showState(container_.read(composeProvider));
}

// Can run again on each theme change. The colours are renewed every time, while the author row,
// the spacing below it and the timer are made only on the first run, when there is no row yet.
void ComposeTweetCard::applyTheme() {
  const auto& theme = qel::themeOf(this);
  // The controller is made once; its styles follow the theme.
  const QColor secondary = qel::toQColor(theme.colorScheme.secondary);
  controller_->setStyles({{hashtagRegex(), secondary}, {mentionRegex(), secondary}});
  if (!topRow_) {
    placeTopRow();
    // Index 1 is right after the author row, so the row must already be in the layout at index 0.
    static_cast<QVBoxLayout*>(layout())->insertSpacing(1, static_cast<int>(theme.spacing.small));
    // The tweet being written is always created now: the row is made again
    // each minute rather than counting from when the page was opened.
    nowTimer_ =
        container_.clock().periodic(std::chrono::seconds(60), [this, ticket = lifetime_.ticket()] {
          // The ticket belongs to lifetime_, which the destructor ends first, so a late tick does
          // not touch a card that is being torn down.
          if (ticket) placeTopRow();
        });
  }
}

ComposeTweetCard::~ComposeTweetCard() {
  // Ended before the timer is cancelled and before the members and child widgets go, because the
  // timer's callback uses all of them.
  lifetime_.end();
  nowTimer_.cancel();
}

// Makes a complete new author row and swaps it in, since the time shown comes from the tweet the
// row was built with.
void ComposeTweetCard::placeTopRow() {
  CardContext ctx = CardContext::resolve(&container_, this);
  TweetCardConfig config({TweetCardElement::topRow, TweetCardElement::avatar,
                          TweetCardElement::name, TweetCardElement::handle},
                         {});
  // A tweet card's paddings: the avatar keeps its gap to the name, and the
  // handle line shows the time of the tweet being written (now).
  auto* row =
      new TweetCardTopRow(ownTweet(container_), TweetDelegates(), 16, 8, config, this, ctx.topRow);
  row->setObjectName(QStringLiteral("composeTopRow"));
  // Relies on the card's layout being the QVBoxLayout set in the constructor.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  if (topRow_) {
    // Replacing keeps the row's position, so the spacing and the column below it do not move. Only
    // the timer gets here, as applyTheme calls this function just while there is no row; the old
    // row is therefore not running a handler of its own when it is deleted.
    outer->replaceWidget(topRow_, row);
    delete topRow_;
  } else {
    outer->insertWidget(0, row);
  }
  topRow_ = row;
}

void ComposeTweetCard::showState(const ComposeState& state) {
  field_->setReplying(state.parentTweet().has_value());
  // Compares only what the media view depends on. Any other change of the state keeps the existing
  // view, so its pictures are not decoded again.
  if (shown_ && shown_->media() == state.media() && shown_->type() == state.type()) {
    shown_ = state;
    return;
  }
  shown_ = state;
  if (media_) {
    // The change may come from the clear button inside this very view, so deleting it at once
    // could destroy a button still handling its click. It is hidden now and deleted from the event
    // loop. Until then media_ still points to it; afterwards the QPointer is null or holds the new
    // view.
    media_->hide();
    media_->deleteLater();
  }
  if (!state.hasMedia()) return;
  // Gives the lambda below the container to capture instead of this. Capturing a reference by
  // reference refers to the container itself, so it stays valid after this function returns.
  auto& container = container_;
  media_ = new ComposeMedia(state,
                            [&container] { container.read(composeProvider.notifier())->clear(); });
  media_->setContentsMargins(0, 8, 0, 8);
  // The position is looked up each time, which keeps the media between the text field and the
  // actions.
  column_->insertWidget(column_->indexOf(actions_), media_);
}

void ComposeTweetCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& theme = qel::themeOf(this);
  p.setPen(QPen(withAlpha(theme.colorScheme.onSurface, 0.06), 1));
  p.setBrush(qel::toQColor(theme.cardTheme.color.value_or(theme.colorScheme.surface)));
  // A pen one pixel wide is centred on its path. Moved in by 0.5, the border covers the pixels
  // from 0 to 1 and is not cut off at the widget's edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.shape.radius(),
                    theme.shape.radius());
}

// A press that no child took, for example on the card's padding, starts typing. Accepting it keeps
// it from going on to the parent widgets.
void ComposeTweetCard::mousePressEvent(QMouseEvent* e) {
  field_->setFocus();
  e->accept();
}

// --- page -----------------------------------------------------------------------------

ComposeTweetCardWithParent::ComposeTweetCardWithParent(
    platform::state::ProviderContainer& container, OnTweetPosted onPosted,
    const std::optional<LegacyTweetData>& parentTweet,
    const std::optional<LegacyTweetData>& quotedTweet, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  card_ = new ComposeTweetCard(container, std::move(onPosted));
  column->addWidget(card_);
  // A reply takes precedence over a quote.
  const std::optional<LegacyTweetData>& shown = parentTweet ? parentTweet : quotedTweet;
  // With neither tweet there is only the card, and parentLabel() stays null.
  if (!shown) return;
  column->addSpacing(16);
  auto* label = new QWidget;
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* icon =
      new TweetIcon(icons::material(QStringLiteral("reply")), 20, QColor(0x80, 0x80, 0x80));
  icon->setFixedWidth(48);
  row->addWidget(icon);
  // Holds just a flag by value, because it is called again on every language change, long after
  // the constructor's parameters are gone.
  const auto labelText = [replying = parentTweet.has_value()] {
    return replying ? qel::S::current().replyingTo() : qel::S::current().quoting();
  };
  auto* labelTitle = new qel::ThemedText(labelText(), qel::TextRole::titleMedium,
                                         Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(labelTitle, 1);
  followLanguage(labelTitle, [labelTitle, labelText] { labelTitle->setText(labelText()); });
  label->setObjectName(QStringLiteral("parentLabel"));
  parentLabel_ = label;
  column->addWidget(label);
  column->addSpacing(8);
  TweetCard::Options options;
  // Set before the card is made, so that the card gets its delegates without the reply, quote and
  // retweeter actions.
  options.createDelegates = parentDelegates;
  auto* parentCard = new TweetCard(*shown, options);
  parentCard->setObjectName(QStringLiteral("parentCard"));
  column->addWidget(parentCard);
}

ComposePage::ComposePage(platform::state::ProviderContainer& container,
                         std::optional<LegacyTweetData> parentTweet,
                         std::optional<LegacyTweetData> quotedTweet, OnTweetPosted onPosted,
                         QWidget* parent)
    : Themed<QWidget>(parent) {
  setObjectName(QStringLiteral("composePage"));
  // The callback does nothing; holding the subscription is what counts. It is taken before the
  // card is built and before the state is initialised.
  keep_ = container.listen(composeProvider, [](const ComposeState&) {});
  list_ = new qel::LazyList;
  list_->setOnPageBackground(true);
  auto* title = new qel::ThemedText(qel::S::current().tweet(), qel::TextRole::titleLarge,
                                    Qt::AlignLeft | Qt::AlignVCenter);
  followLanguage(title, [title] { title->setText(qel::S::current().tweet()); });
  auto* bar = new qel::VelkoSliverAppBar(title, {}, false);
  list_->setFloatingHeader(bar);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(0);
  // Either branch sets card_, so card() works for a plain tweet as well as for a reply or quote.
  // Only one of them runs, so onPosted is moved once.
  if (!parentTweet && !quotedTweet) {
    card_ = new ComposeTweetCard(container, std::move(onPosted));
    column->addWidget(card_);
  } else {
    auto* withParent =
        new ComposeTweetCardWithParent(container, std::move(onPosted), parentTweet, quotedTweet);
    card_ = withParent->card();
    parentLabel_ = withParent->parentLabel();
    column->addWidget(withParent);
  }
  list_->setBeginSegments({content, new qel::SliverBottomPadding});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(list_, true));

  // Initialised after the first frame, as the page is shown; queued on this
  // page, so dropped when the page goes first.
  auto notifier = container.read(composeProvider.notifier());
  // The tweets are copied into the call, as the constructor's parameters no longer exist when it
  // runs. The card then learns through its subscription whether it is a reply.
  QMetaObject::invokeMethod(
      this,
      [notifier, parentTweet, quotedTweet] { notifier->initialize(parentTweet, quotedTweet); },
      Qt::QueuedConnection);
}

ComposePage::~ComposePage() = default;

}  // namespace plovix
