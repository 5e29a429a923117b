#pragma once
// Loads the app module (a shared library) and runs its entry function with
// the program's arguments. The desktop program and the Windows runner start
// the module the same way.

#include "platform/engine/plovix_engine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class QLibrary;

namespace platform {

// The entry every app module exports (see plovix_engine.h, shared with the
// Windows runner).
using ModuleEntry = PlovixModuleEntry;
inline constexpr const char* kModuleEntryName = PLOVIX_MODULE_ENTRY_NAME;

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Engine {
 public:
  explicit Engine(QString modulePath, QString entryName = QString::fromLatin1(kModuleEntryName));
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads the module and resolves its entry; EngineError when either fails.
  void load();
  bool loaded() const { return entry_ != nullptr; }
  // Loads when needed and hands `arguments` to the entry.
  int run(const QStringList& arguments);

  const QString& modulePath() const { return path_; }

  // "data/app.so" inside the program's folder.
  static QString modulePathIn(const QString& programDir);

 private:
  QString path_;
  QString entryName_;
  std::unique_ptr<QLibrary> library_;
  ModuleEntry entry_ = nullptr;
};

}  // namespace platform
