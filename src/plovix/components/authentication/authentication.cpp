/*
 * Confirms, restores and ends a session over one provider-held API client built from the stored
 * login record. Restoring and signing in meet in onLoginWith, which drops the old client, has
 * initializeUser read the home page with a new one, and sets the authenticated state once a user
 * is found. Sign-out drops the same client, starts clearing the record, sets the unauthenticated
 * state and then waits for the cookie stores. The record must be stored before a sign-in starts,
 * because the client takes its cookie from there. Questions to the user run inside initializeUser,
 * so a sign-in can stay pending as long as a dialog is open.
 */
#include "plovix/components/authentication/authentication.h"

#include "ketrion/util/operation_table.h"
#include "platform/http/http_exception.h"
#include "platform/logging/handle_error.h"
#include "platform/logging/logger.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/core/services/message_service.h"
#include "plovix/core/services/text_dialog.h"

namespace plovix {

using platform::state::Ref;

namespace {

const platform::Logger& logger() { return platform::Logger::get(QStringLiteral("Authentication")); }

void setState(const Ref& ref, AuthenticationState state) {
  ref.read(authenticationStateProvider.notifier())->setState(std::move(state));
}

// An error's type and text; the errors met here never carry a cookie.
QString errorText(const std::exception_ptr& error) {
  // An exception_ptr can be looked into only by rethrowing it, so each helper that sorts errors
  // here throws and catches once.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return platform::runtimeTypeName(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// Read, not watched: clearing the record at sign-out must not build a client
// without a session. Sign-in and sign-out drop the client instead.
QCoro::Task<ketrion::KetrionClient> buildClient(Ref ref) {
  const AuthPreferences auth = ref.read(authPreferencesProvider);
  // Settings are watched, so a change to them rebuilds the client, unlike a change to the login
  // record.
  const ServiceSettings settings = ref.watch(serviceSettingsProvider);
  ketrion::Ketrion factory(settings);
  factory.language = "en";
  factory.userAgent = ketrion::Ketrion::kDefaultUserAgent;
  factory.clock = &ref.clock();
  // The factory lives in this coroutine's frame, so it is still there while the build is awaited;
  // returning the task directly would destroy it first.
  auto build = factory.getClient2(auth.cookie.toStdString(), ketrion::operationTableAsset());
  co_return co_await build;
}

}  // namespace

const platform::state::Provider<std::shared_ptr<WebViewCookieStore>> webViewCookieStoreProvider(
    [](const Ref&) { return std::shared_ptr<WebViewCookieStore>(); });

// The value is a constant; what matters is that dropSession drops this provider, which resets
// whatever watches it.
const platform::state::Provider<bool> sessionScopeProvider([](const Ref&) { return true; });

// An empty function by default, which is why initializeUser tests it before the call.
const platform::state::Provider<SessionClientBuilt> sessionClientBuiltProvider([](const Ref&) {
  return SessionClientBuilt();
});

const platform::state::FutureProvider<ketrion::KetrionClient> twitterApiV3ProviderSync(
    [](Ref ref) { return buildClient(std::move(ref)); }, {QStringLiteral("twitterApiV3Provider")});

// Coroutines take the reference by value: they outlive the service
// object they were started from.
namespace {

// No answer came at all (as opposed to one that could not be read).
bool isConnectionFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::http::HttpException& e) {
    using K = platform::http::HttpErrorKind;
    // A timeout counts as no answer too, so the user is asked to check the connection.
    return e.kind() == K::connectionError || e.isTimeout();
  } catch (...) {
    return false;
  }
}

// The service answered and turned the cookie down: the home page refused
// (401, 403).
bool isRefusal(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::http::HttpException& e) {
    // The kind is checked first: a status code means something only when a response arrived. A 403
    // is a refusal, a 500 is not.
    return e.kind() == platform::http::HttpErrorKind::badResponse &&
           (e.statusCode() == 401 || e.statusCode() == 403);
  } catch (...) {
    return false;
  }
}

