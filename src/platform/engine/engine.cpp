#include "platform/engine/engine.h"

#include <QDir>
#include <QLibrary>

#include <vector>

namespace platform {

Engine::Engine(QString modulePath, QString entryName)
    : path_(std::move(modulePath)), entryName_(std::move(entryName)) {}

// The module stays loaded until the process ends: its static objects may be
// referenced by Qt until the very last moment of exit.
Engine::~Engine() = default;

void Engine::load() {
  if (entry_) return;
  library_ = std::make_unique<QLibrary>(path_);
  if (!library_->load())
    throw EngineError(QStringLiteral("cannot load the app module %1: %2")
                          .arg(QDir::toNativeSeparators(path_), library_->errorString())
                          .toStdString());
  auto symbol = library_->resolve(entryName_.toLatin1().constData());
  if (!symbol)
    throw EngineError(QStringLiteral("the app module %1 has no entry %2")
                          .arg(QDir::toNativeSeparators(path_), entryName_)
                          .toStdString());
  entry_ = reinterpret_cast<ModuleEntry>(symbol);
}

int Engine::run(const QStringList& arguments) {
  load();
  // The entry gets a C argument vector that lives for the whole run.
  std::vector<QByteArray> bytes;
  bytes.reserve(static_cast<size_t>(arguments.size()));
  for (const QString& a : arguments) bytes.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  return entry_(static_cast<int>(bytes.size()), argv.data());
}

QString Engine::modulePathIn(const QString& programDir) {
  return QDir(programDir).filePath(QStringLiteral(PLOVIX_DATA_FOLDER "/" PLOVIX_MODULE_FILE));
}

}  // namespace platform
