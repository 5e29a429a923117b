#pragma once

#include <QString>

#include <optional>

namespace ketrion_generated {
class UserLegacy;
}  // namespace ketrion_generated

namespace plovix {

// The signed-in user's relationship to another user.
class RelationshipData {
 public:
  struct Fields {
    bool blockedBy = false;
    bool blocking = false;
    bool canDm = false;
    bool followedBy = false;
    bool following = false;
    bool followingReceived = false;
    bool followingRequested = false;
    bool markedSpam = false;
    bool muting = false;
    bool wantRetweets = false;
    bool operator==(const Fields&) const = default;
  };
  struct Changes {
    std::optional<bool> blockedBy, blocking, canDm, followedBy, following, followingReceived,
        followingRequested, markedSpam, muting, wantRetweets;
  };

  RelationshipData() = default;
  explicit RelationshipData(Fields f) : f_(f) {}
  static RelationshipData fromV3(const ketrion_generated::UserLegacy& legacy);

  bool blockedBy() const { return f_.blockedBy; }
  bool blocking() const { return f_.blocking; }
  bool canDm() const { return f_.canDm; }
  bool followedBy() const { return f_.followedBy; }
  bool following() const { return f_.following; }
  bool followingReceived() const { return f_.followingReceived; }
  bool followingRequested() const { return f_.followingRequested; }
  bool markedSpam() const { return f_.markedSpam; }
  bool muting() const { return f_.muting; }
  bool wantRetweets() const { return f_.wantRetweets; }
  const Fields& fields() const { return f_; }

  RelationshipData copyWith(const Changes& c) const;

  bool operator==(const RelationshipData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

}  // namespace plovix
