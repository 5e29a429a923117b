#include "plovix/api/twitter/data/relationship_data.h"

#include "ketrion_generated/model/user_legacy.h"
#include "plovix/core/misc/value_record.h"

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

RelationshipData RelationshipData::copyWith(const Changes& c) const {
  Fields f = f_;
  f.blockedBy = c.blockedBy.value_or(f.blockedBy);
  f.blocking = c.blocking.value_or(f.blocking);
  f.canDm = c.canDm.value_or(f.canDm);
  f.followedBy = c.followedBy.value_or(f.followedBy);
  f.following = c.following.value_or(f.following);
  f.followingReceived = c.followingReceived.value_or(f.followingReceived);
  f.followingRequested = c.followingRequested.value_or(f.followingRequested);
  f.markedSpam = c.markedSpam.value_or(f.markedSpam);
  f.muting = c.muting.value_or(f.muting);
  f.wantRetweets = c.wantRetweets.value_or(f.wantRetweets);
  return RelationshipData(f);
}

size_t RelationshipData::hash() const {
  return value::hashAll("RelationshipData", f_.blockedBy, f_.blocking, f_.canDm, f_.followedBy,
                        f_.following, f_.followingReceived, f_.followingRequested, f_.markedSpam,
                        f_.muting, f_.wantRetweets);
}

QString RelationshipData::toString() const {
  return value::TextForm(u"RelationshipData")
      .add(u"blockedBy", f_.blockedBy)
      .add(u"blocking", f_.blocking)
      .add(u"canDm", f_.canDm)
      .add(u"followedBy", f_.followedBy)
      .add(u"following", f_.following)
      .add(u"followingReceived", f_.followingReceived)
      .add(u"followingRequested", f_.followingRequested)
      .add(u"markedSpam", f_.markedSpam)
      .add(u"muting", f_.muting)
      .add(u"wantRetweets", f_.wantRetweets)
      .str();
}

}  // namespace plovix
