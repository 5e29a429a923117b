/*
 * Holds the answer to a lookup of one user as nested immutable records: the outer one carries the
 * raw part, the header digest and the user, and the raw part carries the API response. Readers get
 * shared pointers to const, so a finished record can be passed around without copies. Changes go
 * through a builder, which can start empty or from a finished record kept in held_. Its working
 * values sit in fields named like those of the record, and build() gives out the next record.
 */
#pragma once

#include "ketrion/model/header.h"
#include "ketrion/model/http.h"
#include "ketrion/model/record_kit.h"
#include "ketrion_generated/model/user.h"

#include <functional>
#include <memory>

namespace ketrion {

// Declared ahead because each record names its builder as Builder and returns it from toBuilder()
// before the builder class is complete.
class UserApiUtilsRawBuilder;
class UserApiUtilsResponseBuilder;

// The raw part of the user lookup: its response.
class UserApiUtilsRaw final : public ResultRecord,
                              public std::enable_shared_from_this<UserApiUtilsRaw> {
 public:
  using Builder = UserApiUtilsRawBuilder;
  static constexpr std::string_view kName = "UserApiUtilsRaw";
  struct Private {};
  // Public so that std::make_shared can call it. The Private argument rules out an accidental
  // default construction, which would leave a record with a null response_.
  explicit UserApiUtilsRaw(Private) {}

  static std::shared_ptr<const UserApiUtilsRaw> create(
      const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;
  const std::shared_ptr<const ApiResponse>& response() const { return response_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class UserApiUtilsRawBuilder;
  std::shared_ptr<const ApiResponse> response_;
};

class UserApiUtilsRawBuilder {
 public:
  UserApiUtilsRawBuilder() = default;
  // Shares ownership of a finished record. Here response_ stays null, so at first held_ alone
  // carries the value.
  explicit UserApiUtilsRawBuilder(std::shared_ptr<const UserApiUtilsRaw> held)
      : held_(std::move(held)) {}
  const std::shared_ptr<const ApiResponse>& response();
  UserApiUtilsRawBuilder& response(std::shared_ptr<const ApiResponse> v);
  UserApiUtilsRawBuilder& update(const std::function<void(UserApiUtilsRawBuilder&)>& updates) {
    // Calling an empty std::function would throw std::bad_function_call, so an empty one counts as
    // no change.
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const UserApiUtilsRaw> build();

 private:
  void edit();
  std::shared_ptr<const UserApiUtilsRaw> held_;
  std::shared_ptr<const ApiResponse> response_;
};

// The result of the user lookup.
class UserApiUtilsResponse final : public ResultRecord,
                                   public std::enable_shared_from_this<UserApiUtilsResponse> {
 public:
  using Builder = UserApiUtilsResponseBuilder;
  static constexpr std::string_view kName = "UserApiUtilsResponse";
  struct Private {};
  explicit UserApiUtilsResponse(Private) {}

  static std::shared_ptr<const UserApiUtilsResponse> create(
      const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;
  const std::shared_ptr<const UserApiUtilsRaw>& raw() const { return raw_; }
  const std::shared_ptr<const ApiUtilsHeader>& header() const { return header_; }
  const std::shared_ptr<const kg::User>& data() const { return data_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class UserApiUtilsResponseBuilder;
  std::shared_ptr<const UserApiUtilsRaw> raw_;
  std::shared_ptr<const ApiUtilsHeader> header_;
  std::shared_ptr<const kg::User> data_;
};

class UserApiUtilsResponseBuilder {
 public:
  UserApiUtilsResponseBuilder() = default;
  explicit UserApiUtilsResponseBuilder(std::shared_ptr<const UserApiUtilsResponse> held)
      : held_(std::move(held)) {}
  UserApiUtilsRawBuilder& raw();
  UserApiUtilsResponseBuilder& raw(std::shared_ptr<const UserApiUtilsRaw> v);
  ApiUtilsHeaderBuilder& header();
  UserApiUtilsResponseBuilder& header(std::shared_ptr<const ApiUtilsHeader> v);
  kg::UserBuilder& data();
  UserApiUtilsResponseBuilder& data(std::shared_ptr<const kg::User> v);
  UserApiUtilsResponseBuilder& update(
      const std::function<void(UserApiUtilsResponseBuilder&)>& updates) {
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const UserApiUtilsResponse> build();

 private:
  void edit();
  std::shared_ptr<const UserApiUtilsResponse> held_;
  // These three parts can be given as a finished record or filled in through their own builder,
  // hence the two overloads of each setter name. The response of the raw part has no builder
  // overload and is a bare pointer.
  Nested<UserApiUtilsRaw> raw_;
  Nested<ApiUtilsHeader> header_;
  Nested<kg::User> data_;
};

}  // namespace ketrion
