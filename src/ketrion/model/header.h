/*
 * Declares an immutable record of response-header values and the mutable builder that fills it.
 * Callers reach a record through create(), whose argument is a function working on a builder, or
 * go back from a record to a builder with toBuilder(). The record stores plain values while the
 * builder stores optionals, so the difference between unset and zero, false or empty exists only
 * on the builder's side.
 */
#pragma once

#include "ketrion/model/http.h"
#include "ketrion/model/record_kit.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ketrion {

class ApiUtilsHeaderBuilder;

// Digest of a timeline or user response's headers: rate limits and the
// service's own headers.
class ApiUtilsHeader final : public ResultRecord,
                             public std::enable_shared_from_this<ApiUtilsHeader> {
 public:
  using Builder = ApiUtilsHeaderBuilder;
  static constexpr std::string_view kName = "ApiUtilsHeader";
  struct Private {};
  // std::make_shared needs a public constructor; the Private tag keeps a direct call from
  // happening by accident. A record made this way holds only the member defaults until the
  // builder, its friend, writes the private fields.
  explicit ApiUtilsHeader(Private) {}

  static std::shared_ptr<const ApiUtilsHeader> create(const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;

  const std::shared_ptr<const HttpHeaders>& raw() const { return raw_; }
  const std::string& connectionHash() const { return connectionHash_; }
  const std::string& contentTypeOptions() const { return contentTypeOptions_; }
  const std::string& frameOptions() const { return frameOptions_; }
  int64_t rateLimitLimit() const { return rateLimitLimit_; }
  int64_t rateLimitRemaining() const { return rateLimitRemaining_; }
  int64_t rateLimitReset() const { return rateLimitReset_; }
  int64_t responseTime() const { return responseTime_; }
  bool tfePreserveBody() const { return tfePreserveBody_; }
  const std::string& transactionId() const { return transactionId_; }
  const std::string& twitterResponseTags() const { return twitterResponseTags_; }
  int64_t xssProtection() const { return xssProtection_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class ApiUtilsHeaderBuilder;
  // Null by default. HttpHeaders is not a kg::Record, so kit::eq and kit::hashOf go by its
  // address: two collections with the same lines still count as different.
  std::shared_ptr<const HttpHeaders> raw_;
  std::string connectionHash_, contentTypeOptions_, frameOptions_;
  // The constructor sets nothing, so without these initialisers the integers would start out
  // indeterminate.
  int64_t rateLimitLimit_ = 0, rateLimitRemaining_ = 0, rateLimitReset_ = 0, responseTime_ = 0;
  bool tfePreserveBody_ = false;
  std::string transactionId_, twitterResponseTags_;
  int64_t xssProtection_ = 0;
};

class ApiUtilsHeaderBuilder {
 public:
  ApiUtilsHeaderBuilder() = default;
  // Copies no field: the optionals start empty while held_ alone carries the record's values.
  explicit ApiUtilsHeaderBuilder(std::shared_ptr<const ApiUtilsHeader> held)
      : held_(std::move(held)) {}

  const std::optional<std::shared_ptr<const HttpHeaders>>& raw();
  // nullopt and an engaged optional holding a null pointer are different arguments; has_value() is
  // true for the second.
  ApiUtilsHeaderBuilder& raw(std::optional<std::shared_ptr<const HttpHeaders>> v);
  const std::optional<std::string>& connectionHash();
  ApiUtilsHeaderBuilder& connectionHash(std::optional<std::string> v);
  const std::optional<std::string>& contentTypeOptions();
  ApiUtilsHeaderBuilder& contentTypeOptions(std::optional<std::string> v);
  const std::optional<std::string>& frameOptions();
  ApiUtilsHeaderBuilder& frameOptions(std::optional<std::string> v);
  const std::optional<int64_t>& rateLimitLimit();
  ApiUtilsHeaderBuilder& rateLimitLimit(std::optional<int64_t> v);
  const std::optional<int64_t>& rateLimitRemaining();
  ApiUtilsHeaderBuilder& rateLimitRemaining(std::optional<int64_t> v);
  const std::optional<int64_t>& rateLimitReset();
  ApiUtilsHeaderBuilder& rateLimitReset(std::optional<int64_t> v);
  const std::optional<int64_t>& responseTime();
  ApiUtilsHeaderBuilder& responseTime(std::optional<int64_t> v);
  const std::optional<bool>& tfePreserveBody();
  // An optional<bool> used as a condition tests presence, not content: one holding false still
  // counts as true there, so dereference it to get the flag.
  ApiUtilsHeaderBuilder& tfePreserveBody(std::optional<bool> v);
  const std::optional<std::string>& transactionId();
  ApiUtilsHeaderBuilder& transactionId(std::optional<std::string> v);
  const std::optional<std::string>& twitterResponseTags();
  ApiUtilsHeaderBuilder& twitterResponseTags(std::optional<std::string> v);
  const std::optional<int64_t>& xssProtection();
  ApiUtilsHeaderBuilder& xssProtection(std::optional<int64_t> v);

  ApiUtilsHeaderBuilder& update(const std::function<void(ApiUtilsHeaderBuilder&)>& updates) {
    // Calling an empty std::function throws std::bad_function_call, so an empty one is skipped and
    // the builder stays as it was.
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const ApiUtilsHeader> build();

 private:
  void edit();
  std::shared_ptr<const ApiUtilsHeader> held_;
  std::optional<std::shared_ptr<const HttpHeaders>> raw_;
  std::optional<std::string> connectionHash_, contentTypeOptions_, frameOptions_;
  std::optional<int64_t> rateLimitLimit_, rateLimitRemaining_, rateLimitReset_, responseTime_;
  std::optional<bool> tfePreserveBody_;
  std::optional<std::string> transactionId_, twitterResponseTags_;
  std::optional<int64_t> xssProtection_;
};

}  // namespace ketrion
