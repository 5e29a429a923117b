/*
 * Checks the update offer from the version comparison up to the running program. The first tests
 * call the decision and address functions with hand-made records and a fixed target, so the
 * Windows and the Linux branch both run on any system. The fixture tests send scripted server
 * answers through the notifier into a temporary database. The program tests start the whole
 * application, wait for the record to arrive and then look at the dialog and the about page. Those
 * that set the application version change it for the whole process, so it goes in before the start
 * and is cleared at the end.
 */
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/async/run_task.h"
#include "platform/http/http_client.h"
#include "platform/prefs/preferences.h"
#include "platform/state/container.h"
#include "plovix/components/about/widgets/about_page.h"
#include "plovix/components/changelog/model/maker_addresses.h"
#include "plovix/components/changelog/model/version_number.h"
#include "plovix/components/changelog/provider/current_changelog_provider.h"
#include "plovix/components/changelog/widgets/changelog_dialog.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/db/app_records.h"
#include "plovix/db/local_database.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "startup/app_under_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plovix;
using plovix_test::FakeServer;
using plovix_test::ScriptedReply;

namespace {

// Leaves the Linux version, the force flags and the notes unset, so a test that depends on one of
// them sets it on the returned record.
ChangelogData record(const char* version, std::optional<QString> windowsVersion,
                     std::optional<QString> url = std::nullopt) {
  ChangelogData d;
  d.version = QString::fromLatin1(version);
  d.windowsVersion = std::move(windowsVersion);
  d.windowsUrl = std::move(url);
  return d;
}

// Both targets name the same release page, so a difference between their results comes from the
// flag alone.
const UpdateTarget kWindows{true, QStringLiteral("https://plovix.example/releases")};
const UpdateTarget kLinux{false, QStringLiteral("https://plovix.example/releases")};

// The record's own version is "9" in each row, newer than all the installed ones. A check that
// read it in place of the Windows version would show the dialog for 1.3.7 against 1.3.6 and fail
// here.
TEST(UpdateCheck, VersionsAreComparedNumberByNumber) {
  struct Case {
    const char* installed;
    std::optional<QString> available;
    bool show;
  };
  // The first differing number decides: for 1.3.6 against 1.4 that is 3 against 4 in second place,
  // and the 6 no longer matters. A missing number at the end adds nothing, so 1.4.0 is not newer
  // than 1.4.
  const Case cases[] = {
      {"1.3.6", "1.3.7", true},                                    // newer
      {"1.3.7", "1.3.7", false},                                   // same
      {"1.3.7", "1.3.6", false},                                   // older
      {"1.9.9", "1.10.0", true},                                   // not "199" against "1100"
      {"1.10.0", "1.9.9", false},                                  // nor the other way round
      {"1.3.6", "1.4", true},                                      // not "136" against "14"
      {"1.4.0", "1.3.10", false},                                  // not "140" against "1310"
      {"1.4", "1.4.0", false},    {"1.3.6", std::nullopt, false},  // no version: never newer
      {"1.3.6", "1.x", false},    {"", "0.0.1", true},  // an unknown installed version counts as 0
  };
  for (const Case& c : cases) {
    DeviceInfo device;
    device.version = QString::fromLatin1(c.installed);
    // Both versions are printed on failure because the rows carry no name.
    EXPECT_EQ(shouldShowChangelogDialog(device, record("9", c.available), kWindows).show, c.show)
        << c.installed << " vs " << c.available.value_or("<none>").toStdString();
  }
  ChangelogData forced = record("9", "2.0.0");
  // The flag on the record is what turns the offer into a forced one for a Windows target; the
  // next test sets the same flag and expects no force for Linux.
  forced.windowsForceUpgrade = true;
  EXPECT_TRUE(shouldShowChangelogDialog({}, forced, kWindows).forced);
  // The result is exactly 1 when the first argument is newer: 10 beats 9 in second place.
  EXPECT_EQ(compareVersions("1.10.0", "1.9.9"), 1);
  // Blank text gives no numbers at all rather than a zero. It is the check above that counts an
  // unknown installed version as 0.
  EXPECT_FALSE(versionNumbers(" "));
}

// Off Windows the Windows release is not this system's: the record's Linux
// release counts (its version when it names none), the update opens the
// release page, and nothing is forced, whatever the record says.
TEST(UpdateCheck, OffWindowsTheLinuxReleaseCountsAndNothingIsForced) {
  struct Case {
    const char* name;
    std::optional<QString> linuxVersion;
    const char* version;
    bool show;
  };
  // With 1.3.6 installed, the first two rows have the two versions pull in opposite directions:
  // 1.3.7 for Linux wins over a record version of 1.3.6, and 1.3.6 for Linux wins over 1.4.0.
  const Case cases[] = {
      {"a newer Linux release", "1.3.7", "1.3.6", true},
      {"the Linux release runs, Windows moved on", "1.3.6", "1.4.0", false},
      {"no Linux release named: the record's version", std::nullopt, "1.3.7", true},
      {"no Linux release named, the same version", std::nullopt, "1.3.6", false},
  };
  DeviceInfo device;
  device.version = QStringLiteral("1.3.6");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Windows version 9.9.9 is newer in each row, so if it leaked into the Linux decision the
    // two rows that expect no dialog would fail.
    ChangelogData data = record(c.version, "9.9.9", "https://plovix.example/setup.exe");
    data.linuxVersion = c.linuxVersion;
    // Both force flags are set, so an unforced offer shows that neither of them counts off
    // Windows.
    data.windowsForceUpgrade = true;
    data.linuxForceUpgrade = true;
    const ChangelogOffer offer = shouldShowChangelogDialog(device, data, kLinux);
    EXPECT_EQ(offer.show, c.show);
    EXPECT_FALSE(offer.forced);
    // The record does carry an installer address, and it is passed over for the target's release
    // page.
    EXPECT_EQ(updateAddress(data, kLinux), "https://plovix.example/releases");
    // The counter-check: the same record and device are forced for Windows, so the unforced result
    // above is due to the target and not to a flag that failed to arrive.
    EXPECT_TRUE(shouldShowChangelogDialog(device, data, kWindows).forced);
  }
  // Only an https release page is offered.
  for (const char* page : {"http://plovix.example/releases", "", "javascript:alert(1)"})
    EXPECT_FALSE(updateAddress(record("1", "2", "https://plovix.example/setup.exe"),
                               UpdateTarget{false, QString::fromLatin1(page)}))
        << page;
}

