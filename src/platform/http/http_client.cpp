#include "platform/http/http_client.h"

#include "platform/async/lifetime.h"
#include "platform/http/web_url.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <coroutine>
#include <optional>

namespace platform::http {

// Requests on the way hold the core (their replies are children of its
// manager); the client's copies hold one handle to it. When the last copy
// goes, or the clock, the core's requests stop touching the clock and their
// callers' callbacks and end as cancelled.
struct HttpClient::Core {
  HttpOptions options;
  std::vector<std::shared_ptr<Interceptor>> interceptors;
  Clock* clock = nullptr;
  Lifetime::Ticket clockAlive;
  QNetworkAccessManager manager;
  Lifetime lifetime;

  bool usable() const { return !lifetime.ended() && clockAlive.alive(); }

  void close() {
    lifetime.end();
    // On the next turn: the callers' frames must not resume inside the
    // destructor of whoever dropped the client.
    for (QNetworkReply* reply : manager.findChildren<QNetworkReply*>()) {
      QMetaObject::invokeMethod(
          reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    }
  }
};

struct HttpClient::Handle {
  explicit Handle(std::shared_ptr<Core> c) : core(std::move(c)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { core->close(); }
  std::shared_ptr<Core> core;
};

namespace {

bool defaultValidate(int status) { return status >= 200 && status <= 299; }

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool carriesCredentials(const Headers& headers) {
  return headers.contains("cookie") || headers.contains("authorization") ||
         headers.contains("x-csrf-token");
}

// Resumes the coroutine when the reply finishes. Holds a plain pointer: the
// caller keeps the reply alive, and g++ 12 may destroy a co_await operand's
// members twice.
struct ReplyFinished {
  QNetworkReply* reply;
  bool await_ready() const { return reply->isFinished(); }
  void await_suspend(std::coroutine_handle<> handle) {
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [handle] { handle.resume(); },
        Qt::SingleShotConnection);
  }
  void await_resume() const {}
};

// Owns one reply for the frame that sent it. When the frame goes away
// before the reply ends, the reply is cut off from the frame's variables
// (its handlers, timers and cancel callback) and aborted.
class ReplyOwner {
 public:
  ReplyOwner(QNetworkReply* reply, std::shared_ptr<CancelToken> cancelToken)
      : reply_(reply), cancelToken_(std::move(cancelToken)) {}
  ReplyOwner(const ReplyOwner&) = delete;
  ReplyOwner& operator=(const ReplyOwner&) = delete;
  ~ReplyOwner() {
    release();
    if (!reply_->isFinished()) reply_->abort();
    reply_->deleteLater();
  }

  Lifetime::Ticket ticket() const { return lifetime_.ticket(); }
  TimerHandle connectTimer;
  TimerHandle receiveTimer;
  TimerHandle deadlineTimer;
  void onCancel(std::function<void()> callback) {
    if (cancelToken_) cancelId_ = cancelToken_->onCancel(std::move(callback));
  }
  // Nothing of the frame is reached from the reply any more.
  void release() {
    lifetime_.end();
    connectTimer.cancel();
    receiveTimer.cancel();
    deadlineTimer.cancel();
    if (cancelToken_ && cancelId_ >= 0) cancelToken_->removeCallback(cancelId_);
    cancelId_ = -1;
    QObject::disconnect(reply_, nullptr, nullptr, nullptr);
  }

