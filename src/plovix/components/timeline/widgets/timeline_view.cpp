#include "plovix/components/timeline/widgets/timeline_view.h"

#include "platform/async/clock.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "qel/animations/animations.h"
#include "qel/l10n/compact_number.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/list_gestures.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/refresh_indicator.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <chrono>
#include <stdexcept>

namespace plovix {

using Kind = TimelineState::Kind;

namespace {
// How long a local search's loading state keeps the list's look: its first
// hits come in tens of milliseconds, a slow search's placeholders after it.
constexpr auto kLoadingLookAfter = std::chrono::milliseconds(150);

enum class Body { loading, noData, error, list };
Body bodyOf(Kind k) {
  switch (k) {
    case Kind::loading:
      return Body::loading;
    case Kind::noData:
      return Body::noData;
    case Kind::error:
      return Body::error;
    default:
      return Body::list;
  }
}

// A parameter, not a capture: the load holds its notifier while it runs.
QCoro::Task<void> reload(std::shared_ptr<TimelineNotifier> notifier) { co_await notifier->load(); }
}  // namespace

QCoro::Task<void> loadOlderOrRecheck(std::shared_ptr<TimelineNotifier> n,
                                     QPointer<qel::LoadMoreHandler> handler) {
  if (n->pagingThrottled()) {
    // Asked again as the lock frees, not a whole second after the refusal:
    // waiting that long, a reader scrolling on reached the end and stopped
    // there for the page.
    n->whenPagingFree([handler] {
      if (handler) handler->check();
    });
    co_return;
  }
  auto older = n->loadOlder();
  co_await older;
  const auto* data = n->state().asData();
  if (data && data->olderFailed) throw std::runtime_error("the older page failed");
}

std::function<qint64()> scrollSpeedOf(platform::state::ProviderContainer& container) {
  const platform::Preferences prefs = container.read(*preferencesProvider(QString()));
  return [prefs] { return prefs::readInt(prefs, QStringLiteral("scroll_speed"), 0); };
}

Timeline::Timeline(std::shared_ptr<TimelineNotifier> notifier,
                   platform::state::ProviderSubscription keepAlive, TimelineOptions options,
                   platform::Clock& clock, std::function<qint64()> scrollSpeed, QWidget* parent)
    : QWidget(parent),
      notifier_(std::move(notifier)),
      keepAlive_(std::move(keepAlive)),
      options_(std::move(options)),
      clock_(clock),
      scrollSpeed_(std::move(scrollSpeed)) {
  setObjectName(options_.listKey);
  list_ = new qel::LazyList;
  list_->setCacheExtent(700);
  list_->setItemSpacing(8);
  list_->setOnPageBackground(true);
  list_->setBuilder([this](int index) -> QWidget* {
    if (index < 0 || index >= shown_.size()) return new QWidget;
    const auto& tweet = shown_[index];
    if (options_.tweetBuilder) return options_.tweetBuilder(tweet, index, options_.performanceMode);
    TweetCard::Options card;
    card.index = index;
    card.isFromList = true;
    return new TweetCard(tweet, card);
  });
  connect(list_, &qel::LazyList::layoutFinished, this, [this](int first, int) { onLayout(first); });

  loadMore_ = new qel::LoadMoreHandler(
      list_, list_, [this] { return loadOlderOrRecheck(notifier_, loadMore_); }, false);
  // Pages come at most once a second: asked two screens ahead, the next one
  // is in before a reader scrolling on reaches the end.
  loadMore_->setLead(2);
  counter_ = new qel::AnimatedNumber(
      1, qel::CompactNumberFormat(),
      static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(qel::animationOf(this).short_)
              .count()));
  // The bodies are segments of the one list, so the switcher fades between
  // looks of it: the list itself is never built again.
  switcher_ = new qel::QelAnimatedSwitcher(loadMore_);
  scrollToTop_ = new qel::ScrollToTop(switcher_, counter_, options_.scrollToTopOffset, list_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollToTop_);

  // The loading, empty and error bodies are segments of the same list, so
  // they pull too.
  gestures_ = new qel::ListGestures(list_, clock_);
  pull_ = new qel::PullToRefresh(gestures_, this, 2.5, options_.refreshIndicatorOffset.value_or(0),
                                 [this] {
                                   if (auto* scope = qel::UserScrollDirection::of(this))
                                     scope->resetToIdle();
                                   return reload(notifier_);
                                 });

  listenerId_ = notifier_->addListener([this](const TimelineState& s) { onState(s); }, true);
}

Timeline::~Timeline() {
  lifetime_.end();
  if (window_) window_->removeEventFilter(this);
  if (notifier_) notifier_->removeListener(listenerId_);
}

QList<QWidget*> Timeline::items(const TimelineItems& make) const {
  return make ? make() : QList<QWidget*>();
}

bool Timeline::refreshing() const { return pull_->refreshing(); }

