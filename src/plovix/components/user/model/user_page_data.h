#pragma once
// What the user page shows of one account. The type is generated from
// src/plovix/schema/values.json; the page's rules on it are written in
// user_page_data.cpp.

#include "plovix/components/user/model/user_page_data_values.h"

#include <QString>

#include <optional>

namespace plovix {

// The flags the page's operations change; the others stay.
struct RelationshipFieldChanges {
  std::optional<bool> blocking, following, followingRequested, muting;
};
// The data with those relationship flags replaced, untranslated and without
// a pinned tweet.
UserPageData copyWithRelationshipField(const UserPageData& data, RelationshipFieldChanges changes);

// The relationship button's label, first match winning: blocked, following,
// a pending request, a protected account, else follow.
enum class RelationshipLabel { blocked, following, pending, request, follow };
RelationshipLabel relationshipLabelOf(const UserPageData& data);
QString relationshipLabelText(RelationshipLabel label);

// The page's own user, or any account whose tweets the signed-in user may
// read: not protected, or followed.
bool userContentVisible(const UserPageData& data, bool isSelf);

}  // namespace plovix
