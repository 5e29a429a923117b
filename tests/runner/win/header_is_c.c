/* The engine interface stays plain C. */
#include "platform/engine/plovix_engine.h"

int plovix_header_is_c(void) {
  PlovixEngineProperties properties = {0};
  PlovixModuleEntry entry = 0;
  return properties.entrypoint_argc + (entry == 0);
}
