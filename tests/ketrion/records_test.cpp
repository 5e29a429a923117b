/*
 * Checks the page records and their builders: defaults, failure messages, equality, text form and
 * what a builder shares with the record it came from. A record is made by build(), directly or
 * through create, which fills the callback's builder first. Nested builders are built along with
 * the outer one, so a field missing deep inside surfaces in the outer message. Texts are compared
 * exactly in many places, so a change in field order or indentation shows up here.
 */
#include "ketrion/model/tweet.h"
#include "ketrion/model/user.h"
#include "ketrion/model/user_list.h"
#include "ketrion_generated/model/user_results.h"
#include "ketrion_generated/runtime/text_writer.h"

#include <gtest/gtest.h>

using namespace ketrion;

namespace {

std::shared_ptr<const kg::TimelineTimelineCursor> cursor(const std::string& type,
                                                         const std::string& value) {
  kg::TimelineTimelineCursorBuilder b;
  b.typename_(kg::TypeName::timelineTimelineCursor).cursorType(type).value(value);
  return b.build();
}

TEST(PageRecords, TweetPageWithOnlyDataGetsAnEmptyCursor) {
  auto page =
      TweetListApiUtilsResponse::create([](auto& b) { b.data(plainList<TweetApiUtils::Ptr>()); });
  EXPECT_FALSE(page->raw());
  EXPECT_FALSE(page->header());
  ASSERT_TRUE(page->cursor());
  EXPECT_FALSE(page->cursor()->top());
  EXPECT_FALSE(page->cursor()->bottom());
  // Null fields are left out of the text, so raw, header, top and bottom do not appear, while an
  // empty list is printed as [].
  EXPECT_EQ(page->toString(),
            "TweetListApiUtilsResponse {\n  cursor=CursorApiUtilsResponse {\n  },\n  data=[],\n}");
}

TEST(PageRecords, BuildFailures) {
  try {
    TweetListApiUtilsResponseBuilder().build();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "Tried to construct class \"TweetListApiUtilsResponse\" with null for "
                 "non-nullable field \"data\".");
  }
  try {
    UserListApiUtilsResponseBuilder b;
    // With data set, the build gets as far as raw. Nobody touched raw, yet its builder runs and
    // fails, so a user list needs it, whereas the tweet page above is content without it.
    b.data(plainList<UserApiUtils::Ptr>());
    b.build();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(
        e.what(),
        "Tried to build class \"UserListApiUtilsResponse\" but nested builder for field \"raw\" "
        "threw: "
        "Tried to construct class \"ApiUtilsRaw\" with null for non-nullable field \"response\".");
  }
}

TEST(PageRecords, RawWithOnlyResponseHasEmptyLists) {
  auto response = std::make_shared<const ApiResponse>();
  auto raw = ApiUtilsRaw::create([&](auto& b) { b.response(response); });
  EXPECT_TRUE(raw->instruction().empty());
  EXPECT_TRUE(raw->entry().empty());
  // Compares the pointers: the record keeps the given response and makes no copy.
  EXPECT_EQ(raw->response(), response);
}

TEST(PageRecords, PlainListsCompareByIdentity) {
  auto cursors = CursorApiUtilsResponse::create([](auto& b) { b.bottom(cursor("Bottom", "b")); });
  auto a = TweetListApiUtilsResponse::create(
      [&](auto& b) { b.cursor(cursors).data(plainList<TweetApiUtils::Ptr>()); });
  // Both pages share the cursors, so only the list can make a difference. This one takes the very
  // list of the first page and is equal to it; the next gets a list of its own and is not,
  // although both lists are empty.
  auto same =
      TweetListApiUtilsResponse::create([&](auto& b) { b.cursor(cursors).data(a->data()); });
  auto other = TweetListApiUtilsResponse::create(
      [&](auto& b) { b.cursor(cursors).data(plainList<TweetApiUtils::Ptr>()); });
  EXPECT_TRUE(a->equals(*a));
  EXPECT_TRUE(a->equals(*same));
  EXPECT_EQ(a->hashCode(), same->hashCode());
  EXPECT_FALSE(a->equals(*other));
}

TEST(PageRecords, ToBuilderKeepsTheInstanceUntilTouched) {
  auto c = CursorApiUtilsResponse::create([](auto& b) { b.top(cursor("Top", "t")); });
  auto untouched = c->toBuilder().build();
  // The same pointer comes back, as nothing in the builder was opened or set.
  EXPECT_EQ(untouched, c);
  auto b = c->toBuilder();
  (void)b.top();
  // Merely reading b.top() opened a nested builder, so a new record is made. Its content is
  // unchanged, which is why it is still equal and has the same hash.
  auto touched = b.build();
  EXPECT_NE(touched, c);
  EXPECT_TRUE(touched->equals(*c));
  EXPECT_EQ(touched->hashCode(), c->hashCode());
  // After a build the builder holds the record it made, and a second build returns that one.
  EXPECT_EQ(b.build(), touched);
}

TEST(PageRecords, CursorTextForm) {
  EXPECT_EQ(CursorApiUtilsResponse::create()->toString(), "CursorApiUtilsResponse {\n}");
  auto text =
      CursorApiUtilsResponse::create([](auto& b) { b.bottom(cursor("Bottom", "v")); })->toString();
  // rfind with position 0 can match only at the start, so this is a prefix test. The fields
  // between the start and the end of the text are not compared.
  EXPECT_EQ(text.rfind("CursorApiUtilsResponse {\n  bottom=TimelineTimelineCursor {\n    ", 0), 0u)
      << text;
  EXPECT_NE(text.find("\n    value=v,\n  },\n}"), std::string::npos) << text;
}

TEST(PageRecords, UserLookupFillsDefaultsAndNamesFailingNested) {
  UserApiUtilsResponseBuilder b;
  // Gives raw its response, so that raw no longer fails and the untouched header does. Only the
  // beginning of the message is compared, up to the nested error.
  b.raw().response(std::make_shared<const ApiResponse>());
  try {
    b.build();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Tried to build class \"UserApiUtilsResponse\" but nested builder for "
                  "field \"header\" threw: ",
                  0),
              0u)
        << e.what();
  }
}

TEST(PageRecords, UserApiUtilsTextAndEquality) {
  kg::UserBuilder ub;
  ub.typename_(kg::TypeName::user).id("i").restId("1").isBlueVerified(false);
  auto user = ub.build();
  auto a = UserApiUtils::create([&](auto& b) {
    b.user(user);
    b.raw()
        .typename_(kg::TypeName::timelineUser)
        .itemType(kg::ContentItemType::timelineUser)
        .userDisplayType("User");
    // The second call of raw() goes on with the same nested builder, so the fields set above are
    // kept. The result takes a shared builder, made here from the finished user.
    b.raw().userResults().result(std::make_shared<kg::UserBuilder>(user->toBuilder()));
  });
  // Opening the user makes the next build produce a new record, so the equality has to come from
  // the content and not from a shared address.
  auto again = a->toBuilder();
  (void)again.user();
  EXPECT_TRUE(a->equals(*again.build()));
}

}  // namespace
