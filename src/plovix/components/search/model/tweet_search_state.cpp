#include "plovix/components/search/model/tweet_search_state.h"

#include "plovix/core/misc/value_record.h"

namespace plovix {

TweetSearchState TweetSearchState::loading(QString query,
                                           std::optional<TweetSearchFilterData> filter) {
  TweetSearchState s(Kind::loading);
  s.query_ = std::move(query);
  s.filter_ = std::move(filter);
  return s;
}

TweetSearchState TweetSearchState::data(QList<LegacyTweetData> tweets, QString query,
                                        std::optional<TweetSearchFilterData> filter,
                                        std::optional<QString> cursor) {
  TweetSearchState s(Kind::data);
  s.tweets_ = std::move(tweets);
  s.query_ = std::move(query);
  s.filter_ = std::move(filter);
  s.cursor_ = std::move(cursor);
  return s;
}

TweetSearchState TweetSearchState::noData(QString query,
                                          std::optional<TweetSearchFilterData> filter) {
  TweetSearchState s(Kind::noData);
  s.query_ = std::move(query);
  s.filter_ = std::move(filter);
  return s;
}

TweetSearchState TweetSearchState::error(QString query,
                                         std::optional<TweetSearchFilterData> filter) {
  TweetSearchState s(Kind::error);
  s.query_ = std::move(query);
  s.filter_ = std::move(filter);
  return s;
}

bool TweetSearchState::canLoadMore() const {
  return kind_ == Kind::data && cursor_ && !cursor_->isEmpty() && *cursor_ != QStringLiteral("0");
}

QString TweetSearchState::toString() const {
  switch (kind_) {
    case Kind::initial:
      return QStringLiteral("TweetSearchState.initial()");
    case Kind::loading:
      return value::TextForm(u"TweetSearchState.loading")
          .add(u"query", query_)
          .add(u"filter", filter_)
          .str();
    case Kind::data:
      return value::TextForm(u"TweetSearchState.data")
          .add(u"tweets", tweets_)
          .add(u"query", query_)
          .add(u"filter", filter_)
          .add(u"cursor", cursor_)
          .str();
    case Kind::noData:
      return value::TextForm(u"TweetSearchState.noData")
          .add(u"query", query_)
          .add(u"filter", filter_)
          .str();
    case Kind::error:
      return value::TextForm(u"TweetSearchState.error")
          .add(u"query", query_)
          .add(u"filter", filter_)
          .str();
  }
  return {};
}

}  // namespace plovix
