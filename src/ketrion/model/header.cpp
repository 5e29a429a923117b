/*
 * Implements an immutable record of response header values and its builder. A builder is in one of
 * two states: it holds a finished record, or it works on its own optional fields. Reading or
 * setting a field first switches it to its own fields, and build() switches it back by keeping the
 * record it made. Records already handed out are therefore never changed by later edits, and
 * building again without touching a field returns the same object.
 */
#include "ketrion/model/header.h"

namespace ketrion {

// Result records are for use within the program only. Throwing makes an attempt to serialize one
// fail loudly, with the record's name in the message.
void ResultRecord::writeJson(kg::JsonWriter&) const {
  throw kg::SerializationError(std::string(wireName()) + " has no JSON form");
}

// The updates have to set every field, because build() passes each one through kit::required and
// there are no defaults here.
std::shared_ptr<const ApiUtilsHeader> ApiUtilsHeader::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}

ApiUtilsHeaderBuilder ApiUtilsHeader::toBuilder() const {
  // Copies no fields yet: the builder shares this record until a field is touched.
  // shared_from_this needs the record to be owned by a shared_ptr, which build() ensures.
  return ApiUtilsHeaderBuilder(shared_from_this());
}

// Covers the same twelve fields as equals(). A new field must be added to both, or equal records
// could end up with different hashes.
uint32_t ApiUtilsHeader::hashCode() const {
  return kit::hashFields(raw_, connectionHash_, contentTypeOptions_, frameOptions_, rateLimitLimit_,
                         rateLimitRemaining_, rateLimitReset_, responseTime_, tfePreserveBody_,
                         transactionId_, twitterResponseTags_, xssProtection_);
}

bool ApiUtilsHeader::equals(const kg::Record& other) const {
  // The cast gives null for a record of another type, which makes the two unequal instead of an
  // error.
  auto* o = dynamic_cast<const ApiUtilsHeader*>(&other);
  if (!o) return false;
  if (o == this) return true;
  return raw_ == o->raw_ && connectionHash_ == o->connectionHash_ &&
         contentTypeOptions_ == o->contentTypeOptions_ && frameOptions_ == o->frameOptions_ &&
         rateLimitLimit_ == o->rateLimitLimit_ && rateLimitRemaining_ == o->rateLimitRemaining_ &&
         rateLimitReset_ == o->rateLimitReset_ && responseTime_ == o->responseTime_ &&
         tfePreserveBody_ == o->tfePreserveBody_ && transactionId_ == o->transactionId_ &&
         twitterResponseTags_ == o->twitterResponseTags_ && xssProtection_ == o->xssProtection_;
}

void ApiUtilsHeader::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "raw", raw_);
  kit::field(out, "connectionHash", connectionHash_);
  kit::field(out, "contentTypeOptions", contentTypeOptions_);
  kit::field(out, "frameOptions", frameOptions_);
  kit::field(out, "rateLimitLimit", rateLimitLimit_);
  kit::field(out, "rateLimitRemaining", rateLimitRemaining_);
  kit::field(out, "rateLimitReset", rateLimitReset_);
  kit::field(out, "responseTime", responseTime_);
  kit::field(out, "tfePreserveBody", tfePreserveBody_);
  kit::field(out, "transactionId", transactionId_);
  kit::field(out, "twitterResponseTags", twitterResponseTags_);
  kit::field(out, "xssProtection", xssProtection_);
  kit::close(out);
}

// Copies the held record into the builder's own fields and lets go of it; without a held record it
// does nothing, so repeated calls cost little and keep earlier edits. The move empties held_,
// which marks the state change, while r keeps the record alive during the copying. A field left
// out here would lose its value whenever a finished record is edited.
void ApiUtilsHeaderBuilder::edit() {
  if (!held_) return;
  auto r = std::move(held_);
  raw_ = r->raw_;
  connectionHash_ = r->connectionHash_;
  contentTypeOptions_ = r->contentTypeOptions_;
  frameOptions_ = r->frameOptions_;
  rateLimitLimit_ = r->rateLimitLimit_;
  rateLimitRemaining_ = r->rateLimitRemaining_;
  rateLimitReset_ = r->rateLimitReset_;
  responseTime_ = r->responseTime_;
  tfePreserveBody_ = r->tfePreserveBody_;
  transactionId_ = r->transactionId_;
  twitterResponseTags_ = r->twitterResponseTags_;
  xssProtection_ = r->xssProtection_;
}