// An address that is refused comes back as no value, which is what makes the dialog leave out its
// update button.
TEST(UpdateCheck, OnlyHttpsDownloadAddressesAreOffered) {
  const std::pair<std::optional<QString>, bool> cases[] = {
      {"https://plovix.example/download", true},
      {"http://plovix.example/download", false},
      {"file:///tmp/setup.exe", false},
      {"javascript:alert(1)", false},
      {"", false},
      {std::nullopt, false},
  };
  for (const auto& [url, offered] : cases)
    EXPECT_EQ(updateAddress(record("1", "2", url), kWindows).has_value(), offered)
        << url.value_or("<none>").toStdString();
}

// The dialog shows what the record has for this system and no button that
// cannot work; off Windows it is never forced and opens the release page.
TEST(UpdateCheck, TheDialogOffersWhatTheRecordAllows) {
  // cancel tells whether a cancel button is expected. opens is the address a click on update must
  // hand over; without a value, no update button may exist.
  struct Case {
    const UpdateTarget* target;
    bool forced;
    std::optional<QString> url;
    bool cancel;
    std::optional<QString> opens;
  };
  // Cancel goes away only when the update is forced and there is an address to open. The fourth
  // row is forced without an address, so cancel stays; otherwise the dialog would have no button
  // left.
  const Case cases[] = {
      {&kWindows, false, "https://plovix.example/setup.exe", true,
       "https://plovix.example/setup.exe"},
      {&kWindows, true, "https://plovix.example/setup.exe", false,
       "https://plovix.example/setup.exe"},
      {&kWindows, false, "http://plovix.example/setup.exe", true, std::nullopt},
      {&kWindows, true, std::nullopt, true, std::nullopt},  // forced, but nothing to update with
      {&kLinux, true, "https://plovix.example/setup.exe", true, "https://plovix.example/releases"},
      {&kLinux, false, std::nullopt, true, "https://plovix.example/releases"},
  };
  for (const Case& c : cases) {
    ChangelogData data = record("1.4.0", "1.4.0", c.url);
    data.updateDesc = QStringLiteral("<b>Faster</b> timelines");
    // Declared before the dialog because the callback holds a reference to it, and inside the loop
    // so that each row starts with an empty list.
    std::vector<QString> opened;
    ChangelogDialog dialog(
        data, c.forced, [](QVariant) {}, [&](const QString& url) { opened.push_back(url); },
        *c.target);
    EXPECT_EQ(dialog.cancelButton() != nullptr, c.cancel);
    // Stops the test on a mismatch, since the click below goes through this pointer.
    ASSERT_EQ(dialog.updateButton() != nullptr, c.opens.has_value());
    if (c.opens) {
      dialog.updateButton()->click();
      // Compares the whole list, so a click that opened the address twice would fail as well.
      EXPECT_EQ(opened, std::vector<QString>{*c.opens});
    }
  }
  // Only the notes of the two systems are set, without common ones. Each target gets its own text
  // between line breaks and nothing of the other's.
  ChangelogData partial;
  partial.windowsUpdateDesc = QStringLiteral("Windows only");
  partial.linuxUpdateDesc = QStringLiteral("Linux only");
  EXPECT_EQ(ChangelogWidget::text(partial, kWindows), "\nWindows only\n");
  EXPECT_EQ(ChangelogWidget::text(partial, kLinux), "\nLinux only\n");
}

