/*
 * Declares the tweet record and the page that lists such tweets, each paired with a builder that
 * alone can fill its private fields. Records are shared as pointers to const and have no setters;
 * a change goes through toBuilder(), the builder's accessors and build(), which makes a new
 * record. The page refers to tweets, and a tweet refers to further tweets as replies, quoted or
 * retweeted, so one record can be the root of a whole tree. Only the tweet has a storage form that
 * can be read back.
 */
#pragma once

#include "ketrion/model/header.h"
#include "ketrion/model/record_kit.h"
#include "ketrion/model/timeline.h"
#include "ketrion_generated/model/item_result.h"
#include "ketrion_generated/model/timeline_twitter_list.h"
#include "ketrion_generated/model/timeline_user.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/user.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ketrion {

// The records name their builders in aliases and signatures before these classes are defined,
// while the builders need the complete records for their held pointers and slots.
class TweetApiUtilsBuilder;
class TweetListApiUtilsResponseBuilder;

// One tweet of a timeline as the app consumes it, or a carrier of the lists
// or users of a timeline item. Kept in the local collections through its
// storage form (toJsonValue / fromJson).
class TweetApiUtils final : public ResultRecord,
                            public std::enable_shared_from_this<TweetApiUtils> {
 public:
  using Builder = TweetApiUtilsBuilder;
  using Ptr = std::shared_ptr<const TweetApiUtils>;
  // Also names the record in its text form and in the errors of a failed build.
  static constexpr std::string_view kName = "TweetApiUtils";
  // make_shared() needs a public constructor, so the constructor takes this tag to mark it as the
  // builder's. A record made directly would stay empty, because only the friend builder can write
  // the fields.
  struct Private {};
  explicit TweetApiUtils(Private) {}

  // Without updates this gives a tweet whose reply is an empty list and whose other fields are
  // unset, since build() requires none of them.
  static Ptr create(const std::function<void(Builder&)>& updates = {});
  Builder toBuilder() const;

  const std::shared_ptr<const kg::ItemResult>& raw() const { return raw_; }
  const std::shared_ptr<const kg::Tweet>& tweet() const { return tweet_; }
  const std::shared_ptr<const kg::User>& user() const { return user_; }
  const PlainList<Ptr>& reply() const { return reply_; }
  const Ptr& quoted() const { return quoted_; }
  const Ptr& retweeted() const { return retweeted_; }
  const std::optional<kg::JsonValue>& promotedMetadata() const { return promotedMetadata_; }
  const PlainList<std::shared_ptr<const kg::TimelineTwitterList>>& twitterList() const {
    return twitterList_;
  }
  const PlainList<std::shared_ptr<const kg::TimelineUser>>& userList() const { return userList_; }

  // The storage object; throws when a record cannot be serialized.
  kg::JsonValue toJsonValue() const;
  // Reads a storage object; prints the failure and gives nullptr when the
  // object cannot be read.
  static Ptr fromJson(const kg::JsonValue& json);
  // The build hook: an empty reply becomes a new empty list.
  static void init(TweetApiUtilsBuilder& b);

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;
  // Writes the storage object.
  void writeJson(kg::JsonWriter& out) const override;

 private:
  // The builder writes the fields once, inside build(), before it hands the record out as const.
  // That is why records can be shared between trees and builders without copying.
  friend class TweetApiUtilsBuilder;
  std::shared_ptr<const kg::ItemResult> raw_;
  std::shared_ptr<const kg::Tweet> tweet_;
  std::shared_ptr<const kg::User> user_;
  PlainList<Ptr> reply_;
  // These point to complete tweets, which may quote or retweet in turn. Storage, hashing and
  // comparison therefore descend through the whole chain.
  Ptr quoted_, retweeted_;
  std::optional<kg::JsonValue> promotedMetadata_;
  PlainList<std::shared_ptr<const kg::TimelineTwitterList>> twitterList_;
  PlainList<std::shared_ptr<const kg::TimelineUser>> userList_;
};

class TweetApiUtilsBuilder {
 public:
  TweetApiUtilsBuilder() = default;
  // Takes the record as it is and unpacks nothing; the slots stay empty until the first accessor
  // calls edit().
  explicit TweetApiUtilsBuilder(TweetApiUtils::Ptr held) : held_(std::move(held)) {}

  // Nested builders are optional: nullptr while the slot is empty.
  kg::ItemResultBuilder* raw();
  TweetApiUtilsBuilder& raw(std::shared_ptr<const kg::ItemResult> v);
  kg::TweetBuilder* tweet();
  TweetApiUtilsBuilder& tweet(std::shared_ptr<const kg::Tweet> v);
  kg::UserBuilder* user();
  TweetApiUtilsBuilder& user(std::shared_ptr<const kg::User> v);
  // Not const, although it only reads: it may have to unpack the held record first. Even a plain
  // read therefore makes the next build() create a new record instead of returning the held one.
  const PlainList<TweetApiUtils::Ptr>& reply();
  TweetApiUtilsBuilder& reply(PlainList<TweetApiUtils::Ptr> v);
  TweetApiUtilsBuilder* quoted();
  TweetApiUtilsBuilder& quoted(TweetApiUtils::Ptr v);
  TweetApiUtilsBuilder* retweeted();
  TweetApiUtilsBuilder& retweeted(TweetApiUtils::Ptr v);
  const std::optional<kg::JsonValue>& promotedMetadata();
  TweetApiUtilsBuilder& promotedMetadata(std::optional<kg::JsonValue> v);
  const PlainList<std::shared_ptr<const kg::TimelineTwitterList>>& twitterList();
  TweetApiUtilsBuilder& twitterList(PlainList<std::shared_ptr<const kg::TimelineTwitterList>> v);
  const PlainList<std::shared_ptr<const kg::TimelineUser>>& userList();
  TweetApiUtilsBuilder& userList(PlainList<std::shared_ptr<const kg::TimelineUser>> v);