QCoro::Task<void> Timeline::refresh() {
  // The indicator ends with the view; the load holds its notifier.
  auto* pull = pull_;
  co_await pull->refresh();
}

void Timeline::onState(const TimelineState& state) {
  if (holdLoadingLook(state)) return;
  loadingLook_.cancel();
  showState(state);
}

bool Timeline::holdLoadingLook(const TimelineState& state) {
  // The fade from the list to the placeholders paints the whole list into
  // a picture and builds the placeholders, which held the window's thread
  // longer than the search takes, and its first hits ended the fade before
  // a frame of it was shown. So the list stays as it is until the hits come
  // (the list then shows them from its top, as after the placeholders), or
  // for a slow search until the moment is over.
  if (!state.is(Kind::loading) || !notifier_->localSearchRunning() || !bodyKind_ ||
      bodyOf(*bodyKind_) != Body::list)
    return false;
  loadMore_->setListen(false);
  if (!loadingLook_.isActive()) {
    auto ticket = lifetime_.ticket();
    loadingLook_ = clock_.singleShot(kLoadingLookAfter, [this, ticket] {
      if (!ticket) return;
      loadingLook_ = {};
      const TimelineState now = notifier_->state();
      if (now.is(Kind::loading)) showState(now);
    });
  }
  return true;
}

void Timeline::showState(const TimelineState& state) {
  // A list that changes under the user's finger (or a fling) stops where it
  // is, so the new items do not run past; a "scroll_speed" other than 0
  // leaves it going. Only a change of what the list shows counts: the home
  // timeline notes the tweet being read a second after each layout, and a
  // drag longer than that would stop at every frame.
  if (gestures_->userScrolling() && listChangesWith(state) &&
      (scrollSpeed_ ? scrollSpeed_() : 0) == 0)
    gestures_->stop();

  const bool kindChanged = !bodyKind_ || *bodyKind_ != state.kind();
  const bool listBody =
      state.is(Kind::initial) || state.is(Kind::data) || state.is(Kind::loadingMore);
  const bool wasListBody = bodyKind_ && (*bodyKind_ == Kind::initial || *bodyKind_ == Kind::data ||
                                         *bodyKind_ == Kind::loadingMore);
  const bool olderFailed = state.asData() && state.asData()->olderFailed;
  const bool rebuild = kindChanged || state.canLoadMore() != bodyCanLoadMore_ ||
                       olderFailed != bodyOlderFailed_ || !(listBody && wasListBody);
  const auto apply = [&] {
    if (rebuild) rebuildBody(state);
    updateItems(state);
  };
  const bool bodyChanges = bodyKind_ && bodyOf(*bodyKind_) != bodyOf(state.kind());
  const bool firstTweets = !tweetsShown_ && !state.tweets().isEmpty();
  // A page back before the placeholders have faded in (a search of the kept
  // tweets answers in tens of milliseconds) shows at once too: a second fade
  // would hold its pixels back by most of its length.
  const bool fastPage =
      bodyKind_ && *bodyKind_ == Kind::loading && switcher_->fadeIn() && !state.tweets().isEmpty();
  if (!bodyChanges) {
    apply();
  } else if (firstTweets || fastPage) {
    // The first tweets show at once: a fade would hold back their pixels.
    switcher_->finish();
    apply();
  } else {
    switcher_->crossFade(apply);
  }
  if (!state.tweets().isEmpty()) tweetsShown_ = true;
  // While an older page loads the handler waits for it; listening on keeps
  // a failed page from being asked for again at once when the data comes
  // back. The restore phase pages nothing.
  if (!state.is(Kind::loadingMore) || state.scrollToEnd())
    loadMore_->setListen(state.canLoadMore());

  if (state.scrollToEnd()) {
    // After the newer tweets are laid out, jump below them: the tweet the
    // reader was at follows when the whole page replaces them.
    auto ticket = lifetime_.ticket();
    QMetaObject::invokeMethod(
        this,
        [this, ticket] {
          if (!ticket) return;
          clock_.singleShot(std::chrono::milliseconds(10), [this, ticket] {
            if (!ticket) return;
            list_->layoutNow();
            list_->verticalScrollBar()->setValue(std::max(0, list_->maxOffset()));
            // The cards around the end measured now: the offset holds while
            // the whole page replaces the newer tweets.
            list_->layoutNow();
          });
        },
        Qt::QueuedConnection);
  }
}

bool Timeline::listChangesWith(const TimelineState& state) const {
  const auto listKind = [](Kind k) {
    return k == Kind::initial || k == Kind::data || k == Kind::loadingMore;
  };
  if (!bodyKind_ || listKind(*bodyKind_) != listKind(state.kind())) return true;
  const QList<LegacyTweetData> next = state.tweets();
  if (next.size() != shown_.size()) return true;
  if (next.constData() == shown_.constData()) return false;
  // Asked only while the user moves the list.
  return !std::equal(next.begin(), next.end(), shown_.begin());
}

