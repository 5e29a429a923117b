/*
 * Checks that a ticket taken from a Lifetime stays alive only until its owner is destroyed, ended
 * or moved to a newer generation, and that a callback wrapped by guarded() does nothing from then
 * on.
 */
#include "platform/async/lifetime.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

TEST(Lifetime, TicketsDieWithTheOwnerAndWithANewGeneration) {
  auto owner = std::make_unique<Lifetime>();
  Lifetime::Ticket first = owner->ticket();
  EXPECT_TRUE(first.alive());

  Lifetime::Ticket second = owner->renew();
  EXPECT_FALSE(first.alive()) << "a result of the older load must be dropped";
  EXPECT_TRUE(second.alive());

  owner.reset();
  EXPECT_FALSE(second.alive()) << "nothing may reach a destroyed owner";
  // A default-made ticket belongs to no owner and counts as dead.
  EXPECT_FALSE(Lifetime::Ticket().alive());
}

TEST(Lifetime, EndedOwnerStaysEndedAndGuardedCallbacksDoNothing) {
  Lifetime owner;
  int calls = 0;
  auto callback = guarded(owner.ticket(), [&calls](int n) { calls += n; });
  callback(2);
  EXPECT_EQ(calls, 2);

  owner.end();
  // Renewing after end() must not revive the owner, so the call with 5 leaves the sum at 2.
  owner.renew();
  callback(5);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(owner.ticket().alive());
}

// The shared state comes with the first ticket: one taken late still knows
// the generation and the end.
TEST(Lifetime, AFirstTicketTakenLateKnowsTheGenerationAndTheEnd) {
  Lifetime renewed;
  renewed.next();
  renewed.next();
  Lifetime::Ticket late = renewed.ticket();
  EXPECT_EQ(late.generation(), 2u);
  EXPECT_TRUE(late.alive());
  renewed.next();
  EXPECT_FALSE(late.alive());

  Lifetime ended;
  ended.end();
  EXPECT_FALSE(ended.ticket().alive());
}

}  // namespace
}  // namespace platform
