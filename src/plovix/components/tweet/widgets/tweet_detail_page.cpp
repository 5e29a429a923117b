/*
 * Builds the page for one tweet: its parent on top, the tweet's own card, then its replies in a
 * list that pages as it is scrolled. The page listens to the tweet's provider and swaps between a
 * loading, an error and a content body; once the content is up it stays. The content redraws from
 * the replies provider's state, while its header follows the parent tweet's provider separately.
 * These three widgets subscribe first and then show the current state by hand, and their callbacks
 * check a lifetime ticket before touching the widget.
 */
#include "plovix/components/tweet/widgets/tweet_detail_page.h"

#include "plovix/components/replies/replies_provider.h"
#include "plovix/components/tweet/provider/tweet_detail_provider.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/components/tweet/widgets/tweet_list.h"
#include "plovix/core/preferences/display_preferences.h"
#include "qel/animations/animations.h"
#include "qel/animations/curves.h"
#include "qel/l10n/s.h"
#include "qel/misc/neighbours.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/load_more_listener.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QVBoxLayout>

namespace plovix {

namespace {

using A = TweetCardActionElement;

QWidget* appBar() {
  return new qel::VelkoSliverAppBar(
      new qel::ThemedText(qel::S::current().tweet(), qel::TextRole::titleLarge,
                          Qt::AlignLeft | Qt::AlignVCenter),
      {}, false);
}

QWidget* gap(int height) {
  auto* w = new QWidget;
  w->setFixedHeight(height);
  return w;
}

// Details are appended to a copy of the default elements, so later changes to the default reach
// this page too. The action row is spelled out in full instead, so a new default action has to be
// added here as well.
TweetCardConfig detailConfig() {
  QList<TweetCardElement> elements = TweetCardConfig::defaultConfig().elements();
  elements << TweetCardElement::details;
  return TweetCardConfig::defaultConfig().copyWith(
      elements, QList<A>{A::reply, A::retweet, A::favorite, A::bookmark, A::translate});
}

// The display settings as the kit's placeholders read them.
class DisplaySettings final : public qel::DisplayPreferencesSource {
 public:
  DisplaySettings(const platform::state::ProviderContainer& container, QObject* parent)
      : DisplayPreferencesSource(parent) {
    try {
      // Read before listening, so delta_ holds the size that later notices are compared with. If
      // the read throws, delta_ stays 0 and nothing is subscribed.
      delta_ = container.read(displayPreferencesProvider).fontSizeDelta();
      subscription_ =
          container.listen(displayPreferencesProvider, [this](const DisplayPreferences& p) {
            if (p.fontSizeDelta() == delta_) return;
            delta_ = p.fontSizeDelta();
            emit changed();
          });
    } catch (const std::exception&) {
      // No settings store (a bare container): the default size.
    }
  }
  [[nodiscard]] double fontSizeDelta() const override { return delta_; }

