// What the stores have to tell the user reaches the screen: held until the
// root view exists, then shown together, each failure streak once.
#include "plovix/core/preferences/storage_notices.h"

#include "../services/navigator_fake.h"
#include "plovix/core/services/message_service.h"
#include "prefs_fixture.h"

#include <QDir>
#include <QFile>

namespace {

using plovix_test::PrefsFixture;
using StorageNotices = PrefsFixture;

TEST_F(StorageNotices, NoticesWaitForTheRootViewAndAreShownOnce) {
  {
    QFile damaged(dir.filePath("prefs.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"theme\": ");
  }
  store = std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  make();
  plovix::connectStorageNotices(*container, {"told before the container"});

  auto navigator = std::make_shared<plovix_test::FakeNavigator>();
  container->read(plovix::rootNavigatorContextProvider.notifier())->setState(navigator);
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  const QString text = navigator->snackBars[0].text;
  EXPECT_TRUE(
      text.startsWith("told before the container\nThe settings file was damaged. It is "
                      "kept as \"prefs.json.damaged-"))
      << text.toStdString();

  // A folder where the file should go: told at the first failure, not at
  // each. The snack bar still on screen is not replaced by it but joined.
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(QDir(dir.path()).mkdir("prefs.json"));
  store->setBool("compact", true);
  store->setBool("compact", false);
  const QString cannotSave =
      "Settings cannot be saved: the settings file cannot be written. Changes last until Plovix "
      "closes.";
  ASSERT_EQ(navigator->snackBars.size(), 2u);
  EXPECT_EQ(navigator->snackBars[1].text, text + "\n" + cannotSave);

  // Once those are gone from the screen, a new notice stands alone.
  clock.advance(std::chrono::seconds(5));
  container->read(plovix::storageNoticesProvider)->tell("later");
  ASSERT_EQ(navigator->snackBars.size(), 3u);
  EXPECT_EQ(navigator->snackBars[2].text, "later");
}

}  // namespace
