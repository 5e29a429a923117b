#pragma once
// A kept tweet's card: the app's tweet as the conversion made it when the
// tweet was kept, with what the search checks of the kept item, in a compact
// form of its own beside the stored JSON. A search reads it instead of
// rebuilding each hit from its JSON and converting it again, which was most
// of a search's work; a row without a card (kept before cards, or one the
// form cannot hold) is read from its JSON as before.

#include "plovix/api/twitter/data/tweet_data.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace ketrion {
class TweetApiUtils;
}

namespace plovix {

class SharedUsers;

// Raised whenever the bytes of a card change (the form, or the values the
// conversion makes of a tweet: LegacyTweetData::fromV3 and what it calls).
// Cards of the first form are read too (they differ only in how a tweet's
// text and entity set are laid out); cards of any other form are not, and
// their tweets come from their JSON.
inline constexpr int64_t kKeptCardForm = 2;

struct KeptCard {
  LegacyTweetData tweet;
  // Of the item's own tweet record (a retweet's, not the retweeted one's):
  QString authorIdStr;  // "user_id_str", the block lists' key
  // The item's author record and its "id", which a block removes by.
  bool hasAuthor = false;
  QString authorRecordId;
  QString fullText;  // "full_text", which mute keywords are looked for in
};

// The card of a kept item, made from the item as a search reads it (rebuilt
// from its stored JSON). None when the search would not show it as such (a
// promoted tweet), it does not convert, or the form cannot hold one of its
// values exactly: such a row is read from its JSON.
std::optional<QByteArray> keptCardOf(const std::shared_ptr<const ketrion::TweetApiUtils>& item);

// The card in `bytes`; its users are shared through `users` when given, as
// the conversion shares them. None when the bytes are of another form or do
// not read.
std::optional<KeptCard> readKeptCard(std::string_view bytes, SharedUsers* users = nullptr);

}  // namespace plovix