// Members are destroyed in reverse order: the database is let go before the server and the
// directory that holds its files.
class AppInfoFetch : public ::testing::Test {
 protected:
  // Scripts the answer first, then runs the request to its end and returns the record, or no value
  // when the answer was refused. The notifier is new for each call, while the database is shared
  // by the calls of one test.
  std::optional<ChangelogData> fetch(ScriptedReply reply) {
    server.reply("/api/info", reply);
    auto notifier = std::make_shared<CurrentChangelogNotifier>(
        std::make_shared<platform::http::HttpClient>(), QString::fromStdString(server.baseUrl()),
        database);
    return platform::runTask(notifier->getAppVersion());
  }
  void SetUp() override { database = LocalDatabase::open(dir.path()); }
  QTemporaryDir dir;
  FakeServer server;
  std::shared_ptr<LocalDatabase> database;
};

TEST_F(AppInfoFetch, OnlyAnOkAnswerWithADataObjectCounts) {
  // The same good body goes out again with status 203 and 500 below, so there the status alone is
  // the reason for refusal.
  const std::string body = R"({"data":{"version":"1.4.0","windowsVersion":"1.4.0"}})";
  auto ok = fetch({200, {}, {}, body, "application/json"});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->windowsVersion, "1.4.0");
  EXPECT_EQ(server.requests().back().path, "/api/info");
  EXPECT_EQ(server.requests().back().method, "GET");
  // 203 is a success code and still does not count. The other bodies are valid JSON of the wrong
  // shape: a list at the top, a number for data, and a number where the version must be text.
  for (const ScriptedReply& bad :
       {ScriptedReply{203, {}, {}, body, "application/json"},
        ScriptedReply{500, {}, {}, body, "application/json"},
        ScriptedReply{200, {}, {}, "[1]", "application/json"},
        ScriptedReply{200, {}, {}, R"({"data":3})", "application/json"},
        ScriptedReply{200, {}, {}, R"({"data":{"version":1}})", "application/json"}})
    EXPECT_FALSE(fetch(bad)) << bad.status << " " << bad.body;
}

// As text "1.10.0" sorts before "1.9.0", so picking the newest by string order would return 1.9.0.
TEST_F(AppInfoFetch, TheNewestStoredRecordGoesByVersionNumber) {
  storeChangelog(*database, record("1.9.0", "1.9.0"));
  storeChangelog(*database, record("1.10.0", "1.10.0"));
  storeChangelog(*database, record("1.10.0", "1.10.0"));
  // Three stores leave two records: storing the same version again does not add another one.
  EXPECT_EQ(database->changelogs().count(), 2);
  EXPECT_EQ(newestStoredChangelog(*database)->version, "1.10.0");
}

