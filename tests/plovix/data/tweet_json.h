/*
 * Builds web API records as JSON objects and parses them into the generated model types. A test
 * usually starts with userJson() and tweetJson(), changes single keys with withLegacy(), and hands
 * the result to readTweet() or readUser(), which write it out as compact text so that the real
 * parser runs. The editing helpers take and return objects by value, so one base record can serve
 * several cases. Many expected values in the tests are the defaults set here, so changing a
 * default means changing those tests too.
 */
#pragma once
// Hand-made web API records for the conversion tests: a plain tweet and its
// author, changed per case through small edits.

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace plovix_test {

// Shared by tweets and users. The offset is zero, so it reads back as 2018-10-10 20:19:24 UTC,
// which the tests expect literally.
inline const char* kCreatedAt = "Wed Oct 10 20:19:24 +0000 2018";

// The three counts differ from each other, so a mix-up in the mapping shows. The picture address
// ends in "_normal", the part from which the other avatar sizes are derived. Description, location
// and link are absent on purpose: tests for them add the keys.
inline QJsonObject userJson(const QString& id, const QString& screenName) {
  return QJsonObject{{"__typename", "User"},
                     {"id", "node-" + id},
                     {"rest_id", id},
                     {"legacy", QJsonObject{{"created_at", kCreatedAt},
                                            {"name", "Name " + screenName},
                                            {"screen_name", screenName},
                                            {"profile_image_url_https",
                                             "https://pbs.example/p/" + id + "_normal.jpg"},
                                            {"followers_count", 10},
                                            {"friends_count", 20},
                                            {"statuses_count", 30},
                                            {"protected", false},
                                            {"entities", QJsonObject{}}}}};
}

// All four lists are present but empty. There is no "media" key; tests that need one add it.
inline QJsonObject entitiesJson() {
  return QJsonObject{{"hashtags", QJsonArray{}},
                     {"symbols", QJsonArray{}},
                     {"urls", QJsonArray{}},
                     {"user_mentions", QJsonArray{}}};
}

// One id fills "rest_id", "id_str" and the conversation id, so the tweet starts its own
// conversation. The author's "rest_id" is copied into "user_id_str", which keeps the two in step
// for any author passed in. Favourites, replies and retweets are 3, 2 and 1, so swapped counts are
// noticed.
inline QJsonObject tweetJson(const QString& id, const QString& text,
                             const QJsonObject& author = userJson("1", "alice")) {
  return QJsonObject{{"__typename", "Tweet"},
                     {"rest_id", id},
                     {"core", QJsonObject{{"user_results", QJsonObject{{"result", author}}}}},
                     {"source", "<a href=\"https://example.com\" rel=\"nofollow\">Web App</a>"},
                     {"legacy", QJsonObject{{"conversation_id_str", id},
                                            {"created_at", kCreatedAt},
                                            {"display_text_range", QJsonArray{}},
                                            {"entities", entitiesJson()},
                                            {"favorite_count", 3},
                                            {"favorited", false},
                                            {"full_text", text},
                                            {"id_str", id},
                                            {"is_quote_status", false},
                                            {"lang", "en"},
                                            {"quote_count", 0},
                                            {"reply_count", 2},
                                            {"retweet_count", 1},
                                            {"retweeted", false},
                                            {"user_id_str", author["rest_id"].toString()}}}};
}

// Replaces one key of the tweet's legacy part.
inline QJsonObject withLegacy(QJsonObject tweet, const QString& key, const QJsonValue& value) {
  // toObject() gives a copy, so the changed object must be stored back. The key's former value is
  // replaced whole, not merged: setting "entities" twice keeps only the second.
  QJsonObject legacy = tweet["legacy"].toObject();
  legacy[key] = value;
  tweet["legacy"] = legacy;
  return tweet;
}

// The API nests tweets under "result"; quotes and retweets need this layer.
inline QJsonObject itemResult(const QJsonObject& result) { return QJsonObject{{"result", result}}; }

inline QJsonObject mediaJson(const QString& type, const QString& url, int w = 1200, int h = 600) {
  QJsonObject m{{"display_url", "pic.example/" + url},
                {"expanded_url", "https://example.com/" + url},
                {"id_str", url},
                {"indices", QJsonArray{}},
                {"media_url_https", "https://pbs.example/media/" + url + ".jpg"},
                {"original_info", QJsonObject{}},
                {"sizes", QJsonObject{{"large", QJsonObject{{"w", w}, {"h", h}}}}},
                {"type", type},
                {"url", "https://t.co/" + url}};
  // Videos and GIFs get variants in a deliberately unsorted order: high bitrate, a playlist
  // without a bitrate, low bitrate. Tests can thus tell whether the conversion sorts them.
  if (type != "photo") {
    m["video_info"] = QJsonObject{
        {"aspect_ratio", QJsonArray{16, 9}},
        {"duration_millis", 5000},
        {"variants",
         QJsonArray{
             QJsonObject{{"bitrate", 2000}, {"url", "https://v.example/" + url + "/high.mp4"}},
             QJsonObject{{"url", "https://v.example/" + url + "/pl.m3u8"}},
             QJsonObject{{"bitrate", 300}, {"url", "https://v.example/" + url + "/low.mp4"}}}}};
  }
  return m;
}

inline std::shared_ptr<const ketrion_generated::Tweet> readTweet(const QJsonObject& json) {
  return ketrion_generated::Tweet::fromJson(
      QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
}

inline std::shared_ptr<const ketrion_generated::User> readUser(const QJsonObject& json) {
  return ketrion_generated::User::fromJson(
      QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
}

// One timeline item as the client hands it over.
inline ketrion::TweetApiUtils::Ptr item(const QJsonObject& tweet, bool promoted = false) {
  auto record = readTweet(tweet);
  return ketrion::TweetApiUtils::create([&](ketrion::TweetApiUtilsBuilder& b) {
    b.tweet(record);
    // A tweet may lack its author, so both levels are checked before the user is set.
    if (record->core() && record->core()->userResults())
      b.user(record->core()->userResults()->result());
    if (promoted) b.promotedMetadata(ketrion_generated::JsonValue("advertiser"));
  });
}

}  // namespace plovix_test
