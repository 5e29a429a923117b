/*
 * Pairs immutable records with builders, for a page of users and for each entry on it. Entries are
 * finished before they go into a page, as the page's list takes shared pointers to const and
 * offers no builder for a single entry. To change one entry of a finished page, derive a new entry
 * through its toBuilder(), put it into a new list and give that list to the page's builder. The
 * old page and its entries stay as they were for whoever still holds them.
 */
#pragma once

#include "ketrion/model/header.h"
#include "ketrion/model/record_kit.h"
#include "ketrion/model/timeline.h"
#include "ketrion_generated/model/timeline_user.h"
#include "ketrion_generated/model/user.h"

#include <functional>
#include <memory>

namespace ketrion {

// The records need these names first; create() and toBuilder() can be defined only where the
// builders are complete.
class UserApiUtilsBuilder;
class UserListApiUtilsResponseBuilder;

// One user of a page of users, with the timeline item that carried it.
class UserApiUtils final : public ResultRecord, public std::enable_shared_from_this<UserApiUtils> {
 public:
  using Builder = UserApiUtilsBuilder;
  using Ptr = std::shared_ptr<const UserApiUtils>;
  static constexpr std::string_view kName = "UserApiUtils";
  struct Private {};
  // Leaves both fields null. The builder's build() fills them right after std::make_shared, which
  // needs this constructor to be public.
  explicit UserApiUtils(Private) {}

  static Ptr create(const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;
  const std::shared_ptr<const kg::TimelineUser>& raw() const { return raw_; }
  const std::shared_ptr<const kg::User>& user() const { return user_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class UserApiUtilsBuilder;
  std::shared_ptr<const kg::TimelineUser> raw_;
  std::shared_ptr<const kg::User> user_;
};

class UserApiUtilsBuilder {
 public:
  UserApiUtilsBuilder() = default;
  // Takes over no fields yet: raw_ and user_ stay unset until the first edit() reads them from the
  // held record.
  explicit UserApiUtilsBuilder(UserApiUtils::Ptr held) : held_(std::move(held)) {}
  // The call itself counts as a change, even if nothing is done with the returned builder.
  kg::TimelineUserBuilder& raw();
  UserApiUtilsBuilder& raw(std::shared_ptr<const kg::TimelineUser> v);
  kg::UserBuilder& user();
  UserApiUtilsBuilder& user(std::shared_ptr<const kg::User> v);
  UserApiUtilsBuilder& update(const std::function<void(UserApiUtilsBuilder&)>& updates) {
    if (updates) updates(*this);
    return *this;
  }
  UserApiUtils::Ptr build();

 private:
  void edit();
  // While this is set it stands for all the values, and the two fields below may be unset or out
  // of date.
  UserApiUtils::Ptr held_;
  Nested<kg::TimelineUser> raw_;
  Nested<kg::User> user_;
};

// One page of users with its cursors, raw response and header digest.
class UserListApiUtilsResponse final
    : public ResultRecord,
      public std::enable_shared_from_this<UserListApiUtilsResponse> {
 public:
  using Builder = UserListApiUtilsResponseBuilder;
  static constexpr std::string_view kName = "UserListApiUtilsResponse";
  struct Private {};
  explicit UserListApiUtilsResponse(Private) {}

  static std::shared_ptr<const UserListApiUtilsResponse> create(
      const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;
  const std::shared_ptr<const ApiUtilsRaw>& raw() const { return raw_; }
  const std::shared_ptr<const ApiUtilsHeader>& header() const { return header_; }
  const std::shared_ptr<const CursorApiUtilsResponse>& cursor() const { return cursor_; }
  // The reference is good as long as the record lives, so keep the record's pointer while walking
  // the list.
  const PlainList<UserApiUtils::Ptr>& data() const { return data_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class UserListApiUtilsResponseBuilder;
  std::shared_ptr<const ApiUtilsRaw> raw_;
  std::shared_ptr<const ApiUtilsHeader> header_;
  std::shared_ptr<const CursorApiUtilsResponse> cursor_;
  PlainList<UserApiUtils::Ptr> data_;
};

class UserListApiUtilsResponseBuilder {
 public:
  UserListApiUtilsResponseBuilder() = default;
  explicit UserListApiUtilsResponseBuilder(std::shared_ptr<const UserListApiUtilsResponse> held)
      : held_(std::move(held)) {}
  ApiUtilsRawBuilder& raw();
  UserListApiUtilsResponseBuilder& raw(std::shared_ptr<const ApiUtilsRaw> v);
  ApiUtilsHeaderBuilder& header();
  UserListApiUtilsResponseBuilder& header(std::shared_ptr<const ApiUtilsHeader> v);
  CursorApiUtilsResponseBuilder& cursor();
  UserListApiUtilsResponseBuilder& cursor(std::shared_ptr<const CursorApiUtilsResponse> v);
  // Not const, because the call may first have to bring in the list of the held record. The
  // reference is to the builder's own list, so a later data(v) changes what it shows.
  const PlainList<UserApiUtils::Ptr>& data();
  UserListApiUtilsResponseBuilder& data(PlainList<UserApiUtils::Ptr> v);
  UserListApiUtilsResponseBuilder& update(
      const std::function<void(UserListApiUtilsResponseBuilder&)>& updates) {
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const UserListApiUtilsResponse> build();

 private:
  void edit();
  std::shared_ptr<const UserListApiUtilsResponse> held_;
  Nested<ApiUtilsRaw> raw_;
  Nested<ApiUtilsHeader> header_;
  Nested<CursorApiUtilsResponse> cursor_;
  // Replaced as a whole by data(v), unlike the nested parts above, which can also be edited in
  // place.
  PlainList<UserApiUtils::Ptr> data_;
};

}  // namespace ketrion
