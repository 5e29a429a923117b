#pragma once

// The write wrappers: the query id of the path from the operation table,
// the request record from the caller's few values over the record's
// defaults; the two home timelines come back as pages of tweets.

#include "ketrion/api/read_core.h"
#include "ketrion/gen/post_api.h"

#include <QCoroTask>

#include <optional>
#include <vector>

namespace ketrion::api {

class PostApiUtils {
 public:
  template <class R>
  using Task = QCoro::Task<TypedResponse<R>>;

  PostApiUtils(gen::PostApi api, Table table) : api_(std::move(api)), table_(std::move(table)) {}

  // Callers pass the empty text for a first page; nothing fails before sending.
  QCoro::Task<std::shared_ptr<const TweetListApiUtilsResponse>> postHomeTimeline(
      std::optional<std::string> cursor,
      std::optional<std::vector<std::string>> seenTweetIds = std::nullopt) const;
  QCoro::Task<std::shared_ptr<const TweetListApiUtilsResponse>> postHomeLatestTimeline(
      std::optional<std::string> cursor) const;
  Task<kg::CreateTweetResponse> postCreateTweet(std::string attachmentUrl,
                                                std::string inReplyToTweetId,
                                                std::vector<std::string> mediaIds,
                                                std::string text) const;
  Task<kg::DeleteTweetResponse> postDeleteTweet(std::string tweetId) const;
  Task<kg::CreateRetweetResponse> postCreateRetweet(std::string tweetId) const;
  Task<kg::DeleteRetweetResponse> postDeleteRetweet(std::string tweetId) const;
  Task<kg::FavoriteTweetResponseData> postFavoriteTweet(std::string tweetId) const;
  Task<kg::UnfavoriteTweetResponseData> postUnfavoriteTweet(std::string tweetId) const;
  // Whether the service confirmed the change ("done" in any case).
  QCoro::Task<bool> createBookMark(std::string tweetId) const;
  QCoro::Task<bool> deleteBookMark(std::string tweetId) const;

 private:
  gen::PostApi api_;
  Table table_;
};

}  // namespace ketrion::api