 private:
  QNetworkReply* reply_;
  std::shared_ptr<CancelToken> cancelToken_;
  int cancelId_ = -1;
  Lifetime lifetime_;
};

enum class Abort { none, connectTimeout, receiveTimeout, deadline, tooLarge, cancel, sink };

struct Hop {
  Response response;
  std::optional<Response> head;  // of an answer streamed to the body sink
  Abort abort = Abort::none;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString errorText;
};

Headers collectHeaders(QNetworkReply* reply) {
  Headers headers;
  for (const auto& [name, value] : reply->rawHeaderPairs()) {
    // Qt joins repeated Set-Cookie lines with line breaks.
    if (Headers::sameName(name, "set-cookie")) {
      for (const QByteArray& line : value.split('\n')) headers.add(name, line);
    } else {
      headers.add(name, value);
    }
  }
  return headers;
}

Response headOf(QNetworkReply* reply, const QUrl& url) {
  Response head;
  head.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  head.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  head.headers = collectHeaders(reply);
  head.realUrl = url;
  return head;
}

// A transfer broken off below HTTP (the peer closed early, the line
// dropped, a garbled chunk): what came is not the whole answer.
bool cutOff(QNetworkReply::NetworkError error) {
  if (error == QNetworkReply::ProxyAuthenticationRequiredError) return false;  // a 407 answer
  return error != QNetworkReply::NoError &&
         (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure);
}

// takesBody: for a request with a body sink, whether an answer of this
// status and these headers is the one whose body goes to the sink.
QCoro::Task<Hop> sendOnce(std::shared_ptr<HttpClient::Core> core, const Request& request,
                          QByteArray method, QUrl url, QByteArray body, bool withBody,
                          const std::function<bool(int, const Headers&)>& takesBody) {
  QNetworkRequest qrequest(url);
  qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
  qrequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  qrequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  Headers headers = core->options.headers;
  headers.merge(request.headers);
  if (withBody && !request.body.isEmpty() && !headers.contains("content-type")) {
    headers.set("content-type", request.body.contentType());
  }
  for (const auto& [name, value] : headers.entries()) qrequest.setRawHeader(name, value);

  QNetworkReply* reply = withBody && !request.body.isEmpty()
                             ? core->manager.sendCustomRequest(qrequest, method, body)
                             : core->manager.sendCustomRequest(qrequest, method);
  ReplyOwner owner(reply, request.cancelToken);

  Hop hop;
  Clock& clock = *core->clock;
  const Duration connectTimeout = request.connectTimeout.value_or(core->options.connectTimeout);
  const Duration receiveTimeout = request.receiveTimeout.value_or(core->options.receiveTimeout);
  const Duration totalTimeout = request.totalTimeout.value_or(core->options.totalTimeout);
  const qint64 maxBytes = request.maxResponseBytes.value_or(core->options.maxResponseBytes);
  const bool uploading = withBody && !request.body.isEmpty();
  // Handlers run only while this frame waits. Once the client or its clock
  // is gone (the caller's callbacks may be gone with them) they touch
  // nothing: the request ends as cancelled on the next turn.
  const Lifetime::Ticket frame = owner.ticket();
  auto abortWith = [&hop, reply](Abort why) {
    if (reply->isFinished() || hop.abort != Abort::none) return;
    hop.abort = why;
    reply->abort();
  };
  auto live = [frame, core, reply, &abortWith] {
    if (core->usable()) return true;
    QMetaObject::invokeMethod(reply, guarded(frame, [&abortWith] { abortWith(Abort::cancel); }),
                              Qt::QueuedConnection);
    return false;
  };
  auto armReceive = [&] {
    owner.receiveTimer.cancel();
    if (receiveTimeout > Duration(0)) {
      owner.receiveTimer = clock.singleShot(
          receiveTimeout, guarded(frame, [&abortWith] { abortWith(Abort::receiveTimeout); }));
    }
  };
  // The answer's deadline: a body still on its way up is bounded by the
  // idle time-out alone, however slow the line, as long as it moves.
  bool deadlineArmed = false;
  auto armDeadline = [&] {
    if (deadlineArmed) return;
    deadlineArmed = true;
    if (totalTimeout > Duration(0)) {
      owner.deadlineTimer = clock.singleShot(
          totalTimeout, guarded(frame, [&abortWith] { abortWith(Abort::deadline); }));
    }
  };
  if (!uploading) armDeadline();
  if (connectTimeout > Duration(0)) {
    owner.connectTimer = clock.singleShot(
        connectTimeout, guarded(frame, [&abortWith] { abortWith(Abort::connectTimeout); }));
  }
  bool connected = false;
  auto onConnected = [&] {
    if (connected) return;
    connected = true;
    owner.connectTimer.cancel();
    armReceive();
  };
  QObject::connect(reply, &QNetworkReply::requestSent, reply, [&, live] {
    if (live()) onConnected();
  });
  // An answer over the cap is dropped as soon as its length is known or
  // reached, before Qt buffers the rest of it.
  auto overCap = [maxBytes](qint64 bytes) { return maxBytes > 0 && bytes > maxBytes; };
  // The body sink, once the status is known: whether this answer's body
  // goes there, the sink opened for it, and each piece poured in as it
  // arrives. Both answer what to abort with.
  BodySink* sink = takesBody ? request.bodySink.get() : nullptr;
  bool headSeen = false;
  bool streaming = false;
  qint64 streamed = 0;
  auto startBody = [&]() -> Abort {
    if (!sink || headSeen) return Abort::none;
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return Abort::none;
    headSeen = true;
    Response head = headOf(reply, url);
    if (!takesBody(head.statusCode, head.headers)) return Abort::none;
    streaming = true;
    hop.head = head;
    return sink->open(head) ? Abort::none : Abort::sink;
  };
  auto pour = [&]() -> Abort {
    if (!streaming) return Abort::none;
    const QByteArray piece = reply->readAll();
    if (piece.isEmpty()) return Abort::none;
    streamed += piece.size();
    if (overCap(streamed)) return Abort::tooLarge;
    return sink->write(piece) ? Abort::none : Abort::sink;
  };
  // A streamed request's refused answer (an error page) is held in memory:
  // it is kept small, whatever the cap of the sink's body.
  constexpr qint64 kRefusedBodyCap = 64 * 1024;
  auto overHeldCap = [&](qint64 bytes) {
    if (sink && headSeen && !streaming) return bytes > kRefusedBodyCap;
    return overCap(bytes);
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, live] {
    if (!live()) return;
    onConnected();
    armDeadline();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && overCap(length.toLongLong())) {
      abortWith(Abort::tooLarge);
      return;
    }
    if (const Abort why = startBody(); why != Abort::none) {
      abortWith(why);
      return;
    }
    if (length.isValid() && overHeldCap(length.toLongLong())) abortWith(Abort::tooLarge);
  });
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                   [&, live](qint64 done, qint64 total) {
                     if (!live()) return;
                     onConnected();
                     armReceive();
                     if (total > 0 && done >= total) armDeadline();
                     if (request.onSendProgress) request.onSendProgress(done, total);
                   });
  // Every arrival re-arms the idle timer (progress signals are throttled,
  // arrivals are not); a buffered answer is read only at its end, so what
  // is buffered is all that came.
  QObject::connect(reply, &QIODevice::readyRead, reply, [&, live] {
    if (!live()) return;
    onConnected();
    armDeadline();
    if (sink) {
      Abort why = startBody();
      if (why == Abort::none) why = pour();
      if (why != Abort::none) {
        abortWith(why);
        return;
      }
    }
    if (overHeldCap(reply->bytesAvailable())) {
      abortWith(Abort::tooLarge);
      return;
    }
    armReceive();
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [&, live](qint64 done, qint64 total) {
                     if (!live()) return;
                     onConnected();
                     armDeadline();
                     armReceive();
                     if (request.onReceiveProgress) request.onReceiveProgress(done, total);
                   });
  owner.onCancel(guarded(frame, [&abortWith] { abortWith(Abort::cancel); }));

  co_await ReplyFinished{reply};
  owner.release();

  if (!core->usable()) {
    hop.abort = Abort::cancel;
    co_return hop;
  }
  hop.error = reply->error();
  hop.errorText = reply->errorString();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A head without its whole body is no answer.
  if (!status.isValid() || hop.abort != Abort::none || cutOff(hop.error)) co_return hop;
  if (sink) {
    Abort why = startBody();
    if (why == Abort::none) why = pour();
    if (why != Abort::none) {
      hop.abort = why;
      co_return hop;
    }
  }
  if (overHeldCap(reply->bytesAvailable())) {
    hop.abort = Abort::tooLarge;
    co_return hop;
  }
  hop.response = headOf(reply, url);
  if (!streaming) hop.response.body = reply->readAll();
  co_return hop;
}

HttpException failure(const Hop& hop, const Request& request) {
  switch (hop.abort) {
    case Abort::connectTimeout:
      return HttpException(HttpErrorKind::connectionTimeout,
                           QStringLiteral("no connection in time"), request);
    case Abort::receiveTimeout:
      return HttpException(HttpErrorKind::receiveTimeout, QStringLiteral("no answer in time"),
                           request);
    case Abort::deadline:
      return HttpException(HttpErrorKind::receiveTimeout,
                           QStringLiteral("the answer took too long"), request);
    case Abort::tooLarge:
      return HttpException(HttpErrorKind::tooLarge, QStringLiteral("the answer is too large"),
                           request);
    case Abort::cancel:
      return HttpException(HttpErrorKind::cancel, QStringLiteral("the request was cancelled"),
                           request);
    case Abort::sink:
      return HttpException(HttpErrorKind::unknown, request.bodySink->errorString(), request,
                           hop.head);
    case Abort::none:
      break;
  }
  return HttpException(HttpErrorKind::connectionError, hop.errorText, request);
}

QCoro::Task<Response> transport(std::shared_ptr<HttpClient::Core> core, Request request) {
  if (request.cancelToken && request.cancelToken->isCancelled()) {
    throw HttpException(HttpErrorKind::cancel, QStringLiteral("the request was cancelled"),
                        request);
  }
  QUrl url = request.url();
  if (!isWebUrl(url)) {
    throw HttpException(HttpErrorKind::unknown,
                        QStringLiteral("only http and https addresses are requested"), request);
  }
  const bool follow = request.followRedirects.value_or(core->options.followRedirects);
  const int maxRedirects = request.maxRedirects.value_or(core->options.maxRedirects);
  Headers effective = core->options.headers;
  effective.merge(request.headers);
  // A line break in a value would start a header of its own. The value is
  // not named: it may be a cookie.
  for (const auto& [name, value] : effective.entries()) {
    if (!isSafeHeaderValue(name) || name.isEmpty() || !isSafeHeaderValue(value)) {
      throw HttpException(HttpErrorKind::unknown,
                          QStringLiteral("a header holds a line break or control character"),
                          request);
    }
  }
  const bool credentials = carriesCredentials(effective);
  const bool downgrades = core->options.followDowngrades;
  const auto& validate = request.validateStatus         ? request.validateStatus
                         : core->options.validateStatus ? core->options.validateStatus
                                                        : std::function<bool(int)>(defaultValidate);
  // Where an answer leads, when it is a redirect to follow. Credentials
  // never travel to another origin; a redirect not followed goes to the
  // status check instead.
  auto redirectTarget = [&](int status, const Headers& headers) -> std::optional<QUrl> {
    const auto location = headers.value("location");
    if (!follow || status < 300 || status > 399 || status == 304 || !location) return {};
    const QUrl target = url.resolved(QUrl::fromEncoded(*location));
    if (!isWebUrl(target) || (credentials && !sameOrigin(url, target))) return {};
    if (!downgrades && url.scheme() == QLatin1String("https") &&
        target.scheme() != QLatin1String("https"))
      return {};
    return target;
  };
  std::function<bool(int, const Headers&)> takesBody;
  if (request.bodySink) {
    takesBody = [&](int status, const Headers& headers) {
      return !redirectTarget(status, headers) && validate(status);
    };
  }

  QByteArray method = request.method.toUpper();
  bool withBody = true;
  std::vector<RedirectRecord> redirects;
  Response response;
  for (;;) {
    if (!core->usable()) {
      throw HttpException(HttpErrorKind::cancel, QStringLiteral("the request was cancelled"),
                          request);
    }
    auto pending = sendOnce(core, request, method, url, request.body.data(), withBody, takesBody);
    Hop hop = co_await pending;
    if (hop.response.statusCode == 0) throw failure(hop, request);
    response = std::move(hop.response);
    const int status = response.statusCode;
    const std::optional<QUrl> next = redirectTarget(status, response.headers);
    if (!next) break;
    const QUrl target = *next;
    if (static_cast<int>(redirects.size()) >= maxRedirects) {
      response.request = request;
      response.redirects = std::move(redirects);
      throw HttpException(HttpErrorKind::unknown, QStringLiteral("too many redirects"), request,
                          response);
    }
    redirects.push_back({status, method, target, response.headers});
    if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
      method = "GET";
      withBody = false;
    }
    url = target;
  }
  response.request = request;
  response.redirects = std::move(redirects);
  if (!validate(response.statusCode)) {
    throw HttpException(
        HttpErrorKind::badResponse,
        QStringLiteral("status %1 %2").arg(response.statusCode).arg(response.statusMessage),
        request, response);
  }
  co_return response;
}

