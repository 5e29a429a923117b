/*
 * Builds and compares two immutable records, a tweet and a page of tweets, and converts a tweet to
 * and from the JSON form kept in local storage. A builder either holds a finished record or has
 * its fields unpacked into slots of its own: accessors call edit(), which moves it from the first
 * state to the second, and build() moves it back. Reading storage runs from fromJson() through
 * readStored() and its helpers into a builder, and recurses for quoted, retweeted and reply
 * tweets. Read errors travel as exceptions inside and leave fromJson() as nullptr.
 */
#include "ketrion/model/tweet.h"

#include "ketrion_generated/model/tweet_union.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/logging/logger.h"

namespace ketrion {

using Ptr = TweetApiUtils::Ptr;

// TweetApiUtils

Ptr TweetApiUtils::create(const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}

TweetApiUtilsBuilder TweetApiUtils::toBuilder() const {
  // shared_from_this() needs a record already owned by a shared_ptr, which build() ensures with
  // make_shared. The new builder merely holds this record, so build() without any accessor call in
  // between gives back the same instance.
  return TweetApiUtilsBuilder(shared_from_this());
}

void TweetApiUtils::init(TweetApiUtilsBuilder& b) {
  // build() calls this when it holds no record, so the edit() inside both reply calls returns at
  // once and leaves the other slots as they are.
  if (!b.reply()) b.reply(plainList<Ptr>());
}

uint32_t TweetApiUtils::hashCode() const {
  return kit::hashFields(raw_, tweet_, user_, reply_, quoted_, retweeted_, promotedMetadata_,
                         twitterList_, userList_);
}

bool TweetApiUtils::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const TweetApiUtils*>(&other);
  if (!o) return false;
  if (o == this) return true;
  // A new field belongs here and in hashCode() alike: hashed but not compared, it would let two
  // equal records have different hashes.
  return kit::eq(raw_, o->raw_) && kit::eq(tweet_, o->tweet_) && kit::eq(user_, o->user_) &&
         reply_ == o->reply_ && kit::eq(quoted_, o->quoted_) &&
         kit::eq(retweeted_, o->retweeted_) && promotedMetadata_ == o->promotedMetadata_ &&
         twitterList_ == o->twitterList_ && userList_ == o->userList_;
}

void TweetApiUtils::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "raw", raw_);
  kit::field(out, "tweet", tweet_);
  kit::field(out, "user", user_);
  kit::field(out, "reply", reply_);
  kit::field(out, "quoted", quoted_);
  kit::field(out, "retweeted", retweeted_);
  kit::field(out, "promotedMetadata", promotedMetadata_);
  kit::field(out, "twitterList", twitterList_);
  kit::field(out, "userList", userList_);
  kit::close(out);
}

namespace {
// A missing record becomes the text "null" and not a JSON null, so the key still holds a text,
// which textOf() insists on when reading.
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
  // raw, tweet, user and promotedMetadata are JSON texts inside a string, while reply, quoted and
  // retweeted are storage objects made by this same method. A promotion {"a":1} is thus stored as
  // a string, which readStored() has to parse a second time. Keys and shapes must stay in step
  // with readStored(), or tweets already stored no longer read. twitterList and userList are not
  // part of this form.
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

// The reference points into obj, as does the text textOf() takes from it, so obj must outlive
// both.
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
  // A missing key, a value that is not a text and a text that yields no record all throw, which
  // makes raw, tweet and user mandatory in a stored tweet.
  auto r = R::fromJson(textOf(member(obj, key), key));
  if (!r) throw std::runtime_error("stored tweet's \"" + std::string(key) + "\" is null");
  return r;
}

Ptr readNested(const kg::JsonValue& obj, std::string_view key) {
  auto* v = obj.find(key);
  // An absent key and an unreadable object both end as nullptr, the latter because fromJson()
  // catches the error, so the outer tweet still reads without its nested one. A value of another
  // kind, such as a number, throws and fails the outer tweet.
  if (absent(v)) return nullptr;
  if (v->kind() != kg::JsonValue::Kind::Object)
    throw std::runtime_error("stored tweet's \"" + std::string(key) + "\" is not an object");
  return TweetApiUtils::fromJson(*v);
}

