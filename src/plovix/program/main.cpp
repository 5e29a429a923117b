// The desktop program: loads the app module beside it and runs it.
#include "platform/engine/engine.h"
#include "platform/memory/return_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>

namespace {
QString programDir(const char* argv0) {
  std::error_code ec;
  // The link names the running binary itself, so the folder is right even when the program was
  // started through PATH or a symlink.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return QFileInfo(QString::fromStdString(self.string())).absolutePath();
  // Without a readable link, a relative argv[0] is resolved against the working directory: a bare
  // "plovix" gives that directory, wherever the binary lies.
  return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}
}  // namespace

int main(int argc, char** argv) {
  platform::keepFewHeaps();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  platform::Engine engine(platform::Engine::modulePathIn(programDir(argv[0])));
  try {
    return engine.run(arguments);
  } catch (const platform::EngineError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
