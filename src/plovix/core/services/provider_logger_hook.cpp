/*
 * Builds a new observer list on each call, holding one provider logger that writes to a named
 * logger.
 */
#include "plovix/core/services/provider_logger_hook.h"

#include "platform/logging/logger.h"
#include "platform/state/provider_logger.h"

namespace plovix {

std::vector<std::shared_ptr<platform::state::ProviderObserver>> appProviderObservers() {
  return {std::make_shared<platform::state::ProviderLogger>(
      platform::Logger::get(QStringLiteral("ProviderLogger")))};
}

}  // namespace plovix
