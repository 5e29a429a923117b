#pragma once
// What the "sign in" action does once the service has refused the session
// (401 or 403 on an authenticated call). The composition root supplies the
// sign-out path that leads to the sign-in page; without it the press is
// only logged.

#include "platform/state/providers.h"

#include <functional>

namespace plovix {

using SignInAgain = std::function<void()>;

extern const platform::state::Provider<SignInAgain> signInAgainProvider;

}  // namespace plovix
