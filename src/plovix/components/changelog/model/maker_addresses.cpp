/*
 * Lays the stored address settings over the built-in defaults and provides the result to the rest
 * of the program.
 */
#include "plovix/components/changelog/model/maker_addresses.h"

#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

MakerAddresses MakerAddresses::load(const platform::PreferenceStore* store) {
  MakerAddresses a;
  // Without a store the defaults stand as they are.
  if (!store) return a;
  auto read = [store](const char* key, QString& into) { prefs::overrideText(*store, key, into); };
  read("appInfoOrigin", a.appInfoOrigin);
  read("communityEnglishUrl", a.communityEnglishUrl);
  read("communityChineseUrl", a.communityChineseUrl);
  // The stored key differs from the member's name here; renaming it would lose existing settings.
  read("makerWebsiteUrl", a.websiteUrl);
  read("androidStoreUrl", a.androidStoreUrl);
  read("appleStoreUrl", a.appleStoreUrl);
  read("privacyPolicyUrl", a.privacyPolicyUrl);
  read("termsOfUseUrl", a.termsOfUseUrl);
  return a;
}

const platform::state::Provider<MakerAddresses> makerAddressesProvider(
    [](const platform::state::Ref& ref) {
      // Watched, so a replaced preference store gives new addresses.
      return MakerAddresses::load(ref.watch(sharedPreferencesProvider).get());
    });

}  // namespace plovix