 private:
  double delta_ = 0;
  platform::state::ProviderSubscription subscription_;
};

// The detail card opens nothing when tapped, so its text is selectable.
TweetDelegates detailDelegates(const LegacyTweetData& tweet, std::shared_ptr<TweetNotifier> n) {
  TweetDelegates d = defaultTweetDelegates(tweet, std::move(n));
  d.onShowTweet = nullptr;
  return d;
}

}  // namespace

// --- header -----------------------------------------------------------------------------

TweetDetailHeader::TweetDetailHeader(const LegacyTweetData& tweet,
                                     platform::state::ProviderContainer& container, QWidget* parent)
    : Themed<QWidget>(parent), tweet_(tweet) {
  setObjectName(QStringLiteral("tweetDetailHeader"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Watched, never loaded from here: the parent shows while its own page has it.
  const auto provider = tweetDetailProvider(tweet.parentTweetId().value_or(QString()));
  subscription_ =
      container.listen(*provider, [this, ticket = lifetime_.ticket()](const auto& value) {
        if (ticket) show(value.hasValue() ? std::optional(value.value()) : std::nullopt);
      });
  const auto value = container.read(*provider);
  show(value.hasValue() ? std::optional(value.value()) : std::nullopt);
}

// Rebuilds the header body on each call instead of patching it. Without a parent, whether it is
// loading, failed or absent, the body is a single 8 px gap.
void TweetDetailHeader::show(const std::optional<LegacyTweetData>& parent) {
  if (content_) {
    // Hidden at once so the layout stops giving it room beside the new box; deletion waits for the
    // event loop, as the old card may still be handling an event.
    content_->hide();
    content_->deleteLater();
  }
  // It points into the old box, so without this parentCard() would hand out a card that is about
  // to be deleted.
  parentCard_ = nullptr;
  replyLine_.clear();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!parent) {
    column->addWidget(gap(8));
  } else {
    parentCard_ = new TweetCard(*parent);
    parentCard_->setObjectName(QStringLiteral("parentCard"));
    column->addWidget(parentCard_);
    column->addWidget(gap(8));
    replyLine_ = tweet_.user().name() + QStringLiteral(" replied");
    column->addWidget(new TweetListInfoMessage(
        new TweetIcon(icons::material(QStringLiteral("reply")), 22, QColor(0x80, 0x80, 0x80)),
        new qel::ThemedText(replyLine_, qel::TextRole::titleMedium,
                            Qt::AlignLeft | Qt::AlignVCenter)));
    column->addWidget(gap(8));
  }
  content_ = box;
  layout()->addWidget(box);
}

// --- content ------------------------------------------------------------------------------

TweetDetailContent::TweetDetailContent(const LegacyTweetData& tweet,
                                       platform::state::ProviderContainer& container,
                                       QWidget* parent)
    : QWidget(parent), container_(container), tweet_(tweet) {
  setObjectName(QStringLiteral("tweetDetailContent"));
  header_ = new TweetDetailHeader(tweet, container);
  TweetCard::Options options;
  options.config = detailConfig();
  options.createDelegates = detailDelegates;
  card_ = new TweetCard(tweet, options);
  card_->setObjectName(QStringLiteral("detailCard"));
  auto* cardBox = new QWidget;
  auto* cardLayout = new QVBoxLayout(cardBox);
  cardLayout->setContentsMargins(16, 0, 16, 0);
  cardLayout->addWidget(card_);
  auto* headerBox = new QWidget;
  auto* headerLayout = new QVBoxLayout(headerBox);
  headerLayout->setContentsMargins(16, 0, 16, 0);
  // The parent's card and reply line come and go smoothly.
  auto* headerSize =
      new qel::QelAnimatedSize(header_, qel::easeOutCubicCurve(), Qt::AlignTop | Qt::AlignHCenter);
  headerSize->setObjectName(QStringLiteral("tweetDetailHeaderSize"));
  headerSize->setDurationMs(qel::animationOf(this).longMs());
  headerLayout->addWidget(headerSize);
  display_ = new DisplaySettings(container, this);

  TweetList::Options o;
  o.beginSlivers = {headerBox, cardBox};
  // The list is a child: its builder ends with this content.
  o.tweetBuilder = [this](const LegacyTweetData& reply, int position, bool frameSeparation,
                          QWidget* context) {
    return replyEntry(reply, position, frameSeparation, context);
  };
  list_ = new TweetList(std::move(o));
  list_->setFloatingHeader(appBar());
  // The notifier is looked up when the callback runs, not captured, so a call after a provider
  // rebuild reaches the new one.
  loadMore_ = new qel::LoadMoreListener(
      list_, [this]() -> QCoro::Task<void> { co_await replies()->loadMore(); }, false);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(loadMore_);

  subscription_ = container.listen(*repliesProvider(tweet),
                                   [this, ticket = lifetime_.ticket()](const RepliesState& s) {
                                     if (ticket) show(s);
                                   });
  // Comes last because show() uses loadMore_, list_ and display_. Reading after subscribing also
  // leaves no interval in which a change could go unseen.
  show(container.read(*repliesProvider(tweet)));
}

std::shared_ptr<RepliesNotifier> TweetDetailContent::replies() const {
  return container_.read(repliesProvider(tweet_)->notifier());
}

// The list calls this through its builder. A reply whose id is not in threads_ gets the plain
// card; otherwise card and button are stacked in a box, and the box becomes the list item.
QWidget* TweetDetailContent::replyEntry(const LegacyTweetData& reply, int position,
                                        bool frameSeparation, QWidget* context) {
  QWidget* card = defaultTweetBuilder(reply, position, frameSeparation, context);
  if (!threads_.contains(reply.id())) return card;
  // The thread goes on below this reply: its further replies on request.
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(card);
  const QString id = reply.id();
  // The button lives inside this content's list, so `this` outlives it.
  auto* more =
      qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("show more replies")),
                           [this, id] { replies()->loadThread(id); });
  more->setObjectName(QStringLiteral("showThreadReplies"));
  column->addWidget(more, 0, Qt::AlignLeft);
  return box;
}

