/*
 * Copies the relationship flags of a delivered user record into the app's value; the two optional
 * ones, for direct messages and muting, count as false when absent.
 */
#include "plovix/api/twitter/data/relationship_data.h"

#include "ketrion_generated/model/user_legacy.h"

namespace plovix {

RelationshipData RelationshipData::fromV3(const ketrion_generated::UserLegacy& legacy) {
  Fields f;
  f.blockedBy = legacy.blockedBy();
  f.blocking = legacy.blocking();
  f.canDm = legacy.canDm().value_or(false);
  f.followedBy = legacy.followedBy();
  f.following = legacy.following();
  f.followingReceived = legacy.followedBy();
  f.followingRequested = legacy.followRequestSent();
  f.markedSpam = legacy.notifications();
  f.muting = legacy.muting().value_or(false);
  f.wantRetweets = legacy.wantRetweets();
  return RelationshipData(f);
}

}  // namespace plovix
