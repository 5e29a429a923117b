/*
 * Checks the table that maps an operation name to its query id, variables and features, first with
 * the bundled asset and then with small texts written here. Both tests go through getPlaceholder,
 * which parses and validates in one call, so a bad table fails when it is loaded and not at the
 * first request. The counts and ids compared here have to change together with the asset.
 */
#include "ketrion/util/operation_table.h"

#include "ketrion_generated/runtime/errors.h"
#include "throws.h"

#include <gtest/gtest.h>

namespace {

TEST(OperationTable, AssetHoldsAllOperations) {
  auto table = ketrion::getPlaceholder(ketrion::operationTableAsset());
  EXPECT_EQ(table.size(), 24u);
  const char* reads[] = {"SearchTimeline",
                         "Bookmarks",
                         "Likes",
                         "UserTweets",
                         "UserMedia",
                         "UserTweetsAndReplies",
                         "ListLatestTweetsTimeline",
                         "TweetDetail",
                         "CombinedLists",
                         "ListsManagementPageTimeline",
                         "UserByScreenName",
                         "Followers",
                         "Following",
                         "ListMembers"};
  for (auto* name : reads) {
    auto* e = table.find(name);
    // Stops the test for a missing name, because the pointer is dereferenced on the next lines.
    ASSERT_TRUE(e) << name;
    EXPECT_TRUE(e->find("queryId"));
    EXPECT_EQ(e->find("variables")->kind(), ketrion_generated::JsonValue::Kind::Object) << name;
    EXPECT_EQ(e->find("features")->kind(), ketrion_generated::JsonValue::Kind::Object) << name;
  }
  EXPECT_EQ(table.find("HomeTimeline")->find("queryId")->asString(), "HCosKfLNW1AcOo3la3mMgg");
  EXPECT_EQ(table.find("SearchTimeline")->find("features")->members().size(), 20u);
  EXPECT_EQ(table.find("TweetDetail")->find("features")->members().size(), 24u);
}

TEST(OperationTable, RejectsBadTextAndUnsafeQueryIds) {
  EXPECT_TRUE(ketrion_test::throwsWith<ketrion_generated::FormatError>(
      [] { ketrion::getPlaceholder("not json"); }));
  EXPECT_TRUE(ketrion_test::throwsWith<std::invalid_argument>(
      [] { ketrion::getPlaceholder("[1]"); }, "the operation table must be a JSON object"));
  // The id becomes one segment of the request path, so a slash, a question mark, dots, a space or
  // a percent escape would change the path, and an empty id would leave the segment blank.
  for (auto* id : {"a/b", "a?b", "", "..", "a b", "x%2F"}) {
    std::string text = std::string(R"({"Likes":{"queryId":")") + id + "\"}}";
    EXPECT_TRUE(ketrion_test::throwsWith<std::invalid_argument>(
        [&] { ketrion::getPlaceholder(text); }, "operation \"Likes\" has an invalid query id"))
        << id;
  }
  // Letters, digits, underscore and hyphen pass. An entry that is not an object, here the number
  // 5, does not fail the load.
  EXPECT_NO_THROW(ketrion::getPlaceholder(R"({"Likes":{"queryId":"aZ09_-"},"Other":5})"));
}

}  // namespace
