/*
 * Implements the result of a user lookup as two immutable records: one wraps the API response, the
 * other joins that wrapper with a header digest and the user. Each has a builder that holds a
 * finished record until an accessor calls edit() to unpack it, and build() packs the slots into a
 * new one. All fields are required in both, so a record that build() returns is complete.
 */
#include "ketrion/model/user.h"

namespace ketrion {

std::shared_ptr<const UserApiUtilsRaw> UserApiUtilsRaw::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}
UserApiUtilsRawBuilder UserApiUtilsRaw::toBuilder() const {
  return UserApiUtilsRawBuilder(shared_from_this());
}
uint32_t UserApiUtilsRaw::hashCode() const { return kit::hashFields(response_); }
bool UserApiUtilsRaw::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const UserApiUtilsRaw*>(&other);
  // The response is compared with plain ==, not kit::eq(). For shared pointers this means the same
  // response object, so two wrappers around separate but identical responses are not equal.
  return o && response_ == o->response_;
}
void UserApiUtilsRaw::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "response", response_);
  kit::close(out);
}

void UserApiUtilsRawBuilder::edit() {
  if (!held_) return;
  // Empties held_ first, so that build() makes a new record from the slots instead of returning
  // the old one.
  auto r = std::move(held_);
  response_ = r->response_;
}
const std::shared_ptr<const ApiResponse>& UserApiUtilsRawBuilder::response() {
  edit();
  return response_;
}
UserApiUtilsRawBuilder& UserApiUtilsRawBuilder::response(std::shared_ptr<const ApiResponse> v) {
  edit();
  response_ = std::move(v);
  return *this;
}
std::shared_ptr<const UserApiUtilsRaw> UserApiUtilsRawBuilder::build() {
  if (held_) return held_;
  auto r = std::make_shared<UserApiUtilsRaw>(UserApiUtilsRaw::Private{});
  // Throwing here leaves held_ empty, so the caller can set the response and call build() again.
  r->response_ = kit::required(response_, UserApiUtilsRaw::kName, "response");
  held_ = r;
  return r;
}

std::shared_ptr<const UserApiUtilsResponse> UserApiUtilsResponse::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}
UserApiUtilsResponseBuilder UserApiUtilsResponse::toBuilder() const {
  return UserApiUtilsResponseBuilder(shared_from_this());
}
uint32_t UserApiUtilsResponse::hashCode() const { return kit::hashFields(raw_, header_, data_); }
bool UserApiUtilsResponse::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const UserApiUtilsResponse*>(&other);
  return o && (o == this || (kit::eq(raw_, o->raw_) && kit::eq(header_, o->header_) &&
                             kit::eq(data_, o->data_)));
}
void UserApiUtilsResponse::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "raw", raw_);
  kit::field(out, "header", header_);
  kit::field(out, "data", data_);
  kit::close(out);
}

void UserApiUtilsResponseBuilder::edit() {
  if (!held_) return;
  // All three slots are refilled, even if the accessor wants just one, because the next build()
  // reads every slot.
  auto r = std::move(held_);
  raw_.hold(r->raw_);
  header_.hold(r->header_);
  data_.hold(r->data_);
}
UserApiUtilsRawBuilder& UserApiUtilsResponseBuilder::raw() {
  edit();
  // The slots of this record are required, so their accessors return references and not pointers
  // that may be null. Use the reference before build(); later changes through it are not seen
  // while held_ is set.
  return raw_.get();
}
UserApiUtilsResponseBuilder& UserApiUtilsResponseBuilder::raw(
    std::shared_ptr<const UserApiUtilsRaw> v) {
  edit();
  raw_.hold(std::move(v));
  return *this;
}
ApiUtilsHeaderBuilder& UserApiUtilsResponseBuilder::header() {
  edit();
  return header_.get();
}
UserApiUtilsResponseBuilder& UserApiUtilsResponseBuilder::header(
    std::shared_ptr<const ApiUtilsHeader> v) {
  edit();
  header_.hold(std::move(v));
  return *this;
}
kg::UserBuilder& UserApiUtilsResponseBuilder::data() {
  edit();
  return data_.get();
}
UserApiUtilsResponseBuilder& UserApiUtilsResponseBuilder::data(std::shared_ptr<const kg::User> v) {
  edit();
  data_.hold(std::move(v));
  return *this;
}
std::shared_ptr<const UserApiUtilsResponse> UserApiUtilsResponseBuilder::build() {
  if (held_) return held_;
  constexpr auto n = UserApiUtilsResponse::kName;
  auto r = std::make_shared<UserApiUtilsResponse>(UserApiUtilsResponse::Private{});
  try {
    // The first part that fails ends the sequence: with a bad header, data is not built here.
    r->raw_ = raw_.buildRequired();
    r->header_ = header_.buildRequired();
    r->data_ = data_.buildRequired();
  } catch (const std::exception&) {
    // Checks the slots again by name, so that the error can tell which part failed. The flag is
    // true throughout because each slot went through buildRequired().
    kit::blameNested(n, "raw", raw_, true);
    kit::blameNested(n, "header", header_, true);
    kit::blameNested(n, "data", data_, true);
    throw;
  }
  held_ = r;
  return r;
}

}  // namespace ketrion
