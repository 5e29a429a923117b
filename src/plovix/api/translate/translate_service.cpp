/*
 * Sends a text to one of two translation services and turns the JSON answer into a Translation.
 * The notifier picks the service from its state; the chosen coroutine builds the request,
 * sendChecked sends it and checks the status, and the matching reader takes the answer apart.
 * Failures leave as exceptions: TimeoutError, ResponseError for a status outside the range,
 * TranslateFormatError for a body of another shape, and other HTTP exceptions unchanged.
 */
#include "plovix/api/translate/translate_service.h"

#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "ketrion_generated/runtime/json_writer.h"
#include "platform/http/http_exception.h"
#include "plovix/api/translate/translate_languages.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "plovix/core/services/request_errors.h"
#include "plovix/global.h"

namespace plovix {

namespace kg = ketrion_generated;
using platform::http::HttpClient;
using platform::http::Request;
using platform::http::Response;
using platform::state::Ref;

namespace {

constexpr platform::Duration kTimeout{10000};

// Sends the request under the client's time-outs, 10 s each on its clock
// (connecting, waiting, the whole answer); only 200 to 299 pass, the
// answer itself is the error otherwise.
QCoro::Task<Response> sendChecked(HttpClient client, Request request) {
  request.connectTimeout = kTimeout;
  request.receiveTimeout = kTimeout;
  request.totalTimeout = kTimeout;
  // Accepts every status, so that the range check at the end decides and its ResponseError can
  // carry the whole answer.
  request.validateStatus = [](int) { return true; };
  // Held outside the try block, so the status check runs after it and only the sending is covered
  // by the catch.
  std::optional<Response> response;
  try {
    auto pending = client.send(std::move(request));
    response.emplace(co_await pending);
  } catch (const platform::http::HttpException& e) {
    if (e.isTimeout()) throw TimeoutError();
    throw;
  }
  // 204 passes, for example, while 304 throws although nothing went wrong in transport.
  if (response->statusCode < 200 || response->statusCode > 299) throw ResponseError(*response);
  co_return std::move(*response);
}

// Turns the parser's exceptions into TranslateFormatError, so a body that is no JSON and one of
// the wrong shape reach the caller as the same type. The view borrows the body's bytes and does
// not copy them for the parse.
kg::JsonValue parseBody(const QByteArray& body) {
  try {
    return kg::parseJson(std::string_view(body.constData(), static_cast<size_t>(body.size())));
  } catch (const std::exception& e) {
    throw TranslateFormatError(std::string("unreadable translation answer: ") + e.what());
  }
}

// Bounds- and kind-checked access for parts the answer must have. The result refers into `array`,
// so the parsed root has to stay alive while it is used.
const kg::JsonValue& element(const kg::JsonValue& array, size_t index) {
  if (array.kind() != kg::JsonValue::Kind::Array || array.items().size() <= index)
    throw TranslateFormatError("unexpected translation answer");
  return array.items()[index];
}

// A present, non-empty text piece.
std::optional<QString> piece(const kg::JsonValue& entry, size_t index) {
  // Unlike element(), a wrong kind or a short entry gives nothing here and does not throw, because
  // a sentence entry may lack one of its texts.
  if (entry.kind() != kg::JsonValue::Kind::Array || entry.items().size() <= index)
    return std::nullopt;
  const auto& v = entry.items()[index];
  if (v.kind() != kg::JsonValue::Kind::String || v.asString().empty()) return std::nullopt;
  return QString::fromStdString(v.asString());
}

}  // namespace

QString TranslateServicePreferences::toString() const {
  return QStringLiteral("TranslateServicePreferences(translateType: %1)").arg(translateType);
}

// Reads the answer by position: item 0 lists the sentences, each with the translation at 0 and the
// source at 1, and the last item holds the detected language at [0][0]. For example
// [[["Hallo","Hello"]],null,[["en"]]] gives the original "Hello", the translation "Hallo" with the
// credit line, and the code "en".
Translation gooleTransformResponse(const QByteArray& body) {
  const auto json = parseBody(body);
  const auto& sentences = element(json, 0);
  if (sentences.kind() != kg::JsonValue::Kind::Array)
    throw TranslateFormatError("unexpected translation answer");
  QString original, translated;
  for (const auto& entry : sentences.items()) {
    if (entry.kind() != kg::JsonValue::Kind::Array)
      throw TranslateFormatError("unexpected translation answer");
    // Each half is appended on its own, so an entry with only one of the two texts still adds that
    // one.
    if (auto source = piece(entry, 1)) original += *source;
    if (auto target = piece(entry, 0)) translated += *target;
  }
  // The subtraction cannot wrap: element(json, 0) above has already thrown unless the root is an
  // array with at least one item.
  const auto& last = element(json, json.items().size() - 1);
  const auto& detected = element(element(last, 0), 0);
  if (detected.kind() != kg::JsonValue::Kind::String)
    throw TranslateFormatError("unexpected translation answer");
  const QString code = QString::fromStdString(detected.asString());
  // The credit line becomes part of the translated text. The language name is absent when the
  // detected code is not in the table.
  return Translation({original, translated + QStringLiteral("\n\n- Translate by Google"), code,
                      translateLanguageName(code)});
}

// The original text is not read from the answer, so the caller passes it in; the source language
// is reported as "auto", since no detected code is read either.
Translation deeplxTransformResponse(const QByteArray& body, const QString& original,
                                    const QString& code) {
  const auto json = parseBody(body);
  // Only an object is searched; another root kind leaves the pointer null and ends in the same
  // error as a missing "data".
  const auto* data = json.kind() == kg::JsonValue::Kind::Object ? json.find("data") : nullptr;
  if (!data || data->kind() != kg::JsonValue::Kind::String)
    throw TranslateFormatError("the translation answer has no text");
  return Translation(
      {original,
       QString::fromStdString(data->asString()) + QStringLiteral("\n\n- Translate by Deepl "),
       QStringLiteral("auto"), code});
}

// The parameters are taken by value because they then live in the coroutine frame; references to a
// caller's temporaries could dangle once co_await suspends.
QCoro::Task<Translation> GoogleTranslate(HttpClient client, QString origin, QString to,
                                         QString text) {
  Request request;
  request.method = "GET";
  request.path = origin + QStringLiteral("/translate_a/single");
  request.query = {{"client", "gtx"}, {"sl", "auto"},  {"tl", to},     {"dt", "t"},
                   {"q", text},       {"ie", "UTF-8"}, {"oe", "UTF-8"}};
  auto pending = sendChecked(client, std::move(request));
  const Response response = co_await pending;
  co_return gooleTransformResponse(response.body);
}

QCoro::Task<Translation> DeeplXTranslate(HttpClient client, QString origin, QString to,
                                         QString text) {
  // Every Chinese code is cut to "zh", so "zh-CN" and "zh-TW" ask for the same thing; any other
  // code goes out unchanged.
  const QString code = to.toLower().startsWith(QLatin1String("zh")) ? QStringLiteral("zh") : to;
  kg::JsonWriter json;
  json.beginObject();
  json.key("text");
  json.value(text.toStdString());
  json.key("source_lang");
  json.value("auto");
  json.key("target_lang");
  json.value(code.toStdString());
  json.endObject();
  Request request;
  request.method = "POST";
  request.path = origin + QStringLiteral("/translate");
  // The body is JSON text, though it is labelled as plain text.
  request.body = platform::http::RequestBody::bytes(QByteArray::fromStdString(json.take()),
                                                    "text/plain; charset=utf-8");
  auto pending = sendChecked(client, std::move(request));
  const Response response = co_await pending;
  // `text` is needed again here as the original, so it must not be moved into the request above.
  co_return deeplxTransformResponse(response.body, text, code);
}

// The base is initialised before the members, so the stored type is read from `prefs` before it is
// moved into prefs_. With nothing stored the state starts as "google".
TranslateServiceNotifier::TranslateServiceNotifier(platform::Preferences prefs, HttpClient client,
                                                   TranslateHosts hosts)
    : StateNotifier({prefs::readString(prefs, "translate_type", QStringLiteral("google"))}),
      prefs_(std::move(prefs)),
      client_(std::move(client)),
      hosts_(std::move(hosts)) {}

// Exactly "deepl" selects DeepLX; any other value, even an unknown one, goes to the web
// translator. The state is read at the call, so a later change of type does not redirect a request
// already made.
QCoro::Task<Translation> TranslateServiceNotifier::translate(QString text, QString to) const {
  if (state().translateType == QLatin1String("deepl"))
    return DeeplXTranslate(client_, hosts_.deeplx, std::move(to), std::move(text));
  return GoogleTranslate(client_, hosts_.webTranslator, std::move(to), std::move(text));
}

// Stores the choice under the key the constructor reads, then replaces the state that the next
// translate() looks at. The string is not checked.
void TranslateServiceNotifier::setTranslateType(const QString& type) {
  prefs_.setString("translate_type", type);
  setState({type});
}

// Gives the default hosts; the service provider below reads them through this one and hands them
// to the notifier's constructor.
const platform::state::Provider<TranslateHosts> translateHostsProvider([](const Ref&) {
  return TranslateHosts();
});

const platform::state::StateNotifierProvider<TranslateServiceNotifier> translateServiceProvider(
    [](const Ref& ref) {
      return std::make_shared<TranslateServiceNotifier>(ref.watch(*preferencesProvider(QString())),
                                                        *ref.watch(simpleHttpClientProvider),
                                                        ref.watch(translateHostsProvider));
    },
    {QStringLiteral("TranslateServiceProvider")});

}  // namespace plovix