// The whole check in the running program: the record is fetched and kept,
// the dialog is offered for a newer version, the build is recorded.
TEST(UpdateCheckInTheProgram, OffersTheUpdateAndRecordsTheBuild) {
  // The part before the plus is the version that is compared and shown; the number after it is the
  // build that is recorded at the end.
  QCoreApplication::setApplicationVersion(QStringLiteral("1.3.6+2024041801"));
  plovix_test::AppUnderTest t;
  // Returning no value leaves the request to the usual handling, so only the app-info path is
  // scripted.
  t.before = [](const plovix_test::RecordedRequest& r) -> std::optional<ScriptedReply> {
    if (r.path != "/api/info") return std::nullopt;
    return ScriptedReply{200,
                         {},
                         {},
                         R"({"data":{"version":"1.3.7","windowsVersion":"1.3.7",)"
                         R"("windowsUrl":"https://plovix.example/setup.exe",)"
                         R"("windowsForceUpgrade":true,"updateDesc":"Faster timelines"}})",
                         "application/json"};
  };
  // Off Windows the installer is of no use: the release page is offered,
  // and the update is not forced.
  const bool windows = UpdateTarget::running().windows;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  auto& c = t.container();
  // The app-info host is a setting; here the fake service.
  ASSERT_EQ(c.read(makerAddressesProvider).appInfoOrigin,
            QString::fromStdString(t.server_.baseUrl()));
  auto notifier = c.read(currentChangelogProvider.notifier());
  // The home page can be there before the answer is, so the test waits for the record before it
  // looks in the database.
  platform::waitUntil([&] { return c.read(currentChangelogProvider).has_value(); });
  EXPECT_EQ(newestStoredChangelog(*c.read(localDatabaseProvider))->version, "1.3.7");
  // The task ends while the dialog is still open, which is why the dialog can be looked up right
  // after it.
  platform::runTask(ChangelogDialogActions::maybeShow(c));
  t.settle();
  auto* dialog = t.app->window()->findChild<ChangelogDialog*>();
  ASSERT_NE(dialog, nullptr);
  // The record forces the update, which counts on Windows only, so cancel is missing there and
  // present elsewhere.
  EXPECT_EQ(dialog->cancelButton() != nullptr, !windows);
  ASSERT_NE(dialog->updateButton(), nullptr);
  t.app->window()->resize(800, 980);
  t.settle();
  // Saving a picture does not create missing directories.
  QDir().mkpath(PLOVIX_RENDER_DIR);
  EXPECT_TRUE(t.app->window()->grab().save(PLOVIX_RENDER_DIR "/changelog_dialog.png"));
  dialog->updateButton()->click();
  EXPECT_EQ(t.opened, std::vector<QString>{windows ? "https://plovix.example/setup.exe"
                                                   : c.read(makerAddressesProvider).websiteUrl});
  // The number behind the plus, kept as an integer.
  EXPECT_EQ(c.read(generalPreferencesProvider).lastShownVersion, 2024041801);
  // The forced dialog has no cancel button to close it with, so the Windows run ends here, after
  // clearing the version.
  if (windows) {
    QCoreApplication::setApplicationVersion(QString());
    return;
  }
  dialog->cancelButton()->click();
  t.settle();

  // The about page: the version tile opens the same notes; the other
  // platforms are there once a record is stored, collapsed.
  t.router().pushNamed(QStringLiteral("about"));
  t.settle();
  auto* about = qobject_cast<AboutPage*>(t.top());
  ASSERT_NE(about, nullptr);
  ASSERT_NE(about->otherPlatforms(), nullptr);
  EXPECT_TRUE(about->otherPlatforms()->collapsed());
  QStringList labels;
  // Buttons without an object name are skipped. The comparison below covers the order of the names
  // as well as the set.
  for (auto* b : about->otherPlatforms()->findChildren<qel::QelButton*>())
    if (!b->objectName().isEmpty()) labels << b->objectName();
  EXPECT_EQ(labels, QStringList({"Android", "Android APK", "MacOS", "iOS", "Windows", "Linux"}));
  about->otherPlatforms()->toggle();
  auto* android = about->otherPlatforms()->findChild<qel::QelButton*>("Android");
  ASSERT_NE(android, nullptr);
  // Expanding fades the body in. Waiting until the effect is gone or fully opaque keeps the
  // picture from showing a half-faded section.
  platform::waitUntil([&] {
    t.settle();
    auto* fade =
        qobject_cast<QGraphicsOpacityEffect*>(about->otherPlatforms()->body()->graphicsEffect());
    return android->isVisible() && (!fade || fade->opacity() >= 1.0);
  });
  EXPECT_TRUE(t.app->window()->grab().save(PLOVIX_RENDER_DIR "/about_page.png"));
  auto* version = about->findChild<qel::QelListTile*>("versionTile");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->titleText()->text(), "version 1.3.6");
  // A dialog left over from before would satisfy the lookup below too, so the cancel and settle
  // further up have to come first.
  about->showChangelog();
  t.settle();
  EXPECT_NE(t.app->window()->findChild<ChangelogDialog*>(), nullptr);
  QCoreApplication::setApplicationVersion(QString());
}

