// The blocks of records kept for reuse: a kept block comes back whole for
// any size of its kind, on whichever thread freed it, and records made from
// kept blocks read as those made from fresh ones.

#include "ketrion_generated/runtime/block_pool.h"

#include "ketrion_generated/models.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ketrion_generated;

namespace {

TEST(BlockPool, AKeptBlockHoldsEverySizeOfItsKind) {
  // Taken for 17 bytes here, freed on a worker, which then asks for 32.
  void* block = block_pool::take(17);
  std::memset(block, 1, 17);
  void* again = nullptr;
  std::thread([&] {
    block_pool::give(block, 17);
    again = block_pool::take(32);
    std::memset(again, 2, 32);  // past a block of 17: the address checker fails here
    block_pool::give(again, 32);
    // Beyond the kept sizes: from the heap, back to it.
    block_pool::give(block_pool::take(1500), 1500);
  }).join();  // the worker's kept blocks are freed at its end
  EXPECT_EQ(again, block);
}

const char kUser[] =
    R"({"__typename":"User","id":"VXNlcjoxMjM0NTY3ODkwMTIzNDU2Nzg5","rest_id":"1234567890123456789",)"
    R"("business_account":{"affiliates_count":3,"labels":["a","b"]},)"
    R"("legacy":{"entities":{"description":{"urls":[]}},"name":"A name well past fifteen",)"
    R"("pinned_tweet_ids_str":["1234567890123456789","9876543210987654321"]},)"
    R"("avatar":{"image_url":"https://pbs.example/profile_images/1/a_normal.jpg"}})";

TEST(BlockPool, RecordsFreedOnAnotherThreadAreMadeAgainWhole) {
  auto expected = User::fromJson(kUser);
  const auto expectedJson = expected->toJson();
  std::vector<std::shared_ptr<const User>> made;
  std::thread([&] {
    for (int i = 0; i < 100; ++i) made.push_back(User::fromJson(kUser));
    // Some freed where they were made: kept by the worker until it ends.
    made.resize(50);
  }).join();
  made.clear();  // the rest freed here, and kept
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; ++i) made.push_back(User::fromJson(kUser));
    for (auto& u : made) {
      ASSERT_EQ(*u, *expected);
      ASSERT_EQ(u->toJson(), expectedJson);
      ASSERT_EQ(u->legacy()->pinnedTweetIdsStr()->size(), 2u);
      ASSERT_EQ(u->businessAccount()->find("labels")->items().size(), 2u);
    }
    made.clear();
  }
  block_pool::release();
  EXPECT_EQ(*User::fromJson(kUser), *expected);
}

}  // namespace