  // An empty function is allowed and changes nothing, which create() relies on for its default
  // argument.
  TweetApiUtilsBuilder& update(const std::function<void(TweetApiUtilsBuilder&)>& updates) {
    if (updates) updates(*this);
    return *this;
  }
  TweetApiUtils::Ptr build();

 private:
  // Must be the first step of every accessor, because the slots below count only while held_ is
  // empty.
  void edit();
  // The record this builder started from or last built. While it is set, build() returns it and
  // does not look at the slots.
  TweetApiUtils::Ptr held_;
  Nested<kg::ItemResult> raw_;
  Nested<kg::Tweet> tweet_;
  Nested<kg::User> user_;
  PlainList<TweetApiUtils::Ptr> reply_;
  // The builder for these slots is this very class, so Nested has to keep it behind a pointer;
  // stored by value, the class would contain itself.
  Nested<TweetApiUtils> quoted_, retweeted_;
  std::optional<kg::JsonValue> promotedMetadata_;
  PlainList<std::shared_ptr<const kg::TimelineTwitterList>> twitterList_;
  PlainList<std::shared_ptr<const kg::TimelineUser>> userList_;
};

// One page of tweets with its cursors and, for timeline reads, the raw
// response and a digest of its headers.
class TweetListApiUtilsResponse final
    : public ResultRecord,
      public std::enable_shared_from_this<TweetListApiUtilsResponse> {
 public:
  using Builder = TweetListApiUtilsResponseBuilder;
  static constexpr std::string_view kName = "TweetListApiUtilsResponse";
  struct Private {};
  explicit TweetListApiUtilsResponse(Private) {}

  // Takes no default for updates, unlike the tweet's create(): a page cannot be built until its
  // cursor and data are set.
  static std::shared_ptr<const TweetListApiUtilsResponse> create(
      const std::function<void(Builder&)>& updates);
  Builder toBuilder() const;

  const std::shared_ptr<const ApiUtilsRaw>& raw() const { return raw_; }
  const std::shared_ptr<const ApiUtilsHeader>& header() const { return header_; }
  const std::shared_ptr<const CursorApiUtilsResponse>& cursor() const { return cursor_; }
  const PlainList<TweetApiUtils::Ptr>& data() const { return data_; }

  std::string_view wireName() const override { return kName; }
  uint32_t hashCode() const override;
  bool equals(const kg::Record& other) const override;
  void writeText(kg::TextWriter& out) const override;

 private:
  friend class TweetListApiUtilsResponseBuilder;
  std::shared_ptr<const ApiUtilsRaw> raw_;
  std::shared_ptr<const ApiUtilsHeader> header_;
  // Set in every page that build() returns, as is data_; raw_ and header_ may be null and need a
  // check before use.
  std::shared_ptr<const CursorApiUtilsResponse> cursor_;
  PlainList<TweetApiUtils::Ptr> data_;
};

class TweetListApiUtilsResponseBuilder {
 public:
  TweetListApiUtilsResponseBuilder() = default;
  explicit TweetListApiUtilsResponseBuilder(std::shared_ptr<const TweetListApiUtilsResponse> held)
      : held_(std::move(held)) {}

  ApiUtilsRawBuilder* raw();
  TweetListApiUtilsResponseBuilder& raw(std::shared_ptr<const ApiUtilsRaw> v);
  ApiUtilsHeaderBuilder* header();
  TweetListApiUtilsResponseBuilder& header(std::shared_ptr<const ApiUtilsHeader> v);
  // A reference, where raw() and header() give pointers that may be null: the cursor is a required
  // part, so callers can chain into its builder without a check.
  CursorApiUtilsResponseBuilder& cursor();
  TweetListApiUtilsResponseBuilder& cursor(std::shared_ptr<const CursorApiUtilsResponse> v);
  const PlainList<TweetApiUtils::Ptr>& data();
  TweetListApiUtilsResponseBuilder& data(PlainList<TweetApiUtils::Ptr> v);

  TweetListApiUtilsResponseBuilder& update(
      const std::function<void(TweetListApiUtilsResponseBuilder&)>& updates) {
    if (updates) updates(*this);
    return *this;
  }
  std::shared_ptr<const TweetListApiUtilsResponse> build();

 private:
  void edit();
  // Works as in TweetApiUtilsBuilder: set by toBuilder() or build(), emptied by the first accessor
  // that follows.
  std::shared_ptr<const TweetListApiUtilsResponse> held_;
  Nested<ApiUtilsRaw> raw_;
  Nested<ApiUtilsHeader> header_;
  Nested<CursorApiUtilsResponse> cursor_;
  PlainList<TweetApiUtils::Ptr> data_;
};

}  // namespace ketrion
