/*
 * Implements two immutable records, one for the raw parts of a timeline response and one for a
 * page's cursors, with their builders. A builder is in one of two states: held_ points to a
 * finished record, or held_ is null and the builder's own fields count. Getters and setters call
 * edit() first to move to the second state, and build() returns to the first.
 */
#include "ketrion/model/timeline.h"

namespace ketrion {

// ApiUtilsRaw

std::shared_ptr<const ApiUtilsRaw> ApiUtilsRaw::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}

// shared_from_this() needs a shared_ptr owner and throws std::bad_weak_ptr without one. The
// builder shares this record and copies its fields only on first access.
ApiUtilsRawBuilder ApiUtilsRaw::toBuilder() const { return ApiUtilsRawBuilder(shared_from_this()); }

uint32_t ApiUtilsRaw::hashCode() const { return kit::hashFields(response_, instruction_, entry_); }

bool ApiUtilsRaw::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const ApiUtilsRaw*>(&other);
  // The response is compared by pointer, so two equal answers fetched separately make the records
  // differ.
  return o && (o == this || (response_ == o->response_ && instruction_ == o->instruction_ &&
                             entry_ == o->entry_));
}

void ApiUtilsRaw::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "response", response_);
  kit::field(out, "instruction", instruction_);
  kit::field(out, "entry", entry_);
  kit::close(out);
}

void ApiUtilsRawBuilder::edit() {
  if (!held_) return;
  // Emptying held_ marks the builder as changed, so build() makes a new record; the local pointer
  // keeps the old one alive during the copy.
  auto r = std::move(held_);
  response_ = r->response_;
  instruction_.emplace(r->instruction_);
  entry_.emplace(r->entry_);
}

const std::shared_ptr<const ApiResponse>& ApiUtilsRawBuilder::response() {
  edit();
  return response_;
}
ApiUtilsRawBuilder& ApiUtilsRawBuilder::response(std::shared_ptr<const ApiResponse> v) {
  edit();
  response_ = std::move(v);
  return *this;
}
// The setter, and the first access after a build(), replace this list builder, so fetch the
// reference again after either.
kg::ListBuilder<std::shared_ptr<const kg::InstructionUnion>>& ApiUtilsRawBuilder::instruction() {
  edit();
  if (!instruction_) instruction_.emplace();
  return *instruction_;
}
ApiUtilsRawBuilder& ApiUtilsRawBuilder::instruction(InstructionList v) {
  edit();
  instruction_.emplace(std::move(v));
  return *this;
}
kg::ListBuilder<std::shared_ptr<const kg::TimelineAddEntry>>& ApiUtilsRawBuilder::entry() {
  edit();
  if (!entry_) entry_.emplace();
  return *entry_;
}
ApiUtilsRawBuilder& ApiUtilsRawBuilder::entry(EntryList v) {
  edit();
  entry_.emplace(std::move(v));
  return *this;
}

std::shared_ptr<const ApiUtilsRaw> ApiUtilsRawBuilder::build() {
  // Without an access since the last build, or since toBuilder(), the same object is returned.
  if (held_) return held_;
  auto r = std::make_shared<ApiUtilsRaw>(ApiUtilsRaw::Private{});
  // Throws NullFieldError when no response was set; held_ is still null then, so the builder can
  // be completed and built again.
  r->response_ = kit::required(response_, ApiUtilsRaw::kName, "response");
  // Going through the getter turns a list that was not set into an empty one.
  r->instruction_ = instruction().build();
  r->entry_ = entry().build();
  held_ = r;
  return r;
}

// CursorApiUtilsResponse

std::shared_ptr<const CursorApiUtilsResponse> CursorApiUtilsResponse::create(
    const std::function<void(Builder&)>& updates) {
  Builder b;
  b.update(updates);
  return b.build();
}

CursorApiUtilsResponseBuilder CursorApiUtilsResponse::toBuilder() const {
  return CursorApiUtilsResponseBuilder(shared_from_this());
}

uint32_t CursorApiUtilsResponse::hashCode() const { return kit::hashFields(bottom_, top_); }

bool CursorApiUtilsResponse::equals(const kg::Record& other) const {
  auto* o = dynamic_cast<const CursorApiUtilsResponse*>(&other);
  // Two absent cursors are equal, one absent and one present are not, and two present ones are
  // compared by value.
  return o && (o == this || (kit::eq(bottom_, o->bottom_) && kit::eq(top_, o->top_)));
}

void CursorApiUtilsResponse::writeText(kg::TextWriter& out) const {
  kit::open(out, kName);
  kit::field(out, "bottom", bottom_);
  kit::field(out, "top", top_);
  kit::close(out);
}

void CursorApiUtilsResponseBuilder::edit() {
  if (!held_) return;
  auto r = std::move(held_);
  // hold() also drops the slot's nested builder, so a pointer got from bottom() before a build
  // must not be used after this.
  bottom_.hold(r->bottom_);
  top_.hold(r->top_);
}

kg::TimelineTimelineCursorBuilder* CursorApiUtilsResponseBuilder::bottom() {
  edit();
  return bottom_.peek();
}
CursorApiUtilsResponseBuilder& CursorApiUtilsResponseBuilder::bottom(
    std::shared_ptr<const kg::TimelineTimelineCursor> v) {
  edit();
  bottom_.hold(std::move(v));
  return *this;
}
kg::TimelineTimelineCursorBuilder* CursorApiUtilsResponseBuilder::top() {
  edit();
  return top_.peek();
}
CursorApiUtilsResponseBuilder& CursorApiUtilsResponseBuilder::top(
    std::shared_ptr<const kg::TimelineTimelineCursor> v) {
  edit();
  top_.hold(std::move(v));
  return *this;
}

std::shared_ptr<const CursorApiUtilsResponse> CursorApiUtilsResponseBuilder::build() {
  if (held_) return held_;
  constexpr auto n = CursorApiUtilsResponse::kName;
  auto r = std::make_shared<CursorApiUtilsResponse>(CursorApiUtilsResponse::Private{});
  try {
    r->bottom_ = bottom_.buildOptional();
    r->top_ = top_.buildOptional();
  } catch (const std::exception&) {
    // Builds the slots again one by one to learn which failed. The failing one throws
    // NestedFieldError with its name, bottom first if both fail; the plain rethrow is reached only
    // when both succeed this time.
    kit::blameNested(n, "bottom", bottom_, false);
    kit::blameNested(n, "top", top_, false);
    throw;
  }
  held_ = r;
  return r;
}

}  // namespace ketrion
