// A stand-in plugin library: its registration records which registrar it got.
// Built once per plugin, with its library and function names.
#include "stub_engine_control.h"

#include <string>

extern "C" __declspec(dllexport) void STUB_PLUGIN_FUNCTION(PlovixRegistrarRef registrar) {
  const std::string line = std::string("plugin " STUB_PLUGIN_LIBRARY " registrar=") +
                           plovix_stub_registrar_name(registrar);
  plovix_stub_record(line.c_str());
}
