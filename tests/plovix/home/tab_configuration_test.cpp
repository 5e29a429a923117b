// The home tab configuration: defaults, the notifier's operations, the
// stored JSON form and the checks that reject a stored value.
#include "home_fixture.h"
#include "plovix/api/twitter/data/twitter_list_data.h"
#include "plovix/components/home/provider/home_tab_configuration_provider.h"

using namespace plovix;
using plovix_test::HomeFixture;

namespace {

// Puts JSON texts into the preference store, lets the tab notifier load them, and compares its
// state, the text written back, the log and the snack bars with what is expected. A text that
// parses and passes the checks becomes the state as it is; a rejected one is replaced by the
// defaults, in the state and in the store. To play a restart, a test drops its subscription, the
// scope and the window in that order, and then calls hold(); the store is kept, so it takes the
// part of the disk. Edits made through the notifier are expected in the store at once.
const QString kKey = QStringLiteral("42.homeTabConfiguration");
const QString kZulKey = QStringLiteral("42.HomeTabConfigurationZul");
// Compared as exact text, so spacing and field order count: id, type, icon, name, visible.
// Adjacent literals join into one string.
const char* const kDefaultsJson =
    R"({"entries":[{"id":"home","type":"defaultType","icon":"home","name":"For You","visible":true},)"
    R"({"id":"following","type":"defaultType","icon":"following","name":"Following","visible":true}]})";

TwitterListData list(const QString& id, const QString& name) {
  TwitterListData::Fields f;
  f.id = id;
  f.name = name;
  return TwitterListData(f);
}

// Leaves out icon, name and visible, which the reader fills in but toJson() always writes. A text
// built this way therefore changes as soon as the configuration is saved, which shows whether a
// write took place.
std::string entryJson(const char* id, const char* type) {
  return std::string(R"({"id":")") + id + R"(","type":")" + type + R"("})";
}

// Gives the two default entries followed by lists with the ids 0 to lists - 1: withLists(3) holds
// five entries, with the lists 0, 1 and 2.
std::string withLists(int lists) {
  std::string text = R"({"entries":[)" + entryJson("home", "defaultType") + "," +
                     entryJson("following", "defaultType");
  for (int i = 0; i < lists; ++i) text += "," + entryJson(std::to_string(i).c_str(), "list");
  return text + "]}";
}

struct TabConfiguration : HomeFixture {
  // Read anew on each call, because a test may have dropped the scope the last notifier came from.
  std::shared_ptr<HomeTabConfigurationNotifier> notifier() {
    return container().read(homeTabConfigurationProvider.notifier());
  }
  std::optional<QString> stored(const QString& key = kKey) const { return store->getString(key); }
  QStringList ids() {
    QStringList out;
    for (const auto& e : notifier()->state().entries) out << e.id;
    return out;
  }
  // The provider stays alive while the test holds this.
  platform::state::ProviderSubscription keep = {};
  // A listener that does nothing is enough to keep the provider. After scope and window have been
  // dropped, the call starts a new provider, which reads the store again; a value to be loaded has
  // to be stored before it.
  void hold() {
    keep = container().listen(homeTabConfigurationProvider, [](const auto&) {});
  }
};

TEST_F(TabConfiguration, NothingStoredGivesTheDefaultsAndWritesNothing) {
  hold();
  const HomeTabConfiguration config = notifier()->state();
  ASSERT_EQ(config.entries.size(), 2);
  EXPECT_EQ(config.entries[0].name, "For You");
  EXPECT_EQ(config.entries[1].name, "Following");
  EXPECT_EQ(config, HomeTabConfiguration::defaultConfiguration());
  EXPECT_TRUE(config.canAddMoreLists());
  EXPECT_FALSE(config.entries[0].removable());
  // The defaults exist only in memory until something changes them.
  EXPECT_FALSE(stored().has_value());
  EXPECT_EQ(config.entries[0].toString(),
            "HomeTabEntry(id: home, type: HomeTabEntryType.defaultType, icon: home, name: For You, "
            "visible: true)");
}

TEST_F(TabConfiguration, TheJsonFormIsWrittenInFieldOrderAndReadsBack) {
  EXPECT_EQ(HomeTabConfiguration::defaultConfiguration().toJson(), kDefaultsJson);
  HomeTabConfiguration config = HomeTabConfiguration::defaultConfiguration();
  // A missing type or icon is written as null and not left out, so the entry keeps all five
  // fields.
  config.entries << HomeTabEntry{"7", std::nullopt, std::nullopt, "", false};
  config.entries << HomeTabEntry{"8", HomeTabEntryType::list, "\xF0\x9F\x8E\xB5", "x", true};
  const std::string json = config.toJson();
  EXPECT_NE(json.find(R"({"id":"7","type":null,"icon":null,"name":"","visible":false})"),
            std::string::npos)
      << json;
  EXPECT_EQ(HomeTabConfiguration::fromJson(QString::fromStdString(json)), config);
  // Absent name, visible and type read as empty, true and none.
  const auto sparse = HomeTabConfiguration::fromJson(R"({"entries":[{"id":"x","extra":1}]})");
  ASSERT_EQ(sparse.entries.size(), 1);
  EXPECT_EQ(sparse.entries[0].name, "");
  EXPECT_TRUE(sparse.entries[0].visible);
  EXPECT_FALSE(sparse.entries[0].type.has_value());
  EXPECT_TRUE(sparse.entries[0].valid());
  EXPECT_TRUE(sparse.entries[0].removable());
}

TEST_F(TabConfiguration, AStoredValueWithTenListsIsAccepted) {
  store->setString(kKey, QString::fromStdString(withLists(10)));
  hold();
  // Ten is the limit: this value passes whole, while the eleven lists in the next test are
  // rejected.
  EXPECT_EQ(notifier()->state().listEntries().size(), 10);
  EXPECT_FALSE(notifier()->state().canAddMoreLists());
  // At the limit addList() does nothing, and the stored text keeps its short form, which a save
  // would have expanded.
  notifier()->addList(list("99", "Eleventh"));
  EXPECT_EQ(notifier()->state().listEntries().size(), 10);
  EXPECT_EQ(stored(), QString::fromStdString(withLists(10)));  // nothing written
}

// Each damaged value falls back to the defaults, is written over and is
// logged severe with the stored text and the reason.
TEST_F(TabConfiguration, DamagedStoredValuesFallBackToTheDefaults) {
  struct Case {
    std::string text;
    QString reason;  // empty: any
  };
  // Each case with a reason isolates one check. The "media" value has the right count of two
  // default entries, so only its id can fail. The "bogus" value has a single entry, yet its reason
  // names the type and not the count, so types are read before the entries are counted.
  const std::vector<Case> cases{
      {withLists(11), "invalid list count"},
      {R"({"entries":[{"id":"home","type":"defaultType"},{"id":"media","type":"defaultType"}]})",
       "invalid entry in configuration"},
      {R"({"entries":[{"id":"home","type":"defaultType"}]})",
       "invalid default tabs count: 1\nexpected 2"},
      {R"({"entries":[{"id":"home","type":"bogus"}]})",
       "`bogus` is not one of the supported values: defaultType, list"},
      {"[]", {}},
      {"{}", {}},
      {R"({"entries":[1]})", {}},
      {R"({"entries":[{"id":5}]})", {}},
      {R"({"entries":[{"id":"home","visible":"yes"}]})", {}},
      {"not json", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this a record from an earlier round could be taken for this one's.
    records.clear();
    // The old provider has to be gone before the text is stored, so that hold() loads it in a new
    // one.
    keep = {};
    scope = nullptr;
    window.reset();
    store->setString(kKey, QString::fromStdString(c.text));
    hold();
    EXPECT_EQ(notifier()->state(), HomeTabConfiguration::defaultConfiguration());
    EXPECT_EQ(stored(), QString::fromLatin1(kDefaultsJson));
    const QString message = "invalid home tabs configuration " + QString::fromStdString(c.text);
    bool found = false;
    for (const auto& r : records)
      if (r.level == platform::LogLevel::severe && r.message == message) {
        found = true;
        if (!c.reason.isEmpty()) {
          EXPECT_EQ(r.errorText, c.reason);
        }
      }
    EXPECT_TRUE(found);
  }
}

// One wrongly typed field rejects the whole value, but its text is kept
// under a key of its own, in the same write that stores the defaults, and
// the user is told once; the next start keeps and tells nothing more.
TEST_F(TabConfiguration, ARejectedValueIsKeptUnderAKeyOfItsOwnAndTold) {
  int writes = 0;
  // This store hands every file write to the lambda, which counts it. It replaces the fixture's
  // store before hold() builds the provider, so the notifier writes through it.
  store = std::make_shared<platform::PreferenceStore>(
      dir.filePath("prefs.json"), [&writes](QIODevice& file, const QByteArray& bytes) {
        ++writes;
        return file.write(bytes) == bytes.size();
      });
  std::string text = withLists(3);
  // The text ends in "]}", so inserting two characters before the end adds the entry as the last
  // one in the array. With it there are four lists, well under the limit, so only the number given
  // as a name can be the cause of the rejection.
  text.insert(text.size() - 2, R"(,{"id":"9","type":"list","name":5})");
  store->setString(kKey, QString::fromStdString(text));
  // Storing the text was itself a write; from here on only those of the load are counted.
  writes = 0;
  hold();
  EXPECT_EQ(notifier()->state(), HomeTabConfiguration::defaultConfiguration());
  EXPECT_EQ(writes, 1);
  // A second store on the same file shows what reached the disk, not what the first one holds in
  // memory.
  platform::PreferenceStore onDisk(dir.filePath("prefs.json"));
  EXPECT_EQ(onDisk.getStringList(kKey + ".damaged"), QStringList{QString::fromStdString(text)});
  EXPECT_EQ(onDisk.getString(kKey), QString::fromLatin1(kDefaultsJson));
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  EXPECT_EQ(navigator->snackBars[0].text, damagedHomeTabsText());

  keep = {};
  scope = nullptr;
  window.reset();
  // This start finds the valid defaults written by the first one, so nothing is rejected and the
  // kept text is not replaced.
  hold();
  EXPECT_EQ(store->getStringList(kKey + ".damaged"), QStringList{QString::fromStdString(text)});
  EXPECT_EQ(navigator->snackBars.size(), 1u);
}

TEST_F(TabConfiguration, TwoDefaultsWithOneValidIdPass) {
  const std::string text =
      R"({"entries":[{"id":"following","type":"defaultType"},)"
      R"({"id":"home","type":"defaultType"},{"id":"home","type":"defaultType"}]})";
  store->setString(kKey, QString::fromStdString(text));
  hold();
  // Three default entries: the count check fails.
  EXPECT_EQ(notifier()->state(), HomeTabConfiguration::defaultConfiguration());
  records.clear();
  keep = {};
  scope = nullptr;
  window.reset();
  // The checks look at the number of default entries and at each id, not at whether the ids
  // differ, so "home" twice passes as the two defaults.
  const std::string twice = R"({"entries":[{"id":"home","type":"defaultType"},)"
                            R"({"id":"home","type":"defaultType"}]})";
  store->setString(kKey, QString::fromStdString(twice));
  hold();
  EXPECT_EQ(ids(), QStringList({"home", "home"}));
}

TEST_F(TabConfiguration, AddingListsTakesTheirFirstCodePointAsIcon) {
  hold();
  notifier()->addList(list("1", "Music"));
  notifier()->addList(list("2", QString::fromUtf8("\xF0\x9F\x8E\xB5 Songs")));
  notifier()->addList(list("3", ""));
  const auto lists = notifier()->state().listEntries();
  ASSERT_EQ(lists.size(), 3);
  EXPECT_EQ(lists[0].icon, "M");
  EXPECT_EQ(lists[0].name, "Music");
  EXPECT_EQ(lists[0].type, HomeTabEntryType::list);
  EXPECT_TRUE(lists[0].visible);
  // A whole surrogate pair, never half of one.
  EXPECT_EQ(lists[1].icon, QString::fromUtf8("\xF0\x9F\x8E\xB5"));
  // QString counts UTF-16 units, so one code point outside the basic plane has size 2.
  EXPECT_EQ(lists[1].icon->size(), 2);
  // An empty name has no first code point, so the icon comes from the known keys. The test does
  // not pin which key it is, only that it is neither "home" nor "photo".
  ASSERT_TRUE(lists[2].icon.has_value());
  EXPECT_TRUE(MainHomeTabs::iconKeys().contains(*lists[2].icon));
  EXPECT_NE(*lists[2].icon, "home");
  EXPECT_NE(*lists[2].icon, "photo");
  EXPECT_EQ(stored(), QString::fromStdString(notifier()->state().toJson()));
  EXPECT_EQ(MainHomeTabs::iconKeys().size(), 47);
  EXPECT_EQ(ZulHomeTabs::iconKeys().size(), 50);
}

TEST_F(TabConfiguration, ReorderCountsTheNewIndexBeforeTheMovedEntryIsTakenOut) {
  struct Case {
    int from, to;
    QStringList order;
  };
  // The list starts as home, following, A. Moving 0 to 2 means before A; once home is taken out
  // that place is index 1, giving following, home, A. Moving 0 to 3 means the end, which becomes
  // index 2. Moving 2 to 0 goes towards the front, so the target does not shift.
  for (const Case& c : std::vector<Case>{{0, 2, {"following", "home", "A"}},
                                         {2, 0, {"A", "home", "following"}},
                                         {0, 3, {"following", "A", "home"}},
                                         {1, 1, {"home", "following", "A"}}}) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    keep = {};
    scope = nullptr;
    window.reset();
    // The order of the round before was stored, and it would be loaded again in place of the
    // defaults.
    store->remove(kKey);
    hold();
    notifier()->addList(list("A", "A"));
    notifier()->reorder(c.from, c.to);
    EXPECT_EQ(ids(), c.order);
  }
}

TEST_F(TabConfiguration, RemoveRenameIconAndVisibilityAreStoredAtOnce) {
  hold();
  notifier()->addList(list("L", "List"));
  notifier()->remove(0);  // a default entry stays, but the state is written
  EXPECT_EQ(ids(), QStringList({"home", "following", "L"}));
  EXPECT_EQ(stored(), QString::fromStdString(notifier()->state().toJson()));
  notifier()->changeName(0, "Mine");
  notifier()->changeIcon(0, "flame");
  notifier()->toggleVisible(1);
  const auto& entries = notifier()->state().entries;
  EXPECT_EQ(entries[0].name, "Mine");
  EXPECT_EQ(entries[0].icon, "flame");
  EXPECT_FALSE(entries[1].visible);
  // Three entries less the hidden one; hiding keeps an entry in the list, unlike remove().
  EXPECT_EQ(notifier()->state().visibleEntries().size(), 2);
  // Index 2 is the added list, which can be removed, unlike the default entry tried above.
  notifier()->remove(2);
  EXPECT_EQ(ids(), QStringList({"home", "following"}));
  // Stored under the signed-in user's key, and read back by a new notifier.
  keep = {};
  scope = nullptr;
  window.reset();
  hold();
  EXPECT_EQ(notifier()->state().entries[0].name, "Mine");
  EXPECT_FALSE(notifier()->state().entries[1].visible);
}

TEST_F(TabConfiguration, TheBookmarkManagerHasItsOwnDefaultsAndKey) {
  // The bookmark edition has its own provider, so it needs a subscription apart from keep, which
  // follows the main one.
  auto keepZul = container().listen(zulHomeTabConfigurationZulProvider, [](const auto&) {});
  const auto config = container().read(zulHomeTabConfigurationZulProvider);
  QStringList names;
  for (const auto& e : config.visibleEntries()) names << e.name;
  EXPECT_EQ(names, QStringList({"BookMarks", "MyTweets", "MyFavorites"}));
  EXPECT_FALSE(store->getString(kZulKey).has_value());
  // The 31 characters are the 23 of the class name, the bracket and the 7 of "entries".
  EXPECT_EQ(config.toString().left(31), "HomeTabConfigurationZul(entries");

  // A main-edition value under the edition's key is rejected there.
  keepZul = {};
  scope = nullptr;
  window.reset();
  // The text is well formed and valid in the main edition, so the rejection shows that each
  // edition checks entries by rules of its own.
  store->setString(kZulKey, QString::fromLatin1(kDefaultsJson));
  keepZul = container().listen(zulHomeTabConfigurationZulProvider, [](const auto&) {});
  EXPECT_EQ(container().read(zulHomeTabConfigurationZulProvider),
            HomeTabConfigurationZul::defaultConfiguration());
  EXPECT_EQ(store->getString(kZulKey),
            QString::fromStdString(HomeTabConfigurationZul::defaultConfiguration().toJson()));
}

}  // namespace
