#include "ketrion/model/tweet_storage.h"

#include "ketrion/model/tweet.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/tweet_union.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"
#include "ketrion_generated/runtime/dom_read.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"

#include <simdjson.h>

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

namespace {

// A plain storage form: its raw result's text, each copy beside it present
// as a text, no replies, no promotion, and whether it quotes or retweets.
struct PlainForm {
  std::string_view raw;  // in the thread's form parser, until it reads again
  bool tweet = false, user = false, quoted = false, retweeted = false;
};

bool isNullText(simdjson::ondemand::value& v) {
  bool isNull = false;
  if (!v.is_null().get(isNull) && isNull) return true;
  std::string_view text;
  return !v.get_string().get(text) && text == "null";
}

// The form parser and the padded copy of the text it reads, one per thread.
// They keep what a tweet made them take while the thread's parser is held
// (a run), else up to this.
constexpr size_t kKeptFormBytes = 64 * 1024;
struct FormReader {
  simdjson::ondemand::parser parser;
  std::string padded;
  void shrink() {
    if (kg::dom::threadParserHeld()) return;
    if (padded.capacity() > kKeptFormBytes) std::string().swap(padded);
    if (parser.capacity() > kKeptFormBytes) parser = simdjson::ondemand::parser();
  }
};
FormReader& formReader() {
  static thread_local FormReader reader;
  return reader;
}

// Nothing when the form is not a plain one, or not read at once. The raw
// text is a view into the thread's form reader: read it before the next form.
std::optional<PlainForm> plainForm(std::string_view text) {
  FormReader& reader = formReader();
  reader.padded.assign(text);
  reader.padded.append(simdjson::SIMDJSON_PADDING, '\0');
  simdjson::ondemand::document doc;
  simdjson::ondemand::object obj;
  if (reader.parser.iterate(reader.padded.data(), text.size(), reader.padded.size()).get(doc) ||
      doc.get_object().get(obj))
    return std::nullopt;
  PlainForm form;
  bool hasRaw = false;
  for (auto field : obj) {
    std::string_view key;
    simdjson::ondemand::value v;
    if (field.unescaped_key().get(key) || field.value().get(v)) return std::nullopt;
    // A duplicate key: the last one counts, as in the JSON value.
    if (key == "raw" || key == "tweet" || key == "user") {
      std::string_view s;
      if (v.get_string().get(s) || s == "null") return std::nullopt;
      if (key == "raw") {
        form.raw = s;
        hasRaw = true;
      } else {
        (key == "tweet" ? form.tweet : form.user) = true;
      }
    } else if (key == "reply") {
      if (isNullText(v)) continue;
      simdjson::ondemand::array items;
      bool empty = false;
      if (v.get_array().get(items) || items.is_empty().get(empty) || !empty) return std::nullopt;
    } else if (key == "quoted" || key == "retweeted") {
      bool present = false;
      if (!isNullText(v)) {
        simdjson::ondemand::json_type type;
        if (v.type().get(type) || type != simdjson::ondemand::json_type::object)
          return std::nullopt;
        present = true;
      }
      (key == "quoted" ? form.quoted : form.retweeted) = present;
    } else if (key == "promotedMetadata") {
      if (!isNullText(v)) return std::nullopt;
    }
  }
  if (!hasRaw || !form.tweet || !form.user) return std::nullopt;
  return form;
}

Ptr readPlain(const PlainForm& form) {
  auto raw = kg::ItemResult::fromJson(form.raw);
  if (!raw) return nullptr;
  auto tweet = tweetResultsConverter(raw);
  if (!tweet || !tweet->core() || !tweet->core()->userResults() ||
      !tweet->core()->userResults()->result())
    return nullptr;
  Ptr quoted, retweeted;
  if (form.quoted && !(quoted = buildTweetApiUtils(tweet->quotedStatusResult()))) return nullptr;
  if (form.retweeted) {
    auto result = tweet->legacy() ? tweet->legacy()->retweetedStatusResult() : nullptr;
    if (!(retweeted = buildTweetApiUtils(result))) return nullptr;
  }
  TweetApiUtilsBuilder b;
  b.raw(raw).tweet(tweet).user(tweet->core()->userResults()->result()).reply(plainList<Ptr>());
  b.quoted(quoted).retweeted(retweeted);
  return b.build();
}

}  // namespace

Ptr readStoredTweet(std::string_view text) {
  Ptr tweet;
  if (auto form = plainForm(text)) {
    try {
      tweet = readPlain(*form);
    } catch (const std::exception&) {
      // Read the whole way, which says why.
    }
  }
  formReader().shrink();
  return tweet ? tweet : TweetApiUtils::fromJson(kg::parseJson(text));
}

StoredTweetRun::StoredTweetRun() { kg::dom::holdThreadParser(); }

StoredTweetRun::~StoredTweetRun() {
  kg::dom::endHoldThreadParser();
  formReader().shrink();
}

}  // namespace ketrion