// Even reading calls edit(), because the builder's own fields may be empty or out of date while a
// record is held. That is why the getters are not const, and why a mere read makes the next
// build() create a new record. The reference points into the builder and shows later changes.
const std::optional<std::shared_ptr<const HttpHeaders>>& ApiUtilsHeaderBuilder::raw() {
  edit();
  return raw_;
}
// Accepts an unset value as well as a null pointer without complaint; build() is where both are
// refused.
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::raw(
    std::optional<std::shared_ptr<const HttpHeaders>> v) {
  edit();
  raw_ = std::move(v);
  return *this;
}
const std::optional<std::string>& ApiUtilsHeaderBuilder::connectionHash() {
  edit();
  return connectionHash_;
}
// std::nullopt takes the value away again, whereas an empty string is a value that has been set.
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::connectionHash(std::optional<std::string> v) {
  edit();
  connectionHash_ = std::move(v);
  return *this;
}
const std::optional<std::string>& ApiUtilsHeaderBuilder::contentTypeOptions() {
  edit();
  return contentTypeOptions_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::contentTypeOptions(std::optional<std::string> v) {
  edit();
  contentTypeOptions_ = std::move(v);
  return *this;
}
const std::optional<std::string>& ApiUtilsHeaderBuilder::frameOptions() {
  edit();
  return frameOptions_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::frameOptions(std::optional<std::string> v) {
  edit();
  frameOptions_ = std::move(v);
  return *this;
}
const std::optional<int64_t>& ApiUtilsHeaderBuilder::rateLimitLimit() {
  edit();
  return rateLimitLimit_;
}
// Numbers are stored as they come, without a range check; 0 is a set value and differs from
// std::nullopt.
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::rateLimitLimit(std::optional<int64_t> v) {
  edit();
  rateLimitLimit_ = std::move(v);
  return *this;
}
const std::optional<int64_t>& ApiUtilsHeaderBuilder::rateLimitRemaining() {
  edit();
  return rateLimitRemaining_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::rateLimitRemaining(std::optional<int64_t> v) {
  edit();
  rateLimitRemaining_ = std::move(v);
  return *this;
}
const std::optional<int64_t>& ApiUtilsHeaderBuilder::rateLimitReset() {
  edit();
  return rateLimitReset_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::rateLimitReset(std::optional<int64_t> v) {
  edit();
  rateLimitReset_ = std::move(v);
  return *this;
}
const std::optional<int64_t>& ApiUtilsHeaderBuilder::responseTime() {
  edit();
  return responseTime_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::responseTime(std::optional<int64_t> v) {
  edit();
  responseTime_ = std::move(v);
  return *this;
}
const std::optional<bool>& ApiUtilsHeaderBuilder::tfePreserveBody() {
  edit();
  return tfePreserveBody_;
}
// There are three states here: unset, false and true. false counts as set.
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::tfePreserveBody(std::optional<bool> v) {
  edit();
  tfePreserveBody_ = std::move(v);
  return *this;
}
const std::optional<std::string>& ApiUtilsHeaderBuilder::transactionId() {
  edit();
  return transactionId_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::transactionId(std::optional<std::string> v) {
  edit();
  transactionId_ = std::move(v);
  return *this;
}
const std::optional<std::string>& ApiUtilsHeaderBuilder::twitterResponseTags() {
  edit();
  return twitterResponseTags_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::twitterResponseTags(std::optional<std::string> v) {
  edit();
  twitterResponseTags_ = std::move(v);
  return *this;
}
const std::optional<int64_t>& ApiUtilsHeaderBuilder::xssProtection() {
  edit();
  return xssProtection_;
}
ApiUtilsHeaderBuilder& ApiUtilsHeaderBuilder::xssProtection(std::optional<int64_t> v) {
  edit();
  xssProtection_ = std::move(v);
  return *this;
}

// Makes a new record only after a change. For example, two calls in a row return the same pointer;
// with connectionHash("a") set in between, the second call returns a new record and the first
// keeps its old value.
std::shared_ptr<const ApiUtilsHeader> ApiUtilsHeaderBuilder::build() {
  if (held_) return held_;
  constexpr auto n = ApiUtilsHeader::kName;
  // The constructor asks for a Private tag, which keeps the creation of records to this builder
  // path and its checks.
  auto r = std::make_shared<ApiUtilsHeader>(ApiUtilsHeader::Private{});
  r->raw_ = kit::required(raw_, n, "raw");
  // raw is a pointer inside an optional, so it can be missing in two ways: raw(std::nullopt) is
  // unset, while raw(nullptr) is set but holds null and gets past the optional. This second check
  // catches the latter.
  if (!r->raw_) throw kg::NullFieldError(n, "raw");
  r->connectionHash_ = kit::required(connectionHash_, n, "connectionHash");
  r->contentTypeOptions_ = kit::required(contentTypeOptions_, n, "contentTypeOptions");
  r->frameOptions_ = kit::required(frameOptions_, n, "frameOptions");
  r->rateLimitLimit_ = kit::required(rateLimitLimit_, n, "rateLimitLimit");
  r->rateLimitRemaining_ = kit::required(rateLimitRemaining_, n, "rateLimitRemaining");
  r->rateLimitReset_ = kit::required(rateLimitReset_, n, "rateLimitReset");
  r->responseTime_ = kit::required(responseTime_, n, "responseTime");
  r->tfePreserveBody_ = kit::required(tfePreserveBody_, n, "tfePreserveBody");
  r->transactionId_ = kit::required(transactionId_, n, "transactionId");
  r->twitterResponseTags_ = kit::required(twitterResponseTags_, n, "twitterResponseTags");
  r->xssProtection_ = kit::required(xssProtection_, n, "xssProtection");
  // Assigned only when every field has passed. If one is missing, the exception leaves held_ empty
  // and the builder still in its editing state, so the field can be set and build() called again.
  held_ = r;
  return r;
}

}  // namespace ketrion
