#include "plovix/components/login/service_addresses.h"

#include "platform/prefs/preference_store.h"

namespace plovix {

ServiceAddresses ServiceAddresses::load(const platform::PreferenceStore* store) {
  ServiceAddresses a;
  if (!store) return a;
  auto read = [store](const char* key, QString& into) {
    try {
      if (auto v = store->getString(QString::fromLatin1(key)); v && !v->isEmpty()) into = *v;
    } catch (const platform::PreferenceTypeError&) {
      // A mistyped setting keeps the default.
    }
  };
  read("serviceWebOrigin", a.webOrigin);
  read("serviceSignInPath", a.signInPath);
  read("troubleshootingUrl", a.troubleshootingUrl);
  read("serviceUploadOrigin", a.uploadOrigin);
  read("serviceVideoOrigin", a.videoOrigin);
  read("serviceShortLinkOrigin", a.shortLinkOrigin);
  return a;
}

}  // namespace plovix
