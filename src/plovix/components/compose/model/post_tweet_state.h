#pragma once
// The progress of one post: in progress, success with the new tweet, or an
// error; each with an optional message and additional info for the dialog.

#include "plovix/api/twitter/data/tweet_data.h"

#include <QString>

#include <optional>

namespace plovix {

class PostTweetState {
 public:
  enum class Kind { inProgress, success, error };

  static PostTweetState inProgress(std::optional<QString> message = {},
                                   std::optional<QString> additionalInfo = {});
  static PostTweetState success(LegacyTweetData tweet, std::optional<QString> message = {},
                                std::optional<QString> additionalInfo = {});
  static PostTweetState error(std::optional<QString> message = {},
                              std::optional<QString> additionalInfo = {});

  Kind kind() const { return kind_; }
  bool isInProgress() const { return kind_ == Kind::inProgress; }
  bool isError() const { return kind_ == Kind::error; }
  const std::optional<QString>& message() const { return message_; }
  const std::optional<QString>& additionalInfo() const { return additionalInfo_; }
  // The new tweet of a success; nothing otherwise.
  const std::optional<LegacyTweetData>& tweet() const { return tweet_; }

  bool operator==(const PostTweetState&) const = default;
  QString toString() const;

 private:
  Kind kind_ = Kind::inProgress;
  std::optional<LegacyTweetData> tweet_;
  std::optional<QString> message_, additionalInfo_;
};

// The ordinal of a positive number in the language of the messages ("1st").
QString ordinal(int number);

}  // namespace plovix
