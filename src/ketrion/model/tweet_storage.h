#pragma once
// A tweet's storage form read from its text, as the offline search reads
// thousands at once.

#include "ketrion/model/tweet.h"

#include <string_view>

namespace ketrion {

// The tweet stored as `text`: what TweetApiUtils::fromJson(parseJson(text))
// gives, without making the JSON value of the whole form when the form is
// a plain one (no replies, no promotion): only its raw result is read.
// Null when it does not read; throws FormatError when it is not JSON.
TweetApiUtils::Ptr readStoredTweet(std::string_view text);

// While one lives, the stored tweets read on its thread reuse the memory the
// largest of them took, which goes when it ends: a run of large tweets is
// read without taking and freeing that for each.
class StoredTweetRun {
 public:
  StoredTweetRun();
  ~StoredTweetRun();
  StoredTweetRun(const StoredTweetRun&) = delete;
  StoredTweetRun& operator=(const StoredTweetRun&) = delete;
};

}  // namespace ketrion