void Timeline::rebuildBody(const TimelineState& state) {
  const auto listKind = [](Kind k) {
    return k == Kind::initial || k == Kind::data || k == Kind::loadingMore;
  };
  // Between list bodies only the end changes: a page asked for and
  // arriving does not build the leading items (the top actions) twice.
  const bool keepBegin = bodyKind_ && listKind(*bodyKind_) && listKind(state.kind()) &&
                         !list_->beginSegments().isEmpty();
  bodyKind_ = state.kind();
  bodyCanLoadMore_ = state.canLoadMore();
  bodyOlderFailed_ = state.asData() && state.asData()->olderFailed;
  QList<QWidget*> begin = keepBegin ? QList<QWidget*>() : items(options_.leadingItems);
  QList<QWidget*> end;
  switch (state.kind()) {
    case Kind::loading:
      begin.append(qel::verticalSpacer());
      begin.append(new qel::TweetListLoadingSliver);
      break;
    case Kind::noData: {
      std::function<void()> changeFilter;
      if (notifier_->filter() && options_.onChangeFilter) changeFilter = options_.onChangeFilter;
      begin.append(
          new qel::SliverFillLoadingError(QStringLiteral("no tweets found"), {}, changeFilter));
      break;
    }
    case Kind::error: {
      begin.append(new qel::SliverFillLoadingError(
          qel::S::current().errorLoading(), [this] { notifier_->load({.clearPrevious = true}); },
          {}));
      break;
    }
    case Kind::data:
      if (bodyOlderFailed_) {
        end.append(new qel::LoadingError(qel::S::current().errorLoading(),
                                         [this] { loadMore_->retry(); }, {}));
      } else if (!state.canLoadMore())
        end.append(new qel::SliverFillInfoMessage(
            new qel::ThemedText(QStringLiteral("no more tweets available"),
                                qel::TextRole::titleMedium),
            std::nullopt));
      break;
    case Kind::loadingMore:
      end.append(new qel::SliverLoadingIndicator);
      end.append(qel::verticalSpacer());
      break;
    case Kind::initial:
      break;
  }
  end.append(items(options_.trailingItems));
  if (!keepBegin) list_->setBeginSegments(begin);
  list_->setEndSegments(end);
}

void Timeline::updateItems(const TimelineState& state) {
  const QList<LegacyTweetData> next = state.tweets();
  // The list shown, shared: another field changed (a tweet seen, a page
  // asked), and comparing thousands of tweets would tell nothing.
  if (!shown_.isEmpty() && next.constData() == shown_.constData() && next.size() == shown_.size())
    return;
  const bool appended = next.size() >= shown_.size() && !shown_.isEmpty() &&
                        std::equal(shown_.begin(), shown_.end(), next.begin());
  const qsizetype before = shown_.size();
  shown_ = next;
  if (appended) {
    if (next.size() > before)
      list_->insertItems(static_cast<int>(before), static_cast<int>(next.size() - before));
  } else {
    list_->setItemCount(static_cast<int>(next.size()));
  }
}

void Timeline::onLayout(int first) {
  const auto& state = notifier_->state();
  if (shown_.isEmpty() || first < 0 || first >= shown_.size()) return;
  const LegacyTweetData tweet = shown_[first];
  const QString top = state.topCursor();
  const QString bottom = state.bottomCursor();
  auto ticket = lifetime_.ticket();
  if (options_.onChangeVisibleTweet) {
    clock_.singleShot(std::chrono::seconds(1), [this, ticket, tweet, top, bottom] {
      if (ticket) options_.onChangeVisibleTweet(tweet, top, bottom);
    });
  }
  if (first != newestVisibleIndex_) {
    QMetaObject::invokeMethod(
        this,
        [this, ticket, first] {
          if (!ticket) return;
          newestVisibleIndex_ = first;
          counter_->setNumber(first + 1);
        },
        Qt::QueuedConnection);
  }
}

void Timeline::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  watchWindow();
}

void Timeline::watchWindow() {
  QWidget* w = window();
  if (w == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = w;
  window_->installEventFilter(this);
}

bool Timeline::onScreen() const {
  if (!isVisible()) return false;
  // Covered by a page above it (a dialog, the gallery), it is not the one
  // the user looks at.
  for (const QWidget* w = this; w->parentWidget(); w = w->parentWidget())
    if (auto* nav = qobject_cast<const qel::Navigator*>(w->parentWidget()))
      if (!nav->currentRoute() || nav->currentRoute()->page() != w) return false;
  return true;
}

bool Timeline::eventFilter(QObject* watched, QEvent* e) {
  // A key the focused widget left alone reaches the window, wherever the
  // focus is (the rail, a tab, an empty area); of the window's timelines
  // only the one on screen refreshes.
  if (watched == window_ && e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_F5 && !(key->modifiers() & ~Qt::KeypadModifier) && onScreen()) {
      key->accept();
      refresh();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void Timeline::placeOverlays() { pull_->place(); }

void Timeline::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

}  // namespace plovix
