/*
 * Builds, compares and prints the records for one user entry and for a page of them. A builder is
 * in one of two states: with held_ set, a finished record stands for all its values; with held_
 * null, its own fields count. The getters and setters call edit() first to leave the held state,
 * and a successful build() returns to it by keeping its result. A record's fields are written only
 * inside build(), before the record is handed out.
 */
#include "ketrion/model/user_list.h"

namespace ketrion {

UserApiUtils::Ptr UserApiUtils::create(const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}
UserApiUtilsBuilder UserApiUtils::toBuilder() const {
  // Needs a shared_ptr that already owns this record, as is the case for those from build();
  // otherwise shared_from_this() throws std::bad_weak_ptr.
  return UserApiUtilsBuilder(shared_from_this());
}
// Covers the same fields as equals(), since equal records must hash alike; a new field belongs in
// both.
uint32_t UserApiUtils::hashCode() const { return kit::hashFields(raw_, user_); }
bool UserApiUtils::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const UserApiUtils*>(&other);
  return o && (o == this || (kit::eq(raw_, o->raw_) && kit::eq(user_, o->user_)));
}
void UserApiUtils::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "raw", raw_);
  kit::field(out, "user", user_);
  kit::close(out);
}

void UserApiUtilsBuilder::edit() {
  if (!held_) return;
  // The move empties held_, so later calls return at once and keep the changes made since. The
  // local pointer keeps the old record alive while its fields are read.
  auto r = std::move(held_);
  raw_.hold(r->raw_);
  user_.hold(r->user_);
}
kg::TimelineUserBuilder& UserApiUtilsBuilder::raw() {
  edit();
  return raw_.get();
}
UserApiUtilsBuilder& UserApiUtilsBuilder::raw(std::shared_ptr<const kg::TimelineUser> v) {
  // Has to run before the new value is stored: afterwards it would overwrite that value with the
  // held one.
  edit();
  raw_.hold(std::move(v));
  return *this;
}
kg::UserBuilder& UserApiUtilsBuilder::user() {
  edit();
  return user_.get();
}
UserApiUtilsBuilder& UserApiUtilsBuilder::user(std::shared_ptr<const kg::User> v) {
  edit();
  user_.hold(std::move(v));
  return *this;
}
UserApiUtils::Ptr UserApiUtilsBuilder::build() {
  // An untouched builder gives back the very record it holds, so toBuilder().build() makes no new
  // one. Changes made through a nested builder reference taken before build() do not clear held_;
  // call raw() or user() again for further edits.
  if (held_) return held_;
  constexpr auto n = UserApiUtils::kName;
  auto r = std::make_shared<UserApiUtils>(UserApiUtils::Private{});
  try {
    r->raw_ = raw_.buildRequired();
    r->user_ = user_.buildRequired();
  } catch (const std::exception&) {
    // On failure the half-filled record is dropped and held_ stays null, so a later build() starts
    // over from the builder's fields.
    kit::blameNested(n, "raw", raw_, true);
    kit::blameNested(n, "user", user_, true);
    throw;
  }
  held_ = r;
  return r;
}

std::shared_ptr<const UserListApiUtilsResponse> UserListApiUtilsResponse::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}
UserListApiUtilsResponseBuilder UserListApiUtilsResponse::toBuilder() const {
  return UserListApiUtilsResponseBuilder(shared_from_this());
}
uint32_t UserListApiUtilsResponse::hashCode() const {
  return kit::hashFields(raw_, header_, cursor_, data_);
}
bool UserListApiUtilsResponse::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const UserListApiUtilsResponse*>(&other);
  return o && (o == this || (kit::eq(raw_, o->raw_) && kit::eq(header_, o->header_) &&
                             kit::eq(cursor_, o->cursor_) && data_ == o->data_));
}
void UserListApiUtilsResponse::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "raw", raw_);
  kit::field(out, "header", header_);
  kit::field(out, "cursor", cursor_);
  kit::field(out, "data", data_);
  kit::close(out);
}

void UserListApiUtilsResponseBuilder::edit() {
  if (!held_) return;
  auto r = std::move(held_);
  raw_.hold(r->raw_);
  header_.hold(r->header_);
  cursor_.hold(r->cursor_);
  // The list has no nested builder, so it is assigned directly instead of being held.
  data_ = r->data_;
}
ApiUtilsRawBuilder& UserListApiUtilsResponseBuilder::raw() {
  edit();
  return raw_.get();
}
UserListApiUtilsResponseBuilder& UserListApiUtilsResponseBuilder::raw(
    std::shared_ptr<const ApiUtilsRaw> v) {
  edit();
  raw_.hold(std::move(v));
  return *this;
}
ApiUtilsHeaderBuilder& UserListApiUtilsResponseBuilder::header() {
  edit();
  return header_.get();
}
UserListApiUtilsResponseBuilder& UserListApiUtilsResponseBuilder::header(
    std::shared_ptr<const ApiUtilsHeader> v) {
  edit();
  header_.hold(std::move(v));
  return *this;
}
CursorApiUtilsResponseBuilder& UserListApiUtilsResponseBuilder::cursor() {
  edit();
  return cursor_.get();
}
UserListApiUtilsResponseBuilder& UserListApiUtilsResponseBuilder::cursor(
    std::shared_ptr<const CursorApiUtilsResponse> v) {
  edit();
  cursor_.hold(std::move(v));
  return *this;
}
const PlainList<UserApiUtils::Ptr>& UserListApiUtilsResponseBuilder::data() {
  // Even a read has to leave the held state: after toBuilder() the list is still in held_ and
  // data_ is not yet filled. A following build() therefore makes a new record.
  edit();
  return data_;
}
UserListApiUtilsResponseBuilder& UserListApiUtilsResponseBuilder::data(
    PlainList<UserApiUtils::Ptr> v) {
  edit();
  data_ = std::move(v);
  return *this;
}
std::shared_ptr<const UserListApiUtilsResponse> UserListApiUtilsResponseBuilder::build() {
  if (held_) return held_;
  constexpr auto n = UserListApiUtilsResponse::kName;
  auto r = std::make_shared<UserListApiUtilsResponse>(UserListApiUtilsResponse::Private{});
  try {
    r->raw_ = raw_.buildRequired();
    r->header_ = header_.buildRequired();
    r->cursor_ = cursor_.buildRequired();
    // The check gets the record and field names itself, which is why the handler below has no line
    // for the list.
    r->data_ = kit::required(data_, n, "data");
  } catch (const std::exception&) {
    kit::blameNested(n, "raw", raw_, true);
    kit::blameNested(n, "header", header_, true);
    kit::blameNested(n, "cursor", cursor_, true);
    throw;
  }
  held_ = r;
  return r;
}

}  // namespace ketrion
