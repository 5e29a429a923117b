/*
 * Makes the three kinds of post state, prints them, and spells ordinals for progress messages. The
 * success and error factories start from inProgress, which stores the two texts, and then change
 * the kind.
 */
#include "plovix/components/compose/model/post_tweet_state.h"

#include "qel/l10n/message_layer.h"

#include <unicode/rbnf.h>

namespace plovix {

PostTweetState PostTweetState::inProgress(std::optional<QString> message,
                                          std::optional<QString> additionalInfo) {
  PostTweetState s;
  s.kind_ = Kind::inProgress;
  s.message_ = std::move(message);
  s.additionalInfo_ = std::move(additionalInfo);
  return s;
}

// The one factory that sets the tweet together with its kind; toString relies on this when it
// dereferences tweet_ for a success.
PostTweetState PostTweetState::success(LegacyTweetData tweet, std::optional<QString> message,
                                       std::optional<QString> additionalInfo) {
  PostTweetState s = inProgress(std::move(message), std::move(additionalInfo));
  s.kind_ = Kind::success;
  s.tweet_ = std::move(tweet);
  return s;
}

PostTweetState PostTweetState::error(std::optional<QString> message,
                                     std::optional<QString> additionalInfo) {
  PostTweetState s = inProgress(std::move(message), std::move(additionalInfo));
  s.kind_ = Kind::error;
  return s;
}

QString PostTweetState::toString() const {
  const auto text = [](const std::optional<QString>& v) {
    return v.value_or(QStringLiteral("null"));
  };
  switch (kind_) {
    case Kind::inProgress:
      return QStringLiteral("PostTweetState.inProgress(message: %1, additionalInfo: %2)")
          .arg(text(message_), text(additionalInfo_));
    case Kind::success:
      return QStringLiteral("PostTweetState.success(tweet: %1, message: %2, additionalInfo: %3)")
          .arg(tweet_->toString(), text(message_), text(additionalInfo_));
    // Leaves the switch for the return below, which also gives the function a result after the
    // last case.
    case Kind::error:
      break;
  }
  return QStringLiteral("PostTweetState.error(message: %1, additionalInfo: %2)")
      .arg(text(message_), text(additionalInfo_));
}

// ICU's spell-out rules for the message language give the ending: in English 1 becomes "1st" and 2
// "2nd". If ICU can't build the format, the plain digits are returned.
QString ordinal(int number) {
  UErrorCode status = U_ZERO_ERROR;
  const QByteArray locale = qel::intl::defaultLocale().toUtf8();
  icu::RuleBasedNumberFormat format(icu::URBNF_ORDINAL, icu::Locale(locale.constData()), status);
  if (U_FAILURE(status)) return QString::number(number);
  icu::UnicodeString out;
  format.format(static_cast<int32_t>(number), out);
  // Both sides hold UTF-16 units, so they are copied as they are; the length is passed because the
  // buffer need not end in a null.
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

}  // namespace plovix
