#pragma once
// What the user page shows of one account: the profile, its banner and the
// signed-in user's relationship to it.

#include "plovix/api/twitter/data/relationship_data.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/api/twitter/data/user_data.h"

#include <QString>

#include <optional>

namespace plovix {

// The description's translation; this build only ever leaves it untranslated.
enum class DescriptionTranslationState { untranslated };

class UserPageData {
 public:
  struct Fields {
    UserData user;
    std::optional<QString> bannerUrl;
    DescriptionTranslationState descriptionTranslationState =
        DescriptionTranslationState::untranslated;
    std::optional<LegacyTweetData> pinnedTweet;  // nothing fills it
    RelationshipData relationship;
    bool operator==(const Fields&) const = default;
  };
  UserPageData() = default;
  explicit UserPageData(Fields f) : f_(std::move(f)) {}

  const UserData& user() const { return f_.user; }
  const std::optional<QString>& bannerUrl() const { return f_.bannerUrl; }
  DescriptionTranslationState descriptionTranslationState() const {
    return f_.descriptionTranslationState;
  }
  const std::optional<LegacyTweetData>& pinnedTweet() const { return f_.pinnedTweet; }
  const RelationshipData& relationship() const { return f_.relationship; }
  const Fields& fields() const { return f_; }

  UserPageData copyWith(std::function<void(Fields&)> change) const {
    Fields f = f_;
    change(f);
    return UserPageData(std::move(f));
  }

  bool operator==(const UserPageData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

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
