#pragma once

// The read wrappers the app calls: each fixes a few variables, takes the
// query id, stored variables and features of its operation from the
// operation table, calls the generated operation and flattens the answer's
// instructions into a page.

#include "ketrion/api/read_core.h"
#include "ketrion/gen/get_api.h"

#include <QCoroTask>

#include <optional>

namespace ketrion::api {

using TweetPage = QCoro::Task<std::shared_ptr<const TweetListApiUtilsResponse>>;
using Cursor = std::optional<std::string>;

class TweetApiUtils {
 public:
  TweetApiUtils(gen::TweetApi api, Table table) : api_(std::move(api)), table_(std::move(table)) {}

  TweetPage getSearchTimeline(std::string rawQuery,
                              std::optional<std::string> product = std::nullopt,
                              Cursor cursor = std::nullopt) const;
  TweetPage getBookmarks(Cursor cursor) const;
  TweetPage getLikes(std::string userId, Cursor cursor) const;
  TweetPage getUserTweets(std::string userId, Cursor cursor) const;
  TweetPage getUserMedia(std::string userId, Cursor cursor) const;
  TweetPage getUserTweetsAndReplies(std::string userId, Cursor cursor) const;
  TweetPage getListLatestTweetsTimeline(std::string listId, Cursor cursor) const;
  TweetPage getTweetDetail(std::string focalTweetId, Cursor cursor = std::nullopt) const;
  TweetPage getCombinedLists(std::string userId) const;
  TweetPage getListsManagementPageTimeline() const;

  // The generic core: the bound operation, the path from its record to the
  // instructions, the table key and the caller's variables.
  template <class R>
  static TweetPage request(gen::GetCall<R> call, std::function<InstructionList(const R&)> path,
                           Table table, std::string operation, Variables variables);

 private:
  using UserTimelineOperation =
      gen::TweetApi::Task<kg::UserTweetsResponse> (gen::TweetApi::*)(gen::GetParams) const;
  TweetPage userTimelinePage(UserTimelineOperation operation, std::string name, std::string userId,
                             Cursor cursor) const;

  gen::TweetApi api_;
  Table table_;
};

}  // namespace ketrion::api