// Each pass of the loop is one attempt: get the client, read the home page, and return the user or
// ask whether to try again. Nothing is dropped between passes, so a retry asks the provider for
// its current client. The result is empty when the user declines or when something outside the
// home-page read throws.
QCoro::Task<std::optional<UserData>> initializeUser(Ref ref_) {
  for (;;) {
    std::exception_ptr failure;
    try {
      auto reading = ref_.readFuture(twitterApiV3ProviderSync);
      const ketrion::KetrionClient client = co_await reading;
      // Called on every pass, so a retry tells the listener again; an exception from it ends the
      // sign-in without a question.
      if (const auto built = ref_.read(sessionClientBuiltProvider)) built(client);
      std::shared_ptr<const ketrion::InitialStateApiUtilsResponse> home;
      std::exception_ptr readError;
      try {
        auto page = client.getInitialStateApi().getHome();
        home = co_await page;
      } catch (...) {
        // The read has its own handler so that its failure leads to the dialog instead of the
        // outer catch. The error is kept in a variable because C++ forbids co_await inside a
        // handler, and the question below must be awaited.
        readError = std::current_exception();
      }
      if (readError) platform::logErrorHandler(readError);
      const bool unreachable = readError && isConnectionFailure(readError);
      // Both parts are needed: the session gives the user's id, the user record the rest.
      if (home && home->user() && home->session()) {
        // A user's name: never at the default level.
        logger().fine(QString::fromStdString(home->user()->screenName().value_or(std::string())));
        logger().fine(QString::fromStdString(home->session()->userId()));
        co_return UserData::fromV3ByUserLegacy(QString::fromStdString(home->session()->userId()),
                                               *home->user());
      }
      // A home page read whole that names no signed-in user: the cookie
      // signs nobody in.
      const bool refused = readError ? isRefusal(readError) : static_cast<bool>(home);
      // The connection case is tested first. A timeout asks to check the connection, a 401 or a
      // page without a user asks to check the cookie, and a 500 or a page that could not be parsed
      // gets the unread-answer text.
      DialogBuilder dialog = unreachable ? DialogBuilder(RetryAuthenticationDialog)
                             : refused   ? DialogBuilder(buildRefusedSignInDialog)
                                         : DialogBuilder(buildUnreadUserDialog);
      auto asking = ref_.read(messageServiceProvider).showDialog<bool>(std::move(dialog));
      const std::optional<bool> retry = co_await asking;
      // Closing the dialog without an answer counts like "logout": only a plain true starts
      // another pass.
      if (retry != true) co_return std::nullopt;
      continue;
    } catch (...) {
      // Reached when the client cannot be built or the dialog cannot be shown; the caller sees no
      // user, not an exception.
      failure = std::current_exception();
    }
    logger().info(errorText(failure));
    co_return std::nullopt;
  }
}

// Drops the service client with everything that used it (timelines, tweet
// states, user pages, searches): nothing of one session reaches the next.
void dropSession(const Ref& ref) {
  ref.drop(twitterApiV3ProviderSync);
  ref.drop(sessionScopeProvider);
}

// Shared by onLogin and restoreSession. The state changes only after a user is confirmed; on
// failure it stays as it was, and the caller learns of it from the empty result.
QCoro::Task<std::optional<UserData>> onLoginWith(Ref ref_) {
  logger().fine(QStringLiteral("on login"));
  // The client of the record just stored, whoever was signed in before.
  dropSession(ref_);
  auto initializing = initializeUser(ref_);
  auto user = co_await initializing;
  if (!user) {
    logger().info(QStringLiteral("authenticated user not initialized"));
    co_return std::nullopt;
  }
  logger().info(QStringLiteral("authenticated user successfully initialized"));
  setState(ref_, AuthenticationState::authenticated(*user));
  co_return user;
}