QCoro::Task<Response> runChain(
    std::shared_ptr<HttpClient::Core> core,
    std::shared_ptr<const std::vector<std::shared_ptr<Interceptor>>> chain, size_t index,
    Request request) {
  if (index == chain->size()) {
    auto pending = transport(core, std::move(request));
    co_return co_await pending;
  }
  Next next = [core, chain, index](Request r) {
    return runChain(core, chain, index + 1, std::move(r));
  };
  auto pending = (*chain)[index]->intercept(std::move(request), std::move(next));
  co_return co_await pending;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options, Clock* clock)
    : handle_(std::make_shared<Handle>(std::make_shared<Core>())), core_(handle_->core.get()) {
  core_->options = std::move(options);
  core_->clock = clock ? clock : &Clock::system();
  core_->clockAlive = core_->clock->ticket();
  // Our own redirect and cookie handling; no cache and no stored credentials.
  core_->manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpOptions& HttpClient::options() { return core_->options; }
std::vector<std::shared_ptr<Interceptor>>& HttpClient::interceptors() {
  return core_->interceptors;
}
Clock& HttpClient::clock() const { return *core_->clock; }

QCoro::Task<Response> HttpClient::send(Request request) const {
  request.baseUrl = core_->options.baseUrl;
  // The chain as it is now; later changes affect later requests only.
  auto chain =
      std::make_shared<const std::vector<std::shared_ptr<Interceptor>>>(core_->interceptors);
  return runChain(handle_->core, std::move(chain), 0, std::move(request));
}

QCoro::Task<Response> HttpClient::get(QString path, QueryParameters query, Headers headers) const {
  Request request;
  request.method = "GET";
  request.path = std::move(path);
  request.query = std::move(query);
  request.headers = std::move(headers);
  return send(std::move(request));
}

QCoro::Task<Response> HttpClient::post(QString path, RequestBody body, QueryParameters query,
                                       Headers headers) const {
  Request request;
  request.method = "POST";
  request.path = std::move(path);
  request.body = std::move(body);
  request.query = std::move(query);
  request.headers = std::move(headers);
  return send(std::move(request));
}

}  // namespace platform::http
