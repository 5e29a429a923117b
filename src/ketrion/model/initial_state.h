#pragma once

#include "ketrion/model/record_kit.h"
#include "ketrion_generated/model/session.h"
#include "ketrion_generated/model/user_legacy.h"

#include <memory>
#include <string_view>

namespace ketrion {

// The two documents of the home page's state script.
class InitialStateApiUtilsRaw final : public ResultRecord {
 public:
  static constexpr std::string_view kName = "InitialStateApiUtilsRaw";
  InitialStateApiUtilsRaw(kg::JsonValue initialState, kg::JsonValue metaData)
      : initialState_(std::move(initialState)), metaData_(std::move(metaData)) {}
  const kg::JsonValue& initialState() const { return initialState_; }
  const kg::JsonValue& metaData() const { return metaData_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override { return kit::hashFields(initialState_, metaData_); }
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  kg::JsonValue initialState_, metaData_;
};

// The result of a home-page scrape: the signed-in user and the session, each
// absent when it did not read.
class InitialStateApiUtilsResponse final : public ResultRecord {
 public:
  static constexpr std::string_view kName = "InitialStateApiUtilsResponse";
  InitialStateApiUtilsResponse(std::shared_ptr<const InitialStateApiUtilsRaw> raw,
                               std::shared_ptr<const kg::UserLegacy> user,
                               std::shared_ptr<const kg::Session> session);
  const std::shared_ptr<const InitialStateApiUtilsRaw>& raw() const { return raw_; }
  const std::shared_ptr<const kg::UserLegacy>& user() const { return user_; }
  const std::shared_ptr<const kg::Session>& session() const { return session_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override { return kit::hashFields(raw_, user_, session_); }
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  std::shared_ptr<const InitialStateApiUtilsRaw> raw_;
  std::shared_ptr<const kg::UserLegacy> user_;
  std::shared_ptr<const kg::Session> session_;
};

// Reads the home page: the first state script, its two assignments, then the
// first user and the session (each printed and left absent when it does
// not read). Throws when the page has no state script of that form or a
// document is not JSON.
std::shared_ptr<const InitialStateApiUtilsResponse> parseInitialState(std::string_view html);

}  // namespace ketrion
