/*
 * Turns a caught exception into a short message and shows it in a snack bar. The handler logs the
 * error, lets the mapping function choose the text, then shows one of three bars: with a sign-in
 * action, with an info action, or plain. The mapping looks for the service's own words first, then
 * goes by HTTP status, then by timeout or connection failure. The current time is passed in, so
 * the wait for a rate limit is measured against the clock of the ref.
 */
#include "plovix/core/services/error_handler.h"

#include "ketrion/util/errors.h"
#include "platform/http/http_exception.h"
#include "platform/logging/logger.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/misc/text_limits.h"
#include "plovix/core/services/message_service.h"
#include "plovix/core/services/request_errors.h"
#include "plovix/core/services/session_ended.h"
#include "plovix/core/services/text_dialog.h"

#include <limits>

namespace plovix {

namespace {

const QString kTryLater = QStringLiteral("please try again later");

ErrorMessage forResponse(const platform::http::Response& response, const QDateTime& now) {
  // Every call of the service's API carries the session: a refusal of it
  // means it has ended (signed out elsewhere, expired, locked).
  if (response.statusCode == 401 || response.statusCode == 403)
    return {QStringLiteral("your session has ended\nplease sign in again"), false, true};
  if (response.statusCode != 429) {
    return {QStringLiteral("an unexpected error occurred (%1)\n").arg(response.statusCode) +
            kTryLater};
  }
  const QString head = QStringLiteral("rate limit reached\n");
  const auto wait = limitResetDuration(response, now);
  // Without a usable reset time the length of the wait is unknown, so the second field asks for
  // the info action that explains rate limits.
  if (!wait) return {head + kTryLater, true};
  const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(*wait).count();
  // The cast drops the fraction: 900 ms left counts as 0 seconds and, like a reset already past,
  // gets the general advice instead of a duration.
  if (seconds <= 0) return {head + kTryLater};
  return {head + QStringLiteral("please try again in ") + prettyPrintDurationDifference(*wait)};
}

}  // namespace

std::optional<std::chrono::milliseconds> limitResetDuration(
    const platform::http::Response& response, const QDateTime& now) {
  const auto header = response.headers.value("x-rate-limit-reset");
  if (!header) return std::nullopt;
  bool ok = false;
  const qint64 resetSeconds = header->trimmed().toLongLong(&ok, 10);
  // Dates reach about 8.64e15 ms either side of the epoch.
  constexpr qint64 kMaxSeconds = 8640000000000;
  // The bound is checked before the multiplication below, which then stays within 8.64e15 and
  // cannot overflow 64 bits.
  if (!ok || resetSeconds > kMaxSeconds || resetSeconds < -kMaxSeconds) return std::nullopt;
  // Negative once the reset has passed. A header of 1700000900 read at 1700000000000 ms gives
  // 900000 ms, a wait of 15 minutes.
  return std::chrono::milliseconds(resetSeconds * 1000 - now.toMSecsSinceEpoch());
}

namespace {
// The service's own words for a refused read or write, with its code.
std::optional<ErrorMessage> refusal(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ketrion::ServiceError& e) {
    // The service's own words, bounded: they reach layout as they come.
    QString text = boundOutsideText(QString::fromStdString(e.message()), 300);
    if (text.isEmpty()) text = QStringLiteral("the service refused the request");
    // Added after the text is bounded, so a long message cannot push the code out.
    if (e.code()) text += QStringLiteral(" (%1)").arg(*e.code());
    return ErrorMessage{text};
  } catch (const platform::http::HttpException& e) {
    // Follows nested causes until a ServiceError turns up; a chain without one gives nothing, and
    // the caller goes on by status.
    if (e.cause()) return refusal(e.cause());
  } catch (...) {
  }
  return std::nullopt;
}
}  // namespace

ErrorMessage twitterErrorMessage(const std::exception_ptr& error, const QDateTime& now) {
  const ErrorMessage unexpected{QStringLiteral("an unexpected error occurred")};
  if (!error) return unexpected;
  // Comes before the status check, so the service's words win over the status of an HttpException
  // that wraps them.
  if (auto refused = refusal(error)) return *refused;
  try {
    std::rethrow_exception(error);
  } catch (const ResponseError& e) {
    return forResponse(e.response(), now);
  } catch (const platform::http::HttpException& e) {
    // Status 0 counts as no answer and falls through to the timeout and connection checks.
    if (e.response() && e.response()->statusCode != 0) return forResponse(*e.response(), now);
    if (e.isTimeout()) return {QStringLiteral("request timed out\n") + kTryLater};
    if (e.kind() == platform::http::HttpErrorKind::connectionError)
      return {QStringLiteral("unable to connect to the twitter servers\n") + kTryLater};
    return unexpected;
  } catch (const TimeoutError&) {
    return {QStringLiteral("request timed out\n") + kTryLater};
  } catch (...) {
    return unexpected;
  }
}

void twitterErrorHandler(const platform::state::Ref& ref, std::exception_ptr error,
                         const QString& stackTrace) {
  platform::Logger::get(QStringLiteral("error handler"))
      .info(QStringLiteral("handling twitter error"), error, stackTrace);
  const auto message = twitterErrorMessage(error, ref.clock().now());
  const auto service = ref.read(messageServiceProvider);
  if (message.signInAgain) {
    auto signIn = ref.read(signInAgainProvider);
    service.showSnackbar(
        SnackBar{message.text, SnackBarAction{QStringLiteral("sign in"), std::move(signIn)}});
    return;
  }
  if (!message.rateLimitInfo) {
    service.showText(message.text);
    return;
  }
  // The lambda holds its own copy of the service because the press comes after this function has
  // returned.
  service.showSnackbar(SnackBar{message.text, SnackBarAction{QStringLiteral("info"), [service] {
                                                               service.showDialogRaw(
                                                                   buildRateLimitReachedDialog);
                                                             }}});
}

QWidget* buildRateLimitReachedDialog(std::function<void(QVariant)> close) {
  return buildTextDialog(
      QStringLiteral("rate limit reached"),
      QStringLiteral(
          "Due to limitations from Twitter, velko runs into rate limits (e.g. when liking a "
          "Tweet).\n\nUnfortunately you'll have to wait a bit and try again later."),
      {{QStringLiteral("ok"), QVariant()}}, close);
}

}  // namespace plovix
