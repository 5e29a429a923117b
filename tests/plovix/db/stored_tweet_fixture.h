#pragma once
// Consumed tweets made from hand-made service answers.

#include "ketrion/model/tweet.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "timeline_json.h"

#include <string>

namespace plovix_test {

// A tweet with the given id and text (and, optionally, creation time).
inline ketrion::TweetApiUtils::Ptr consumedTweet(const std::string& id, const std::string& text,
                                                 const std::string& createdAt = "") {
  std::string extra = R"(,"full_text":")" + text + "\"";
  if (!createdAt.empty()) extra += R"(,"created_at":")" + createdAt + "\"";
  return ketrion::buildTweetApiUtils(ketrion_generated::ItemResult::fromJson(
      ketrion_test::result(ketrion_test::tweetJson(id, extra))));
}

}  // namespace plovix_test
