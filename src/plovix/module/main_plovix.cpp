// The app module's entry function, which the engine resolves by name.
#include "platform/memory/relocation_pages.h"
#include "plovix/program/run_module.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int main_plovix(int argc, char** argv) {
  // The module is loaded and bound: its relocation tables are read no more.
  platform::returnRelocationPages();
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return plovix::runModule(arguments);
}
