#pragma once
// What an error of the secret-service library means to the credential store.

namespace platform {

enum class KeyringFailure {
  noService,  // there is no keyring: fall back to memory
  refused,    // the keyring said no (a dismissed unlock prompt)
  failed,     // the keyring is there and failed (a D-Bus error)
};

// `code`: the library's error code; `serviceOnTheBus`: whether a secret
// service runs or can be started on the session bus. The library reports a
// keyring that is not there at all with the same code as one that failed.
KeyringFailure classifyKeyringError(int code, bool serviceOnTheBus);

}  // namespace platform