// The version tile shows the stored notes; it says an update is there, and
// offers it, only when the stored record is newer than what runs.
TEST(UpdateCheckInTheProgram, TheVersionTileOffersAnUpdateOnlyForANewerRecord) {
  // Version and Windows version are the same in each answer and no Linux version is given, so the
  // rows expect the same on each system.
  struct Case {
    const char* available;
    const char* title;
    bool update;
  } cases[] = {{"1.3.6", "Update notes", false},
               {"1.3.5", "Update notes", false},
               {"1.3.7", "New Update Available", true}};
  QCoreApplication::setApplicationVersion(QStringLiteral("1.3.6+2024041801"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    // A new program for each row, so no record from the row before can be the newest one.
    plovix_test::AppUnderTest t;
    const std::string answer = std::string(R"({"data":{"version":")") + c.available +
                               R"(","windowsVersion":")" + c.available +
                               R"(","windowsUrl":"https://plovix.example/setup.exe",)"
                               R"("updateDesc":"Faster timelines"}})";
    // The answer is captured by copy, so the hook does not depend on the local string.
    t.before = [answer](const plovix_test::RecordedRequest& r) -> std::optional<ScriptedReply> {
      if (r.path != "/api/info") return std::nullopt;
      return ScriptedReply{200, {}, {}, answer, "application/json"};
    };
    ASSERT_TRUE(t.start(QStringLiteral("plovix")));
    t.waitForPage(QStringLiteral("home"));
    auto& container = t.container();
    auto changelog = container.read(currentChangelogProvider.notifier());
    platform::waitUntil([&] { return container.read(currentChangelogProvider).has_value(); });
    t.router().pushNamed(QStringLiteral("about"));
    t.settle();
    auto* about = qobject_cast<AboutPage*>(t.top());
    ASSERT_NE(about, nullptr);
    // Unlike the offer at the start, this opens the dialog for an equal or older record too; only
    // the title and the update button change.
    about->showChangelog();
    t.settle();
    auto* dialog = t.app->window()->findChild<ChangelogDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->titleText(), nullptr);
    EXPECT_EQ(dialog->titleText()->text(), c.title);
    EXPECT_EQ(dialog->updateButton() != nullptr, c.update);
    // No force flag is in the answer, so cancel must exist even when an update is offered.
    ASSERT_NE(dialog->cancelButton(), nullptr);
    dialog->cancelButton()->click();
    t.settle();
  }
  QCoreApplication::setApplicationVersion(QString());
}

// No app-info answer is scripted, so no record arrives. The section is then absent rather than
// collapsed, while the policy and terms tiles do not depend on a record.
TEST(UpdateCheckInTheProgram, WithoutARecordTheAboutPageHasNoOtherPlatforms) {
  plovix_test::AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  t.router().pushNamed(QStringLiteral("about"));
  t.settle();
  auto* about = qobject_cast<AboutPage*>(t.top());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->otherPlatforms(), nullptr);
  EXPECT_NE(about->findChild<qel::QelListTile*>("privacyPolicy"), nullptr);
  EXPECT_NE(about->findChild<qel::QelListTile*>("termsOfUse"), nullptr);
}

}  // namespace
