#include "ketrion/api/post.h"

#include "ketrion/api/request_shapes.h"
#include "ketrion_generated/model/create_bookmark_request.h"
#include "ketrion_generated/model/create_bookmark_request_variables.h"
#include "ketrion_generated/model/create_bookmark_response.h"
#include "ketrion_generated/model/create_bookmark_response_data.h"
#include "ketrion_generated/model/create_retweet_response.h"
#include "ketrion_generated/model/create_tweet_response.h"
#include "ketrion_generated/model/delete_bookmark_request.h"
#include "ketrion_generated/model/delete_bookmark_response.h"
#include "ketrion_generated/model/delete_bookmark_response_data.h"
#include "ketrion_generated/model/delete_retweet_response.h"
#include "ketrion_generated/model/delete_tweet_response.h"
#include "ketrion_generated/model/favorite_tweet_response_data.h"
#include "ketrion_generated/model/home_timeline_home.h"
#include "ketrion_generated/model/home_timeline_response_data.h"
#include "ketrion_generated/model/post_create_retweet_request.h"
#include "ketrion_generated/model/post_create_retweet_request_variables.h"
#include "ketrion_generated/model/post_create_tweet_request.h"
#include "ketrion_generated/model/post_delete_retweet_request.h"
#include "ketrion_generated/model/post_delete_retweet_request_variables.h"
#include "ketrion_generated/model/post_delete_tweet_request.h"
#include "ketrion_generated/model/post_favorite_tweet_request.h"
#include "ketrion_generated/model/post_home_latest_timeline_request.h"
#include "ketrion_generated/model/post_home_latest_timeline_request_variables.h"
#include "ketrion_generated/model/post_home_timeline_request.h"
#include "ketrion_generated/model/post_home_timeline_request_variables.h"
#include "ketrion_generated/model/post_unfavorite_tweet_request.h"
#include "ketrion_generated/model/timeline.h"
#include "ketrion_generated/model/timeline_response.h"
#include "ketrion_generated/model/unfavorite_tweet_response_data.h"

