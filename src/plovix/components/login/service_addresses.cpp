/*
 * Lays the stored settings over the defaults of a fresh ServiceAddresses, one key for each
 * address, so a single one can be changed alone; without a store the defaults stand.
 */
#include "plovix/components/login/service_addresses.h"

#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

ServiceAddresses ServiceAddresses::load(const platform::PreferenceStore* store) {
  ServiceAddresses a;
  if (!store) return a;
  auto read = [store](const char* key, QString& into) { prefs::overrideText(*store, key, into); };
  read("serviceWebOrigin", a.webOrigin);
  read("serviceSignInPath", a.signInPath);
  read("troubleshootingUrl", a.troubleshootingUrl);
  read("serviceUploadOrigin", a.uploadOrigin);
  read("serviceVideoOrigin", a.videoOrigin);
  read("serviceShortLinkOrigin", a.shortLinkOrigin);
  return a;
}

}  // namespace plovix
