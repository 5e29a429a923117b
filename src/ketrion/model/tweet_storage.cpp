#include "ketrion/model/tweet.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/tweet_union.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"

// The storage form of a tweet in the local collections and its build hook;
// the rest of the record is generated from model/schema/results.json.

namespace ketrion {

using Ptr = TweetApiUtils::Ptr;

// An empty reply becomes a new empty list.
void TweetApiUtils::init(TweetApiUtilsBuilder& b) {
  if (!b.reply()) b.reply(plainList<Ptr>());
}

namespace {
std::string recordText(const std::shared_ptr<const kg::Record>& r) {
  return r ? r->toJson() : "null";
}
}  // namespace

kg::JsonValue TweetApiUtils::toJsonValue() const {
  kg::JsonValue reply;
  if (reply_) {
    kg::JsonValue::Array items;
    items.reserve(reply_->size());
    for (auto& r : *reply_) items.push_back(r->toJsonValue());
    reply = kg::JsonValue::array(std::move(items));
  }
  return kg::JsonValue::object({
      {"raw", recordText(raw_)},
      {"tweet", recordText(tweet_)},
      {"user", recordText(user_)},
      {"reply", std::move(reply)},
      {"quoted", quoted_ ? quoted_->toJsonValue() : kg::JsonValue()},
      {"retweeted", retweeted_ ? retweeted_->toJsonValue() : kg::JsonValue()},
      {"promotedMetadata", promotedMetadata_ ? promotedMetadata_->toJson() : std::string("null")},
  });
}

void TweetApiUtils::writeJson(kg::JsonWriter& out) const { toJsonValue().write(out); }

namespace {

// A nested key that counts as absent: missing, JSON null or the text "null".
bool absent(const kg::JsonValue* v) {
  return !v || v->isNull() || (v->kind() == kg::JsonValue::Kind::String && v->asString() == "null");
}

const kg::JsonValue& member(const kg::JsonValue& obj, std::string_view key) {
  auto* v = obj.find(key);
  if (!v) throw std::runtime_error("stored tweet lacks \"" + std::string(key) + "\"");
  return *v;
}

const std::string& textOf(const kg::JsonValue& v, std::string_view key) {
  if (v.kind() != kg::JsonValue::Kind::String)
    throw std::runtime_error("stored tweet's \"" + std::string(key) + "\" is not a text");
  return v.asString();
}

template <class R>
std::shared_ptr<const R> readRecord(const kg::JsonValue& obj, std::string_view key) {
  auto r = R::fromJson(textOf(member(obj, key), key));
  if (!r) throw std::runtime_error("stored tweet's \"" + std::string(key) + "\" is null");
  return r;
}

Ptr readNested(const kg::JsonValue& obj, std::string_view key) {
  auto* v = obj.find(key);
  if (absent(v)) return nullptr;
  if (v->kind() != kg::JsonValue::Kind::Object)
    throw std::runtime_error("stored tweet's \"" + std::string(key) + "\" is not an object");
  return TweetApiUtils::fromJson(*v);
}

// The quoted or retweeted tweet as stored: built again from its result in
// the tweet (as it was when stored), else read from its own stored form.
Ptr nestedOf(const kg::JsonValue& obj, std::string_view key,
             const std::shared_ptr<const kg::ItemResult>& result) {
  if (absent(obj.find(key))) return nullptr;
  if (result)
    if (auto built = buildTweetApiUtils(result)) return built;
  return readNested(obj, key);
}

Ptr readStored(const kg::JsonValue& json) {
  if (json.kind() != kg::JsonValue::Kind::Object)
    throw std::runtime_error("a stored tweet must be a JSON object");
  auto raw = readRecord<kg::ItemResult>(json, "raw");
  // The tweet, its author and the tweets it quotes or retweets are parts of
  // the raw result, stored again beside it: taken from it, each is read once
  // instead of three times. The stored copies are read only when the raw
  // result lacks them.
  // The copies must be there all the same, as texts of records.
  for (std::string_view key : {"tweet", "user"})
    if (textOf(member(json, key), key) == "null")
      throw std::runtime_error("stored tweet's \"" + std::string(key) + "\" is null");
  auto tweet = tweetResultsConverter(raw);
  if (!tweet) tweet = readRecord<kg::Tweet>(json, "tweet");
  std::shared_ptr<const kg::User> user;
  if (auto& core = tweet->core(); core && core->userResults()) user = core->userResults()->result();
  if (!user) user = readRecord<kg::User>(json, "user");
  auto quoted = nestedOf(json, "quoted", tweet->quotedStatusResult());
  auto retweeted = nestedOf(json, "retweeted",
                            tweet->legacy() ? tweet->legacy()->retweetedStatusResult() : nullptr);
  std::optional<kg::JsonValue> promoted;
  if (auto* p = json.find("promotedMetadata"); !absent(p))
    promoted = kg::parseJson(textOf(*p, "promotedMetadata"));

  std::vector<Ptr> replies;
  if (auto* r = json.find("reply"); !absent(r)) {
    if (r->kind() != kg::JsonValue::Kind::Array)
      throw std::runtime_error("stored tweet's \"reply\" is not a list");
    for (auto& item : r->items()) {
      auto one = TweetApiUtils::fromJson(item);
      if (!one) throw std::runtime_error("a stored reply does not read");
      replies.push_back(std::move(one));
    }
  }

  TweetApiUtilsBuilder b;
  b.raw(raw).tweet(tweet).user(user).reply(plainList(std::move(replies)));
  b.quoted(quoted).retweeted(retweeted).promotedMetadata(promoted);
  return b.build();
}

}  // namespace

Ptr TweetApiUtils::fromJson(const kg::JsonValue& json) {
  try {
    return readStored(json);
  } catch (const std::exception& e) {
    platform::Logger::get(QStringLiteral("TweetApiUtils")).fine(QString::fromUtf8(e.what()));
    return nullptr;
  }
}

}  // namespace ketrion