namespace ketrion::api {

namespace {

using Page = QCoro::Task<std::shared_ptr<const TweetListApiUtilsResponse>>;

template <class Q>
Page homePage(gen::PostApi api, Table table, std::string operation,
              std::function<std::shared_ptr<const Q>()> makeRequest) {
  auto queryId = queryIdOf(*table, operation);
  auto record = makeRequest();
  QCoro::Task<TypedResponse<kg::TimelineResponse>> pending = [&] {
    if constexpr (std::is_same_v<Q, kg::PostHomeTimelineRequest>) {
      return api.postHomeTimeline(queryId, record);
    } else {
      return api.postHomeLatestTimeline(queryId, record);
    }
  }();
  TypedResponse<kg::TimelineResponse> response = co_await pending;
  auto data = response.data();
  if (!data) throw NullValueError("the answer to \"" + operation + "\" has no body");
  auto& home = present(present(data->data(), "data").home(), "home");
  co_return tweetPage(response.response,
                      present(home.homeTimelineUrt(), "home_timeline_urt").instructions());
}

template <class Q, class R, class V>
QCoro::Task<TypedResponse<R>> mutation(
    Table table, std::string operation,
    std::function<QCoro::Task<TypedResponse<R>>(std::string, std::shared_ptr<const Q>)> send,
    std::function<void(V&)> setId) {
  auto queryId = queryIdOf(*table, operation);
  auto record = Q::create([&](auto& b) { setId(b.variables()); });
  auto pending = send(queryId, record);
  co_return co_await pending;
}

bool confirmed(const std::string& text) {
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "done";
}

}  // namespace

Page PostApiUtils::postHomeTimeline(std::optional<std::string> cursor,
                                    std::optional<std::vector<std::string>> seenTweetIds) const {
  return homePage<kg::PostHomeTimelineRequest>(api_, table_, "HomeTimeline", [=] {
    return kg::PostHomeTimelineRequest::create([&](auto& b) {
      auto& v = b.variables();
      v.seenTweetIds().clear();
      if (seenTweetIds) v.seenTweetIds().addAll(*seenTweetIds);
      v.cursor(cursor);
    });
  });
}

Page PostApiUtils::postHomeLatestTimeline(std::optional<std::string> cursor) const {
  return homePage<kg::PostHomeLatestTimelineRequest>(api_, table_, "HomeLatestTimeline", [=] {
    return kg::PostHomeLatestTimelineRequest::create([&](auto& b) {
      b.variables().seenTweetIds().clear();
      b.variables().cursor(cursor);
    });
  });
}

QCoro::Task<TypedResponse<kg::CreateTweetResponse>> PostApiUtils::postCreateTweet(
    std::string attachmentUrl, std::string inReplyToTweetId, std::vector<std::string> mediaIds,
    std::string text) const {
  auto queryId = queryIdOf(*table_, "CreateTweet");
  auto variables = createTweetVariables(attachmentUrl, inReplyToTweetId, mediaIds, text);
  auto record = kg::PostCreateTweetRequest::create([&](auto& b) { b.variables(variables); });
  auto pending = api_.postCreateTweet(queryId, record);
  co_return co_await pending;
}

#define KETRION_MUTATION(method, Q, R, V, name, setter)                               \
  QCoro::Task<TypedResponse<kg::R>> PostApiUtils::method(std::string tweetId) const { \
    return mutation<kg::Q, kg::R, kg::V>(                                             \
        table_, name,                                                                 \
        [api = api_](std::string id, std::shared_ptr<const kg::Q> r) {                \
          return api.method(std::move(id), std::move(r));                             \
        },                                                                            \
        [tweetId](kg::V& v) { v.setter(tweetId); });                                  \
  }

KETRION_MUTATION(postDeleteTweet, PostDeleteTweetRequest, DeleteTweetResponse,
                 PostCreateRetweetRequestVariablesBuilder, "DeleteTweet", tweetId)
KETRION_MUTATION(postCreateRetweet, PostCreateRetweetRequest, CreateRetweetResponse,
                 PostCreateRetweetRequestVariablesBuilder, "CreateRetweet", tweetId)
KETRION_MUTATION(postDeleteRetweet, PostDeleteRetweetRequest, DeleteRetweetResponse,
                 PostDeleteRetweetRequestVariablesBuilder, "DeleteRetweet", sourceTweetId)
KETRION_MUTATION(postFavoriteTweet, PostFavoriteTweetRequest, FavoriteTweetResponseData,
                 PostCreateRetweetRequestVariablesBuilder, "FavoriteTweet", tweetId)
KETRION_MUTATION(postUnfavoriteTweet, PostUnfavoriteTweetRequest, UnfavoriteTweetResponseData,
                 PostCreateRetweetRequestVariablesBuilder, "UnfavoriteTweet", tweetId)
#undef KETRION_MUTATION

QCoro::Task<bool> PostApiUtils::createBookMark(std::string tweetId) const {
  auto pending = mutation<kg::CreateBookmarkRequest, kg::CreateBookmarkResponse,
                          kg::CreateBookmarkRequestVariablesBuilder>(
      table_, "CreateBookmark",
      [api = api_](std::string id, std::shared_ptr<const kg::CreateBookmarkRequest> r) {
        return api.createBookmark(std::move(id), std::move(r));
      },
      [tweetId](kg::CreateBookmarkRequestVariablesBuilder& v) { v.tweetId(tweetId); });
  auto response = co_await pending;
  auto data = response.data();
  co_return data && data->data() && confirmed(data->data()->tweetBookmarkPut());
}

QCoro::Task<bool> PostApiUtils::deleteBookMark(std::string tweetId) const {
  auto pending = mutation<kg::DeleteBookmarkRequest, kg::DeleteBookmarkResponse,
                          kg::CreateBookmarkRequestVariablesBuilder>(
      table_, "DeleteBookmark",
      [api = api_](std::string id, std::shared_ptr<const kg::DeleteBookmarkRequest> r) {
        return api.deleteBookmark(std::move(id), std::move(r));
      },
      [tweetId](kg::CreateBookmarkRequestVariablesBuilder& v) { v.tweetId(tweetId); });
  auto response = co_await pending;
  auto data = response.data();
  co_return data && data->data() && confirmed(data->data()->tweetBookmarkDelete());
}

}  // namespace ketrion::api
