// The engine: loads a module, resolves its entry and hands it the arguments.
#include "platform/engine/engine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Engine;
using platform::EngineError;

// The module's entry gets the bare arguments, with no program name in front, and its return value
// comes back as the result of run().
TEST(Engine, RunsTheModuleEntryWithTheArguments) {
  Engine engine(QStringLiteral(PLOVIX_FAKE_MODULE));
  EXPECT_EQ(engine.run({QStringLiteral("a"), QStringLiteral("b c")}), 7);
  EXPECT_EQ(engine.run({}), 3);
}

TEST(Engine, MissingModuleOrEntryIsAnError) {
  QTemporaryDir dir;
  Engine missing(Engine::modulePathIn(dir.path()));
  EXPECT_TRUE(missing.modulePath().endsWith(QStringLiteral("/data/app.so")));
  EXPECT_THROW(missing.load(), EngineError);
  Engine noEntry(QStringLiteral(PLOVIX_FAKE_MODULE), QStringLiteral("no_such_entry"));
  // Construction succeeds with a wrong entry name; load() throws. The exception is caught here
  // because its text must name the entry.
  try {
    noEntry.load();
    FAIL() << "loaded without an entry";
  } catch (const EngineError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("no_such_entry")));
  }
}