Ptr readStored(const kg::JsonValue& json) {
  if (json.kind() != kg::JsonValue::Kind::Object)
    throw std::runtime_error("a stored tweet must be a JSON object");
  auto raw = readRecord<kg::ItemResult>(json, "raw");
  auto tweet = readRecord<kg::Tweet>(json, "tweet");
  auto user = readRecord<kg::User>(json, "user");
  auto quoted = readNested(json, "quoted");
  auto retweeted = readNested(json, "retweeted");
  std::optional<kg::JsonValue> promoted;
  // A missing key, a JSON null or the text "null" leaves promoted empty; a text is parsed into a
  // value; any other kind throws in textOf().
  if (auto* p = json.find("promotedMetadata"); !absent(p))
    promoted = kg::parseJson(textOf(*p, "promotedMetadata"));

  std::vector<Ptr> replies;
  if (auto* r = json.find("reply"); !absent(r)) {
    if (r->kind() != kg::JsonValue::Kind::Array)
      throw std::runtime_error("stored tweet's \"reply\" is not a list");
    for (auto& item : r->items()) {
      // Unlike a quoted tweet, a single unreadable reply rejects the tweet around it. If the
      // second of three replies gives nullptr, the third is not tried and the outer fromJson()
      // returns nullptr too.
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
    // Each nested tweet passes through its own try block, so an error is logged where it happens
    // and the caller decides whether the nullptr is fatal.
    return readStored(json);
  } catch (const std::exception& e) {
    platform::Logger::get(QStringLiteral("TweetApiUtils")).fine(QString::fromUtf8(e.what()));
    return nullptr;
  }
}

// TweetApiUtilsBuilder

void TweetApiUtilsBuilder::edit() {
  if (!held_) return;
  // Moving empties held_ while r keeps the record alive for the copies below. If held_ stayed set,
  // build() would go on returning the old record and each further accessor would overwrite the
  // changes made so far. After toBuilder(), the first setter unpacks all nine fields, and the
  // second finds held_ empty and changes only its own slot.
  auto r = std::move(held_);
  raw_.hold(r->raw_);
  tweet_.hold(r->tweet_);
  user_.hold(r->user_);
  reply_ = r->reply_;
  quoted_.hold(r->quoted_);
  retweeted_.hold(r->retweeted_);
  promotedMetadata_ = r->promotedMetadata_;
  twitterList_ = r->twitterList_;
  userList_ = r->userList_;
}

kg::ItemResultBuilder* TweetApiUtilsBuilder::raw() {
  // Unpacking must come before peek(), since the slots are not filled while a record from
  // toBuilder() is held. Fetch the nested builder again after build(): from then on held_ is the
  // answer, and changes through an older pointer do not reach it.
  edit();
  return raw_.peek();
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::raw(std::shared_ptr<const kg::ItemResult> v) {
  edit();
  raw_.hold(std::move(v));
  return *this;
}
kg::TweetBuilder* TweetApiUtilsBuilder::tweet() {
  edit();
  return tweet_.peek();
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::tweet(std::shared_ptr<const kg::Tweet> v) {
  edit();
  tweet_.hold(std::move(v));
  return *this;
}
kg::UserBuilder* TweetApiUtilsBuilder::user() {
  edit();
  return user_.peek();
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::user(std::shared_ptr<const kg::User> v) {
  edit();
  user_.hold(std::move(v));
  return *this;
}
TweetApiUtilsBuilder* TweetApiUtilsBuilder::quoted() {
  edit();
  return quoted_.peek();
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::quoted(Ptr v) {
  edit();
  quoted_.hold(std::move(v));
  return *this;
}
TweetApiUtilsBuilder* TweetApiUtilsBuilder::retweeted() {
  edit();
  return retweeted_.peek();
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::retweeted(Ptr v) {
  edit();
  retweeted_.hold(std::move(v));
  return *this;
}
const PlainList<Ptr>& TweetApiUtilsBuilder::reply() {
  edit();
  return reply_;
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::reply(PlainList<Ptr> v) {
  edit();
  reply_ = std::move(v);
  return *this;
}
const std::optional<kg::JsonValue>& TweetApiUtilsBuilder::promotedMetadata() {
  edit();
  return promotedMetadata_;
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::promotedMetadata(std::optional<kg::JsonValue> v) {
  edit();
  promotedMetadata_ = std::move(v);
  return *this;
}
const PlainList<std::shared_ptr<const kg::TimelineTwitterList>>&
TweetApiUtilsBuilder::twitterList() {
  edit();
  return twitterList_;
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::twitterList(
    PlainList<std::shared_ptr<const kg::TimelineTwitterList>> v) {
  edit();
  twitterList_ = std::move(v);
  return *this;
}
const PlainList<std::shared_ptr<const kg::TimelineUser>>& TweetApiUtilsBuilder::userList() {
  edit();
  return userList_;
}
TweetApiUtilsBuilder& TweetApiUtilsBuilder::userList(
    PlainList<std::shared_ptr<const kg::TimelineUser>> v) {
  edit();
  userList_ = std::move(v);
  return *this;
}

Ptr TweetApiUtilsBuilder::build() {
  // Repeated calls return the same instance until an accessor runs edit().
  if (held_) return held_;
  // Has to run before reply_ is copied into the record below.
  TweetApiUtils::init(*this);
  constexpr auto n = TweetApiUtils::kName;
  auto r = std::make_shared<TweetApiUtils>(TweetApiUtils::Private{});
  try {
    r->raw_ = raw_.buildOptional();
    r->tweet_ = tweet_.buildOptional();
    r->user_ = user_.buildOptional();
    r->quoted_ = quoted_.buildOptional();
    r->retweeted_ = retweeted_.buildOptional();
  } catch (const std::exception&) {
    // The nested builds above do not say which field failed, so each slot is checked again under
    // its name. The flag mirrors the build call: false for buildOptional(), true for
    // buildRequired(). If none of these calls throws, the first exception goes on unchanged.
    kit::blameNested(n, "raw", raw_, false);
    kit::blameNested(n, "tweet", tweet_, false);
    kit::blameNested(n, "user", user_, false);
    kit::blameNested(n, "quoted", quoted_, false);
    kit::blameNested(n, "retweeted", retweeted_, false);
    throw;
  }
  r->reply_ = reply_;
  r->promotedMetadata_ = promotedMetadata_;
  r->twitterList_ = twitterList_;
  r->userList_ = userList_;
  // Set only once every field is in place, so a failed build leaves the slots open for correction
  // and another try.
  held_ = r;
  return r;
}

// TweetListApiUtilsResponse

std::shared_ptr<const TweetListApiUtilsResponse> TweetListApiUtilsResponse::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}

TweetListApiUtilsResponseBuilder TweetListApiUtilsResponse::toBuilder() const {
  return TweetListApiUtilsResponseBuilder(shared_from_this());
}

uint32_t TweetListApiUtilsResponse::hashCode() const {
  return kit::hashFields(raw_, header_, cursor_, data_);
}

bool TweetListApiUtilsResponse::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const TweetListApiUtilsResponse*>(&other);
  if (!o) return false;
  return o == this || (kit::eq(raw_, o->raw_) && kit::eq(header_, o->header_) &&
                       kit::eq(cursor_, o->cursor_) && data_ == o->data_);
}

void TweetListApiUtilsResponse::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "raw", raw_);
  kit::field(out, "header", header_);
  kit::field(out, "cursor", cursor_);
  kit::field(out, "data", data_);
  kit::close(out);
}

void TweetListApiUtilsResponseBuilder::edit() {
  if (!held_) return;
  // Same switch as in TweetApiUtilsBuilder::edit(): held_ must be empty before a slot is changed,
  // or build() would ignore the change.
  auto r = std::move(held_);
  raw_.hold(r->raw_);
  header_.hold(r->header_);
  cursor_.hold(r->cursor_);
  data_ = r->data_;
}

ApiUtilsRawBuilder* TweetListApiUtilsResponseBuilder::raw() {
  edit();
  return raw_.peek();
}
TweetListApiUtilsResponseBuilder& TweetListApiUtilsResponseBuilder::raw(
    std::shared_ptr<const ApiUtilsRaw> v) {
  edit();
  raw_.hold(std::move(v));
  return *this;
}
ApiUtilsHeaderBuilder* TweetListApiUtilsResponseBuilder::header() {
  edit();
  return header_.peek();
}
TweetListApiUtilsResponseBuilder& TweetListApiUtilsResponseBuilder::header(
    std::shared_ptr<const ApiUtilsHeader> v) {
  edit();
  header_.hold(std::move(v));
  return *this;
}
CursorApiUtilsResponseBuilder& TweetListApiUtilsResponseBuilder::cursor() {
  edit();
  return cursor_.get();
}
TweetListApiUtilsResponseBuilder& TweetListApiUtilsResponseBuilder::cursor(
    std::shared_ptr<const CursorApiUtilsResponse> v) {
  edit();
  cursor_.hold(std::move(v));
  return *this;
}
const PlainList<Ptr>& TweetListApiUtilsResponseBuilder::data() {
  edit();
  return data_;
}
TweetListApiUtilsResponseBuilder& TweetListApiUtilsResponseBuilder::data(PlainList<Ptr> v) {
  edit();
  data_ = std::move(v);
  return *this;
}

std::shared_ptr<const TweetListApiUtilsResponse> TweetListApiUtilsResponseBuilder::build() {
  if (held_) return held_;
  constexpr auto n = TweetListApiUtilsResponse::kName;
  auto r = std::make_shared<TweetListApiUtilsResponse>(TweetListApiUtilsResponse::Private{});
  try {
    r->raw_ = raw_.buildOptional();
    r->header_ = header_.buildOptional();
    // A page needs its cursor and its data, while raw and header may stay empty. The data list has
    // no nested builder, so it goes through kit::required() with its own name and does not appear
    // among the blame calls.
    r->cursor_ = cursor_.buildRequired();
    r->data_ = kit::required(data_, n, "data");
  } catch (const std::exception&) {
    kit::blameNested(n, "raw", raw_, false);
    kit::blameNested(n, "header", header_, false);
    kit::blameNested(n, "cursor", cursor_, true);
    throw;
  }
  held_ = r;
  return r;
}

}  // namespace ketrion
