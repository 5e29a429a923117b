#pragma once
// Translation of a tweet's text through the public web translator (the
// default) or a DeepLX-compatible service; the user's choice lives in
// "translate_type".

#include "platform/http/http_client.h"
#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/api/translate/data/translation.h"

#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace plovix {

struct TranslateServicePreferences {
  QString translateType;
  bool operator==(const TranslateServicePreferences&) const = default;
  QString toString() const;
};

// Scheme and host of each service; settings, tests point them at 127.0.0.1.
struct TranslateHosts {
  QString webTranslator = QStringLiteral("https://translate.googleapis.com");
  QString deeplx = QStringLiteral("https://api.deeplx.org");
};

// An answer of a shape the reader does not know.
class TranslateFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one-shot requests, each failing with TimeoutError after 10 s on the
// client's clock and with ResponseError outside 200 to 299.
QCoro::Task<Translation> GoogleTranslate(platform::http::HttpClient client, QString origin,
                                         QString to, QString text);
QCoro::Task<Translation> DeeplXTranslate(platform::http::HttpClient client, QString origin,
                                         QString to, QString text);

// The answers' readers.
Translation gooleTransformResponse(const QByteArray& body);
Translation deeplxTransformResponse(const QByteArray& body, const QString& original,
                                    const QString& code);

class TranslateServiceNotifier
    : public platform::state::StateNotifier<TranslateServicePreferences> {
 public:
  TranslateServiceNotifier(platform::Preferences prefs, platform::http::HttpClient client,
                           TranslateHosts hosts);

  QCoro::Task<Translation> translate(QString text, QString to) const;
  void setTranslateType(const QString& type);

 private:
  platform::Preferences prefs_;
  platform::http::HttpClient client_;
  TranslateHosts hosts_;
};

extern const platform::state::Provider<TranslateHosts> translateHostsProvider;
extern const platform::state::StateNotifierProvider<TranslateServiceNotifier>
    translateServiceProvider;

}  // namespace plovix
