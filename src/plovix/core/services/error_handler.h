#pragma once
// Turns a failed request into a short text for the user, shown as a snack
// bar; an exhausted rate limit without a known reset time also offers an
// explanation.

#include "platform/state/core.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace platform::http {
struct Response;
}

namespace plovix {

void twitterErrorHandler(const platform::state::Ref& ref, std::exception_ptr error,
                         const QString& stackTrace = {});

// What twitterErrorHandler shows: the text, and whether the "info" action
// that opens the rate-limit dialog, or the "sign in" action of an ended
// session, goes with it.
struct ErrorMessage {
  QString text;
  bool rateLimitInfo = false;
  bool signInAgain = false;
  bool operator==(const ErrorMessage&) const = default;
};
ErrorMessage twitterErrorMessage(const std::exception_ptr& error, const QDateTime& now);

// The time until "x-rate-limit-reset"; nothing when the header is missing
// or is not a date.
std::optional<std::chrono::milliseconds> limitResetDuration(
    const platform::http::Response& response, const QDateTime& now);

// The rate-limit explanation: a dialog with one "ok" button.
QWidget* buildRateLimitReachedDialog(std::function<void(QVariant)> close);

}  // namespace plovix
