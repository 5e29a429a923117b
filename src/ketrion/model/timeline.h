/*
 * Declares the records for a timeline page's raw parts and for its cursors, each with a builder.
 * create() runs the caller's function on a fresh builder and builds at once; toBuilder() starts
 * from an existing record and leaves that record unchanged. Records are handed out as shared
 * pointers to const and have no setters, so they can be shared between holders, while a builder is
 * meant to be changed in place.
 */
#pragma once

#include "ketrion/model/http.h"
#include "ketrion/model/record_kit.h"
#include "ketrion_generated/model/instruction_union.h"
#include "ketrion_generated/model/timeline_add_entry.h"
#include "ketrion_generated/model/timeline_timeline_cursor.h"

#include <functional>
#include <memory>
#include <optional>

namespace ketrion {

// Declared ahead because each record names its builder as Builder before that class is defined.
class ApiUtilsRawBuilder;
class CursorApiUtilsResponseBuilder;

using InstructionList = kg::List<std::shared_ptr<const kg::InstructionUnion>>;
using EntryList = kg::List<std::shared_ptr<const kg::TimelineAddEntry>>;

// The raw parts of a timeline response: the response, its instructions and
// the entries taken from them.
class ApiUtilsRaw final : public ResultRecord, public std::enable_shared_from_this<ApiUtilsRaw> {
 public:
  using Builder = ApiUtilsRawBuilder;
  static constexpr std::string_view kName = "ApiUtilsRaw";
  struct Private {};
  // Public so that std::make_shared can call it. The tag marks it as the builder's way in: a
  // record made directly has a null response, which build() would refuse.
  explicit ApiUtilsRaw(Private) {}

  // There is no default argument, unlike for the cursors: an empty function would leave the
  // response unset and build() would throw.
  static std::shared_ptr<const ApiUtilsRaw> create(const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;

  const std::shared_ptr<const ApiResponse>& response() const { return response_; }
  const InstructionList& instruction() const { return instruction_; }
  const EntryList& entry() const { return entry_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class ApiUtilsRawBuilder;
  // Not null in a record that came from build().
  std::shared_ptr<const ApiResponse> response_;
  InstructionList instruction_;
  EntryList entry_;
};

class ApiUtilsRawBuilder {
 public:
  ApiUtilsRawBuilder() = default;
  // Takes over the record without copying its fields; edit() does that on the first access.
  explicit ApiUtilsRawBuilder(std::shared_ptr<const ApiUtilsRaw> held) : held_(std::move(held)) {}

  const std::shared_ptr<const ApiResponse>& response();
  // Passing null clears the response, and build() then throws until another is set.
  ApiUtilsRawBuilder& response(std::shared_ptr<const ApiResponse> v);
  kg::ListBuilder<std::shared_ptr<const kg::InstructionUnion>>& instruction();
  ApiUtilsRawBuilder& instruction(InstructionList v);
  kg::ListBuilder<std::shared_ptr<const kg::TimelineAddEntry>>& entry();
  // Replaces the whole list, whereas the getter's list builder changes the current one.
  ApiUtilsRawBuilder& entry(EntryList v);

  ApiUtilsRawBuilder& update(const std::function<void(ApiUtilsRawBuilder&)>& updates) {
    // Runs on this builder directly, so if updates throws, the changes it had already made remain.
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const ApiUtilsRaw> build();

 private:
  // Has to come first in each accessor. Without it a setter's value would be ignored, since
  // build() returns held_ whenever that is set.
  void edit();
  std::shared_ptr<const ApiUtilsRaw> held_;
  std::shared_ptr<const ApiResponse> response_;
  // Empty until first use; the getter creates the list builder on demand.
  std::optional<kg::ListBuilder<std::shared_ptr<const kg::InstructionUnion>>> instruction_;
  std::optional<kg::ListBuilder<std::shared_ptr<const kg::TimelineAddEntry>>> entry_;
};

// The two cursors of a page: bottom fetches older entries, top newer ones.
class CursorApiUtilsResponse final : public ResultRecord,
                                     public std::enable_shared_from_this<CursorApiUtilsResponse> {
 public:
  using Builder = CursorApiUtilsResponseBuilder;
  static constexpr std::string_view kName = "CursorApiUtilsResponse";
  struct Private {};
  explicit CursorApiUtilsResponse(Private) {}

  // With no argument this gives a record whose cursors are both null, which is valid because
  // neither is required.
  static std::shared_ptr<const CursorApiUtilsResponse> create(
      const std::function<void(Builder&)>& updates = {});
  Builder toBuilder() const;

  const std::shared_ptr<const kg::TimelineTimelineCursor>& bottom() const { return bottom_; }
  const std::shared_ptr<const kg::TimelineTimelineCursor>& top() const { return top_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class CursorApiUtilsResponseBuilder;
  // Null stands for a cursor the page did not give; writeText() leaves such a field out.
  std::shared_ptr<const kg::TimelineTimelineCursor> bottom_, top_;
};

class CursorApiUtilsResponseBuilder {
 public:
  CursorApiUtilsResponseBuilder() = default;
  explicit CursorApiUtilsResponseBuilder(std::shared_ptr<const CursorApiUtilsResponse> held)
      : held_(std::move(held)) {}

  // Optional nested builders: nullptr while the slot is empty.
  kg::TimelineTimelineCursorBuilder* bottom();
  // Passing null empties the slot, after which bottom() returns nullptr.
  CursorApiUtilsResponseBuilder& bottom(std::shared_ptr<const kg::TimelineTimelineCursor> v);
  kg::TimelineTimelineCursorBuilder* top();
  CursorApiUtilsResponseBuilder& top(std::shared_ptr<const kg::TimelineTimelineCursor> v);

  CursorApiUtilsResponseBuilder& update(
      const std::function<void(CursorApiUtilsResponseBuilder&)>& updates) {
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const CursorApiUtilsResponse> build();

 private:
  void edit();
  std::shared_ptr<const CursorApiUtilsResponse> held_;
  // Each slot holds a finished cursor or a builder, never both: peek() turns the first into the
  // second, so reading through bottom() or top() is enough to make the next build() create new
  // objects.
  Nested<kg::TimelineTimelineCursor> bottom_, top_;
};

}  // namespace ketrion
