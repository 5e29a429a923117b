// A stand-in app module: records the arguments its entry is given.
#include "stub_engine_control.h"

#include <string>

extern "C" __declspec(dllexport) int main_plovix(int argc, char** argv) {
  plovix_stub_record(("module_entry argc=" + std::to_string(argc) +
                      " terminated=" + (argv[argc] == nullptr ? "1" : "0"))
                         .c_str());
  for (int i = 0; i < argc; ++i) plovix_stub_record((std::string("module_arg ") + argv[i]).c_str());
  return 0;
}
