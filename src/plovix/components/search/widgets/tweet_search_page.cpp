/*
 * Shows a tweet search as one paged list whose tweets and surrounding segments follow the search
 * notifier's state. A query given at construction, a filter saved on the filter page, a retry and
 * further loading all go through that notifier, and its listener, onState, updates the list.
 * Segments are rebuilt only when the kind of display changes.
 */
#include "plovix/components/search/widgets/tweet_search_page.h"

#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/pagination/paged_list_parts.h"
#include "plovix/components/search/widgets/search_navigation.h"
#include "plovix/components/tweet/widgets/tweet_list.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QTimer>

namespace plovix {

using Kind = TweetSearchState::Kind;

TweetSearchPage::TweetSearchPage(platform::state::ProviderContainer& container,
                                 std::optional<QString> query, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TweetSearchPage"));
  keepAlive_ = container.listen(tweetSearchProvider, [](const auto&) {});
  notifier_ = container.read(tweetSearchProvider.notifier());
  TweetList::Options o;
  list_ = new TweetList(o);
  loadMore_ = framePagedList(this, list_, loadMoreOf(notifier_));
  listenerId_ = notifier_->addListener([this](const TweetSearchState& s) { onState(s); }, true);
  // The zero timer starts the search from the event loop, after the constructor has returned. With
  // the page as context, the call is dropped if the page is destroyed first. Without a query, no
  // search is started here.
  if (query)
    QTimer::singleShot(0, this,
                       [this, q = *query] { notifier_->search(QString(), {.customQuery = q}); });
}

// The listener points at this page and the notifier is shared, so it is removed before the members
// go.
TweetSearchPage::~TweetSearchPage() {
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

void TweetSearchPage::openFilter() {
  qel::unfocusWithin(window());
  TweetSearchFilterExtra extra;
  extra.initialFilter = notifier_->state().filter();
  // Held by another page: it keeps the notifier it acts on.
  extra.onSaved = [notifier = notifier_](const TweetSearchFilterData& filter) {
    notifier->search(QString(), {.filter = filter});
  };
  pushSearchRoute(this, QStringLiteral("tweet_search_filter"), {}, std::move(extra));
}

void TweetSearchPage::onState(const TweetSearchState& state) {
  // While a further page loads, the tweets found so far stay in view.
  const bool more = state.is(Kind::loading) && notifier_->loadingMore();
  if (!more) list_->setTweets(state.tweets());
  loadMore_->setListen(state.canLoadMore());
  // 100 marks loading a further page and must differ from every kind's value. A repeated value
  // returns early, keeping the present segments; going from data to further loading and back
  // rebuilds them twice.
  const int shown = more ? 100 : static_cast<int>(state.kind());
  if (shown == shown_) return;
  shown_ = shown;
  QList<QWidget*> begin;
  QList<QWidget*> end;
  if (more) {
    end.append(new qel::SliverLoadingIndicator);
    end.append(qel::verticalSpacer());
  } else {
    switch (state.kind()) {
      case Kind::initial: {
        auto* advanced = qel::QelButton::text(
            new GlyphLabel(QString(QChar(0xe152))),
            qel::QelButton::label(QStringLiteral("advanced query")), [this] { openFilter(); });
        advanced->setObjectName(QStringLiteral("advanced_query"));
        begin.append(new qel::SliverFillInfoMessage(advanced, std::nullopt));
        break;
      }
      // Reached only for a load that is not for a further page, since that case was taken above.
      case Kind::loading:
        begin.append(qel::verticalSpacer());
        begin.append(new qel::TweetListLoadingSliver);
        break;
      case Kind::noData:
        begin.append(new qel::SliverFillInfoMessage(
            new qel::ThemedText(QStringLiteral("no tweets found"), qel::TextRole::titleLarge),
            QStringLiteral("only tweets of the last 7 days can be retrieved")));
        break;
      case Kind::error:
        begin.append(new qel::SliverFillLoadingError(QStringLiteral("error searching tweets"),
                                                     [this] { notifier_->retry(); }, {}));
        break;
      // The tweets set above are the content, so only the bottom padding is added.
      case Kind::data:
        break;
    }
  }
  // Added last in every case, so it stays below the loading indicator.
  end.append(new qel::SliverBottomPadding);
  list_->setBeginSegments(begin);
  list_->setEndSegments(end);
}

}  // namespace plovix
