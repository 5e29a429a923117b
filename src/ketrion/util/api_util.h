#pragma once

// Flattening of timeline responses into pages of tweets or users, their
// cursors and a digest of the response headers. Pure functions over
// immutable records.

#include "ketrion/model/header.h"
#include "ketrion/model/timeline.h"
#include "ketrion/model/tweet.h"
#include "ketrion/model/user_list.h"

#include <memory>
#include <optional>
#include <vector>

namespace ketrion_generated {
class TimelineTweet;
}

namespace ketrion {

using TimelineTweetPtr = std::shared_ptr<const kg::TimelineTweet>;
using TimelineUserPtr = std::shared_ptr<const kg::TimelineUser>;
using TimelineListPtr = std::shared_ptr<const kg::TimelineTwitterList>;
using CursorPtr = std::shared_ptr<const kg::TimelineTimelineCursor>;

EntryList instructionToEntry(const InstructionList& instructions);
PlainList<TweetApiUtils::Ptr> tweetEntriesConverter(const EntryList& entries);
// None (nullptr) when the result holds no tweet.
TweetApiUtils::Ptr buildTweetApiUtils(const std::shared_ptr<const kg::ItemResult>& result,
                                      std::optional<kg::JsonValue> promotedMetadata = std::nullopt,
                                      const std::vector<TimelineTweetPtr>* reply = nullptr);
TweetApiUtils::Ptr buildTweetApiUtils2(std::vector<TimelineListPtr> lists);
TweetApiUtils::Ptr buildTweetApiUtils3(std::vector<TimelineUserPtr> users);
std::shared_ptr<const kg::Tweet> tweetResultsConverter(
    const std::shared_ptr<const kg::ItemResult>& result);
std::shared_ptr<const CursorApiUtilsResponse> entriesCursor(const EntryList& entries);
std::shared_ptr<const CursorApiUtilsResponse> buildCursor(const std::vector<CursorPtr>& cursors);
// Throws the digest's null-field error when a required service header is
// missing, and a plain error when a header carries several values.
std::shared_ptr<const ApiUtilsHeader> buildHeader(std::shared_ptr<const HttpHeaders> headers);
std::vector<TimelineUserPtr> userEntriesConverter(const EntryList& entries);
UserApiUtils::Ptr buildUserResponse(const TimelineUserPtr& item);

// A header's whole-number value: decimal with an optional sign, or
// hexadecimal after "0x"; white space around it is ignored; anything else 0.
int64_t headerInteger(const std::string* value);

}  // namespace ketrion