QCoro::Task<void> restoreSessionWith(Ref ref_) {
  // When this is set, the record must be loaded before it is read below, or the validity check
  // would see the values from before the load.
  if (ref_.read(authPreferencesReadAtRestoreProvider)) {
    auto record = ref_.read(authPreferencesProvider.notifier());
    auto loading = record->load();
    co_await loading;
  }
  const AuthPreferences auth = ref_.read(authPreferencesProvider);
  if (auth.isValid()) {
    logger().fine(QStringLiteral("session restored"));
    auto login = onLoginWith(ref_);
    co_await login;
  } else {
    logger().fine(QStringLiteral("no previous session exists"));
  }
}

// Ends the session in this run first and reports trouble with the stores afterwards. By the time
// SessionNotRemoved is thrown, the client is dropped and the state is already unauthenticated.
QCoro::Task<void> onLogoutWith(Ref ref_) {
  logger().fine(QStringLiteral("on logout"));
  dropSession(ref_);
  auto auth = ref_.read(authPreferencesProvider.notifier());
  // Started here so the record is cleared before the state changes.
  auto removing = auth->clearAuthAndRemoveCookie();
  setState(ref_, AuthenticationState::unauthenticated());
  std::exception_ptr failure;
  if (auto cookies = ref_.read(webViewCookieStoreProvider)) {
    // A failure here is only logged, so that the removal started above is still awaited and its
    // result reported.
    try {
      auto clearing = cookies->deleteAllCookies();
      co_await clearing;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) logger().info(errorText(failure));
  std::exception_ptr notRemoved;
  try {
    // Awaited last, so a slow credential store delays neither the state change nor the clearing of
    // the web view.
    co_await removing;
  } catch (...) {
    notRemoved = std::current_exception();
  }
  if (!notRemoved) co_return;
  // The type only: a store's message might quote what it held.
  QString type = QStringLiteral("unknown error");
  try {
    std::rethrow_exception(notRemoved);
  } catch (const std::exception& e) {
    type = platform::runtimeTypeName(e);
  } catch (...) {
  }
  logger().warning(QStringLiteral("the session cookie could not be removed (%1)").arg(type));
  ref_.read(messageServiceProvider).showText(QString::fromLatin1(kSessionNotRemovedMessage));
  // Thrown after the message is shown, so a caller need not tell the user again.
  throw SessionNotRemoved();
}

}  // namespace

QCoro::Task<void> Authentication::restoreSession() const { return restoreSessionWith(ref_); }

// The argument is ignored: the caller must have stored the new record already, or the sign-in runs
// with the previous one.
QCoro::Task<std::optional<UserData>> Authentication::onLogin(AuthPreferences) const {
  return onLoginWith(ref_);
}

QCoro::Task<void> Authentication::onLogout() const { return onLogoutWith(ref_); }

const platform::state::Provider<Authentication> authenticationProvider(
    [](const Ref& ref) { return Authentication(ref); }, {QStringLiteral("AuthenticationProvider")});

namespace {
// Shared by the three questions, which differ only in their text; the answers must stay alike
// because initializeUser handles them in one place.
QWidget* retryDialog(const QString& content, std::function<void(QVariant)> close) {
  return buildTextDialog(
      QStringLiteral("login"), content,
      {{QStringLiteral("logout"), QVariant()}, {QStringLiteral("retry"), QVariant(true), true}},
      close);
}
}  // namespace

QWidget* RetryAuthenticationDialog(std::function<void(QVariant)> close) {
  return retryDialog(
      QStringLiteral("unable to initialize user\n\nplease check your connection and try again"),
      std::move(close));
}

QWidget* buildRefusedSignInDialog(std::function<void(QVariant)> close) {
  return retryDialog(QStringLiteral("unable to initialize user\n\nthe service refused the sign-in, "
                                    "please check the cookie and try again"),
                     std::move(close));
}

QWidget* buildUnreadUserDialog(std::function<void(QVariant)> close) {
  return retryDialog(QStringLiteral("unable to initialize user\n\nthe service's answer could not "
                                    "be read, please try again"),
                     std::move(close));
}

}  // namespace plovix
