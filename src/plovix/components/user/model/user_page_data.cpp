/*
 * Decides what the user page makes of an account's data: how an operation's flag changes are
 * merged in, which single label the relationship button carries, and whether the tweets may be
 * shown. The functions keep no state and work from their arguments alone, apart from the label
 * texts, which come from the current language.
 */
#include "plovix/components/user/model/user_page_data.h"

#include "qel/l10n/s.h"

namespace plovix {

UserPageData copyWithRelationshipField(const UserPageData& data, RelationshipFieldChanges c) {
  RelationshipData::Changes r;
  r.blocking = c.blocking;
  r.following = c.following;
  r.followingRequested = c.followingRequested;
  r.muting = c.muting;
  return data.copyWith([&](UserPageData::Fields& f) {
    f.relationship = f.relationship.copyWith(r);
    f.descriptionTranslationState = DescriptionTranslationState::untranslated;
    f.pinnedTweet.reset();
  });
}

// The order matters where flags overlap: a protected account with a request already sent gives
// pending, not request, because followingRequested is tested before isProtected.
RelationshipLabel relationshipLabelOf(const UserPageData& data) {
  const auto& r = data.relationship();
  if (r.blocking()) return RelationshipLabel::blocked;
  if (r.following()) return RelationshipLabel::following;
  if (r.followingRequested()) return RelationshipLabel::pending;
  if (data.user().isProtected()) return RelationshipLabel::request;
  return RelationshipLabel::follow;
}

QString relationshipLabelText(RelationshipLabel label) {
  const qel::S& s = qel::S::current();
  switch (label) {
    case RelationshipLabel::blocked:
      return s.blocked();
    case RelationshipLabel::following:
      return s.following();
    case RelationshipLabel::pending:
      return s.pending();
    case RelationshipLabel::request:
      return s.request();
    case RelationshipLabel::follow:
      break;
  }
  return s.follow();
}

bool userContentVisible(const UserPageData& data, bool isSelf) {
  return isSelf || !data.user().isProtected() || data.relationship().following();
}

}  // namespace plovix
