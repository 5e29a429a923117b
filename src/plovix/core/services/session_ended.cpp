/*
 * Gives the sign-in action a default that only logs a warning, so the provider yields a callable
 * function even where nothing overrides it.
 */
#include "plovix/core/services/session_ended.h"

#include "platform/logging/logger.h"

namespace plovix {

const platform::state::Provider<SignInAgain> signInAgainProvider(
    [](const platform::state::Ref&) -> SignInAgain {
      return [] {
        platform::Logger::get(QStringLiteral("SignInAgain"))
            .warning(QStringLiteral("no sign-in path is installed"));
      };
    },
    {QStringLiteral("SignInAgainProvider")});

}  // namespace plovix
