/*
 * Sends the write operations and the two home timelines through gen::PostApi. Each public method
 * finds its query id by operation name, builds a request record and awaits the call; changes that
 * need just a tweet id share mutation(), the timelines share homePage(). Timeline answers are
 * unwrapped into pages, bookmark answers are reduced to a bool, and the other answers come back as
 * typed responses for the caller to read.
 */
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

// A const PostApi member that takes a query id and a request record. Passing it as a value lets
// one template serve operations that differ in their record types Q and R.
template <class Q, class R>
using Send = QCoro::Task<TypedResponse<R>> (gen::PostApi::*)(std::string, gen::Req<Q>) const;

// Reads one home timeline: the query id, the request, then the instructions at
// data.home.home_timeline_urt made into a page. The api and table come by value because this is a
// coroutine: its frame owns them across the await, even if the PostApiUtils they came from is gone
// by then.
template <class Q>
Page homePage(gen::PostApi api, Table table, std::string operation,
              Send<Q, kg::TimelineResponse> send,
              std::function<std::shared_ptr<const Q>()> makeRequest) {
  auto queryId = queryIdOf(*table, operation);
  auto pending = (api.*send)(queryId, makeRequest());
  TypedResponse<kg::TimelineResponse> response = co_await pending;
  InstructionList instructions;
  // A missing body, data, home or home_timeline_urt throws inside this block. refusedOr never
  // returns, so the code after the catch runs only when the whole path was there.
  try {
    auto data = response.data();
    if (!data) throw NullValueError("the answer to \"" + operation + "\" has no body");
    auto& home = present(present(data->data(), "data").home(), "home");
    instructions = present(home.homeTimelineUrt(), "home_timeline_urt").instructions();
  } catch (...) {
    refusedOr(*response.response, std::current_exception());
  }
  // The path can be complete and still lead to an empty list. Service errors in the body are then
  // thrown; without them the empty list goes on to tweetPage as a normal result.
  if (instructions.empty()) rejectRefusal(*response.response);
  co_return tweetPage(response.response, instructions);
}

// The query id from the table, the request record with the caller's id put
// over its defaults, then the operation.
template <class Q, class R, class SetId>
QCoro::Task<TypedResponse<R>> mutation(gen::PostApi api, Table table, std::string operation,
                                       Send<Q, R> send, SetId setId) {
  auto queryId = queryIdOf(*table, operation);
  auto record = Q::create([&](auto& b) { setId(b.variables()); });
  auto pending = (api.*send)(queryId, record);
  co_return co_await pending;
}

// Lowers a copy and compares the whole text: "Done" and "DONE" pass, "done " with a trailing space
// and the empty text do not. The cast to unsigned char is needed because std::tolower is undefined
// for the negative values a signed char can hold.
bool confirmed(const std::string& text) {
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "done";
}

}  // namespace

Page PostApiUtils::postHomeTimeline(std::optional<std::string> cursor,
                                    std::optional<std::vector<std::string>> seenTweetIds) const {
  // The lambda copies the cursor and the ids because homePage keeps it in its coroutine frame,
  // while these parameters end with this call.
  return homePage<kg::PostHomeTimelineRequest>(
      api_, table_, "HomeTimeline", &gen::PostApi::postHomeTimeline, [=] {
        return kg::PostHomeTimelineRequest::create([&](auto& b) {
          auto& v = b.variables();
          // Ids from the record's defaults are dropped first; otherwise the caller's would be
          // added to them. With nullopt or an empty vector the request carries no seen ids.
          v.seenTweetIds().clear();
          if (seenTweetIds) v.seenTweetIds().addAll(*seenTweetIds);
          v.cursor(cursor);
        });
      });
}

Page PostApiUtils::postHomeLatestTimeline(std::optional<std::string> cursor) const {
  return homePage<kg::PostHomeLatestTimelineRequest>(
      api_, table_, "HomeLatestTimeline", &gen::PostApi::postHomeLatestTimeline, [=] {
        return kg::PostHomeLatestTimelineRequest::create([&](auto& b) {
          // This method takes no seen ids, so the list goes out empty whatever the defaults hold.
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
  // The variables go in as one finished JSON object, where mutation() sets a single field on the
  // variables builder. That is why this method does its own lookup and call.
  auto record = kg::PostCreateTweetRequest::create([&](auto& b) { b.variables(variables); });
  auto pending = api_.postCreateTweet(queryId, record);
  co_return co_await pending;
}

QCoro::Task<TypedResponse<kg::DeleteTweetResponse>> PostApiUtils::postDeleteTweet(
    std::string tweetId) const {
  // The setter holds its own copy of the id, since mutation() keeps it in a coroutine frame that
  // can outlast this call. The changes below do the same.
  return mutation(api_, table_, "DeleteTweet", &gen::PostApi::postDeleteTweet,
                  [tweetId](auto& v) { v.tweetId(tweetId); });
}

QCoro::Task<TypedResponse<kg::CreateRetweetResponse>> PostApiUtils::postCreateRetweet(
    std::string tweetId) const {
  return mutation(api_, table_, "CreateRetweet", &gen::PostApi::postCreateRetweet,
                  [tweetId](auto& v) { v.tweetId(tweetId); });
}

QCoro::Task<TypedResponse<kg::DeleteRetweetResponse>> PostApiUtils::postDeleteRetweet(
    std::string tweetId) const {
  // This record calls the id sourceTweetId, where the other changes set tweetId.
  return mutation(api_, table_, "DeleteRetweet", &gen::PostApi::postDeleteRetweet,
                  [tweetId](auto& v) { v.sourceTweetId(tweetId); });
}

QCoro::Task<TypedResponse<kg::FavoriteTweetResponseData>> PostApiUtils::postFavoriteTweet(
    std::string tweetId) const {
  return mutation(api_, table_, "FavoriteTweet", &gen::PostApi::postFavoriteTweet,
                  [tweetId](auto& v) { v.tweetId(tweetId); });
}

QCoro::Task<TypedResponse<kg::UnfavoriteTweetResponseData>> PostApiUtils::postUnfavoriteTweet(
    std::string tweetId) const {
  return mutation(api_, table_, "UnfavoriteTweet", &gen::PostApi::postUnfavoriteTweet,
                  [tweetId](auto& v) { v.tweetId(tweetId); });
}

// False means that an answer came without a body, without data, or with another text than the
// confirmation. A failed call is not turned into false: its exception passes through the await to
// the caller.
QCoro::Task<bool> PostApiUtils::createBookMark(std::string tweetId) const {
  auto pending = mutation(api_, table_, "CreateBookmark", &gen::PostApi::createBookmark,
                          [tweetId](auto& v) { v.tweetId(tweetId); });
  auto response = co_await pending;
  auto data = response.data();
  // Each level may be null, so the order of the tests guards the next access.
  co_return data && data->data() && confirmed(data->data()->tweetBookmarkPut());
}

QCoro::Task<bool> PostApiUtils::deleteBookMark(std::string tweetId) const {
  auto pending = mutation(api_, table_, "DeleteBookmark", &gen::PostApi::deleteBookmark,
                          [tweetId](auto& v) { v.tweetId(tweetId); });
  auto response = co_await pending;
  auto data = response.data();
  // The delete answer has its own confirmation field; the null tests are those of createBookMark.
  co_return data && data->data() && confirmed(data->data()->tweetBookmarkDelete());
}

}  // namespace ketrion::api
