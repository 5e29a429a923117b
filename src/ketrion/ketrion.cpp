/*
 * Builds a signed-in client in steps. A cookie string is split into its session values, the web
 * root is visited for anonymous cookies, the session cookies replace their namesakes in that jar,
 * and the jar goes as an interceptor into a newly configured client. A failed root visit is logged
 * and replaced by an empty jar, except for a cancellation, which ends the build. The coroutines
 * take the settings by value, so the factory object may be gone while they run; the clock is a
 * plain pointer and must outlive them.
 */
#include "ketrion/ketrion.h"

#include "ketrion/auth/cookies.h"
#include "ketrion/auth/interceptors.h"
#include "platform/http/request_logger.h"
#include "platform/logging/logger.h"

namespace ketrion {

namespace http = platform::http;

// Filled during static initialisation, so static initialisers in other source files must not rely
// on it.
const std::vector<std::string> Ketrion::charset = {"0", "1", "2", "3", "4", "5", "6", "7",
                                                   "8", "9", "a", "b", "c", "d", "e", "f"};

KetrionClient::KetrionClient(std::shared_ptr<gen::KetrionGenerated> root,
                             std::shared_ptr<const OperationTable> placeholder,
                             ServiceSettings service)
    : root_(std::move(root)), placeholder_(std::move(placeholder)), service_(std::move(service)) {}

// Makes a new group on each call. The group keeps a plain pointer to the serializers, so they have
// to outlive the object returned here.
api::MediaApiUtils KetrionClient::getMediaApi() const {
  return {gen::PostApiExtends(root_->httpClient(), root_->serializers(), service_.webOrigin),
          service_.uploadOrigin};
}

api::InitialStateApi KetrionClient::getInitialStateApi() const {
  return {root_->httpClient(),
          QUrl(service_.webOrigin + QStringLiteral("/")).resolved(QUrl(QStringLiteral("home")))};
}

// The slash is added here, so webOrigin is expected without one at its end.
QUrl Ketrion::base() const { return QUrl(service.webOrigin + QStringLiteral("/")); }
QUrl Ketrion::home() const { return base().resolved(QUrl(QStringLiteral("home"))); }

namespace {

QNetworkCookie domainCookie(const std::string& name, const std::string& value, const QUrl& base) {
  QNetworkCookie cookie(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  // The leading dot makes this a domain cookie, valid for the host and its subdomains: for the
  // host "example.com" it also matches "api.example.com".
  cookie.setDomain(QStringLiteral(".") + base.host());
  return cookie;
}

const platform::Logger& logger() { return platform::Logger::get(QStringLiteral("Ketrion")); }

void printError(std::exception_ptr error) { logger().info(platform::describeError(error)); }

// Makes two requests with one jar and a client of its own, so none of these options reach the
// client built later. A failure of either request leaves through the task; only the search of the
// page for cookies is allowed to fail quietly.
QCoro::Task<std::shared_ptr<http::CookieJar>> visitRoot(Ketrion settings) {
  auto jar = std::make_shared<http::CookieJar>();
  http::HttpOptions options;
  options.connectTimeout = std::chrono::seconds(30);
  options.receiveTimeout = std::chrono::seconds(30);
  options.totalTimeout = settings.requestDeadline;
  options.maxResponseBytes = settings.maxAnswerBytes;
  http::HttpClient httpClient(options, settings.clock);
  // The same jar serves both visits, so cookies set by the first answer are there for the second
  // request.
  httpClient.interceptors().push_back(std::make_shared<http::CookieManager>(jar));
  const QUrl base = settings.base();

  http::Request first;
  first.path = base.toString();
  first.headers.set("User-Agent", QByteArray::fromStdString(settings.userAgent));
  first.followRedirects = false;
  // Redirects are not followed, so one arrives as the answer itself and must not count as an
  // error: 302 is accepted, 404 fails. The answer is dropped, as only its cookies matter.
  first.validateStatus = [](int status) { return status <= 399; };
  auto firstVisit = httpClient.send(first);
  co_await firstVisit;

  // Has to happen between the visits, so that the second request already carries a "ct0" and its
  // page is answered on that basis.
  jar->saveFromResponse(base, {domainCookie("ct0", randomCt0(), base)});

  http::Request second;
  second.path = base.toString();
  second.headers.set("User-Agent", QByteArray::fromStdString(settings.userAgent));
  auto secondVisit = httpClient.send(second);
  http::Response page = co_await secondVisit;

  // The names of the cookies the jar would send to the root by now, "ct0" among them, for the
  // script search below.
  std::vector<std::string> known;
  for (auto& cookie : jar->loadForRequest(base)) known.push_back(cookie.name().toStdString());
  // Cookies written by the page's scripts are an extra. If the search throws, the jar is returned
  // with what the two visits left in it. Nothing found is saved until the loop is through, so a
  // failure midway adds none of them.
  try {
    if (gen::bodyOf(page).kind == gen::Body::Kind::Json)
      throw TypeError("the root page is not text");
    QList<QNetworkCookie> found;
    for (auto& [name, value] : inlineScriptCookies(page.body.toStdString(), known))
      found.append(
          QNetworkCookie(QByteArray::fromStdString(name), QByteArray::fromStdString(value)));
    jar->saveFromResponse(base, found);
  } catch (...) {
    logger().info(QStringLiteral("getCookie by html  error !!!!!!!!!!!!!!!!!!!!!!!!"));
    printError(std::current_exception());
  }
  co_return jar;
}

QCoro::Task<KetrionClient> buildClient(Ketrion settings, std::string placeholderText,
                                       std::vector<std::shared_ptr<http::Interceptor>> extra) {
  auto root = std::make_shared<gen::KetrionGenerated>(
      settings.service.webOrigin + QStringLiteral("/i/api"), settings.clock);
  auto& chain = root->httpClient().interceptors();
  // Order matters in this list: the given interceptors come after those already present, then
  // HeaderAuth, then the logger. The cookie manager passed in by fromCookies therefore stands
  // before HeaderAuth.
  chain.insert(chain.end(), extra.begin(), extra.end());
  chain.push_back(std::make_shared<HeaderAuth>());
  http::RequestLoggerOptions logging;
  logging.print = [](const QString& line) {
    platform::Logger::get(QStringLiteral("RequestLogger")).fine(line);
  };
  chain.push_back(std::make_shared<http::RequestLogger>(logging));
  root->httpClient().options().connectTimeout = std::chrono::seconds(20);
  root->httpClient().options().receiveTimeout = std::chrono::seconds(20);
  root->httpClient().options().totalTimeout = settings.requestDeadline;
  root->httpClient().options().maxResponseBytes = settings.maxAnswerBytes;
  root->setApiKey("UserAgent", settings.userAgent);
  root->setBearerAuth("BearerAuth", settings.service.bearerToken);
  root->setApiKey("ClientLanguage", settings.language);
  root->setApiKey("ActiveUser", "yes");
  auto pending = settings.getPlaceholder(std::move(placeholderText));
  // Awaited before the client exists: if the table cannot be made, the whole build fails and no
  // client without operations is handed out.
  auto table = std::make_shared<const OperationTable>(co_await pending);
  co_return KetrionClient(root, table, settings.service);
}

QCoro::Task<KetrionClient> fromCookies(Ketrion settings, std::string placeholderText,
                                       std::string authToken, std::string ct0) {
  std::shared_ptr<http::CookieJar> jar;
  try {
    auto visit = settings.getCookieJar();
    jar = co_await visit;
  } catch (const http::HttpException& e) {
    // A cancelled visit (its clock gone with whoever asked) ends the build:
    // nothing of it may run on.
    if (e.kind() == http::HttpErrorKind::cancel) throw;
    printError(std::current_exception());
  } catch (...) {
    printError(std::current_exception());
  }
  // Null here means the visit failed and was logged. The session cookies alone are then enough to
  // go on.
  if (!jar) jar = std::make_shared<http::CookieJar>();
  const QUrl base = settings.base();
  // The session's cookies win over any the root visit left under these names.
  for (auto& cookie : jar->all())
    if (cookie.name() == "ct0" || cookie.name() == "auth_token") jar->deleteCookie(cookie);
  jar->saveFromResponse(
      base, {domainCookie("ct0", ct0, base), domainCookie("auth_token", authToken, base)});
  auto build = settings.getKetrionClient(std::move(placeholderText),
                                         {std::make_shared<http::CookieManager>(jar)});
  co_return co_await build;
}

QCoro::Task<KetrionClient> fromCookieString(Ketrion settings, std::string cookies,
                                            std::string placeholderText) {
  // Runs inside the coroutine, so a cookie string that cannot be read fails the task and not the
  // call.
  auto session = sessionCookies(cookies);
  auto build =
      settings.getClientFromCookies(std::move(placeholderText), session.authToken, session.ct0);
  co_return co_await build;
}

}  // namespace

QCoro::Task<KetrionClient> Ketrion::getClient2(std::string cookies,
                                               std::string placeholderText) const {
  return fromCookieString(*this, std::move(cookies), std::move(placeholderText));
}

// The placeholder text comes first here but last in getClient2. All the arguments are strings, so
// a mix-up compiles without complaint.
QCoro::Task<KetrionClient> Ketrion::getClientFromCookies(std::string placeholderText,
                                                         std::string authToken,
                                                         std::string ct0) const {
  return fromCookies(*this, std::move(placeholderText), std::move(authToken), std::move(ct0));
}

// Makes no root visit and no jar. A caller coming here directly must supply its cookies through
// the interceptors.
QCoro::Task<KetrionClient> Ketrion::getKetrionClient(
    std::string placeholderText,
    std::vector<std::shared_ptr<http::Interceptor>> interceptors) const {
  return buildClient(*this, std::move(placeholderText), std::move(interceptors));
}

QCoro::Task<OperationTable> Ketrion::getPlaceholder(std::string text) const {
  // The qualified name is needed, since inside the class the plain one finds this member and not
  // the free function. As a coroutine, it delivers a parse failure through the task.
  co_return ketrion::getPlaceholder(text);
}

QCoro::Task<std::shared_ptr<http::CookieJar>> Ketrion::getCookieJar() const {
  return visitRoot(*this);
}

}  // namespace ketrion