// Runs for the first state and again on each notice. The reply items and the segments below them
// are updated separately, and each part is left alone when what it shows has not changed.
void TweetDetailContent::show(const RepliesState& state) {
  using K = RepliesState::Kind;
  loadMore_->setListen(state.canLoadMore());
  if (state.replies() != list_->tweets() || state.threads() != threads_) {
    // Set before setTweets(), because the items built from then on go through replyEntry(), which
    // reads threads_.
    threads_ = state.threads();
    list_->setTweets(state.replies());
  }
  // The foot depends on these two values alone. Going from {data, false} to {data, true} adds the
  // error row, while new replies under an unchanged pair return early and leave the foot as it is.
  // shownKind_ starts empty, so the first state gets past the check.
  const std::pair shown{state.kind(), state.moreFailed()};
  if (shownKind_ == shown) return;
  shownKind_ = shown;
  QList<QWidget*> end;
  switch (state.kind()) {
    case K::loading:
      end << new qel::TweetListInfoMessageLoadingShimmer(display_)
          << new qel::TweetListLoadingSliver;
      break;
    case K::data:
      // A further page failed: the replies stay, the error and its retry
      // come at the foot.
      if (state.moreFailed())
        end << new qel::LoadingError(QStringLiteral("error"), [this] { replies()->retryMore(); },
                                     {});
      break;
    case K::noData:
      end << new qel::SliverFillInfoMessage(
          new qel::ThemedText(QStringLiteral("no replies"), qel::TextRole::titleLarge),
          std::nullopt);
      break;
    case K::loadingMore:
      end << new qel::SliverLoadingIndicator << gap(8);
      break;
    // This retry starts over with load(), whereas the row for a failed further page calls
    // retryMore().
    case K::error:
      end << new qel::SliverFillLoadingError(
          QStringLiteral("error"), [this] { replies()->load(); }, nullptr);
      break;
  }
  // Added for each kind, so plain data, which has no other foot, still ends with padding.
  end << new qel::SliverBottomPadding;
  list_->setEndSegments(end);
}

// --- page -----------------------------------------------------------------------------------

TweetDetailPage::TweetDetailPage(platform::state::ProviderContainer& container, QString id,
                                 std::optional<LegacyTweetData> tweet, QWidget* parent)
    : Themed<QWidget>(parent), container_(container), id_(std::move(id)), tweet_(std::move(tweet)) {
  setObjectName(QStringLiteral("tweetDetailPage"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // A page given its tweet shows it at once; one that loads it fades
  // between loading, error and the tweet.
  if (!tweet_ || tweet_->id().isEmpty()) {
    // A given tweet with an empty id counts as none, here as in show(), so such a page gets the
    // switcher too.
    switcher_ = new qel::QelAnimatedSwitcher;
    l->addWidget(switcher_);
  }
  subscription_ = container_.listen(*tweetDetailProvider(id_),
                                    [this, ticket = lifetime_.ticket()](const auto&) {
                                      if (ticket) show();
                                    });
  show();
  auto notifier = container_.read(tweetDetailProvider(id_)->notifier());
  auto given = tweet_;
  // Queued, so load() starts after the constructor has returned and the first body is in place; Qt
  // drops the call if the page is destroyed before then. The lambda holds its own notifier and
  // tweet and does not touch the page.
  QMetaObject::invokeMethod(
      this, [notifier, given] { notifier->load(given); }, Qt::QueuedConnection);
}

TweetDetailPage::~TweetDetailPage() { lifetime_.end(); }

// Without a switcher this runs once per page: the tweet is known from the start, so show() goes
// straight to the content and returns early from then on. That is why the layout branch has no old
// body to remove.
void TweetDetailPage::replace(QWidget* body, const QString& name) {
  body_ = new qel::VelkoScaffold(body, true);
  shown_ = name;
  if (switcher_)
    switcher_->setChild(body_);  // the one before goes once faded out
  else
    layout()->addWidget(body_);
}

void TweetDetailPage::show() {
  std::optional<LegacyTweetData> tweet;
  if (tweet_ && !tweet_->id().isEmpty()) tweet = tweet_;
  const auto state = container_.read(*tweetDetailProvider(id_));
  if (!tweet && state.hasValue()) tweet = state.value();
  if (tweet) {
    // The content follows the replies and the parent by itself, so a later value or error from the
    // tweet's provider does not rebuild it.
    if (content_) return;
    content_ = new TweetDetailContent(*tweet, container_);
    replace(content_, QStringLiteral("content"));
    return;
  }
  const QString name = state.hasError() ? QStringLiteral("error") : QStringLiteral("loading");
  // Repeated notices of the same kind keep the present body instead of starting another fade.
  if (name == shown_) return;
  auto* list = new qel::LazyList;
  list->setFloatingHeader(appBar());
  if (state.hasError())
    list->setEndSegments(
        {new qel::SliverFillLoadingError(QStringLiteral("error loading tweet"), nullptr, nullptr)});
  else
    list->setEndSegments({new qel::SliverFillLoadingIndicator});
  replace(list, name);
}

}  // namespace plovix
