// The media, entity, retweet and upload records read and write as the
// service's JSON form says.

#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/extended_entities.h"
#include "ketrion_generated/model/hashtag.h"
#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/media_media_stats.h"
#include "ketrion_generated/model/media_size.h"
#include "ketrion_generated/model/media_sizes.h"
#include "ketrion_generated/model/media_upload_response.h"
#include "ketrion_generated/model/media_upload_response_processing_info.h"
#include "ketrion_generated/model/media_video_info.h"
#include "ketrion_generated/model/symbols.h"
#include "ketrion_generated/model/url.h"

#include <gtest/gtest.h>

using namespace ketrion_generated;

namespace {

// Uses the record pointer without a test, so it is for object texts only: the JSON text null would
// give no record to write.
template <class R>
std::string roundTrip(const std::string& json) {
  try {
    return R::fromJson(json)->toJson();
  } catch (const std::exception& e) {
    return std::string("ERROR ") + e.what();
  }
}

// The string members that the Media cases start from, without braces so that more members can be
// added behind them. The keys are in the order the writer uses.
const std::string kSixStrings =
    R"("display_url":"d","expanded_url":"e","id_str":"1","media_url_https":"m","type":"photo","url":"u")";

}  // namespace

// A text with only the strings still writes "indices", "original_info" and "sizes", which have
// empty presets, while "video_info" and other optional members stay out. With several strings
// missing, the error names displayUrl, the first in field order. The null reason under
// "ext_media_availability" is kept because that member is raw JSON, where null is a value.
TEST(MediaRecords, ReadAndWrite) {
  struct Case {
    std::string json;
    std::string expected;
  };
  const Case cases[] = {
      {"{" + kSixStrings + "}",
       R"({"display_url":"d","expanded_url":"e","id_str":"1","indices":[],"media_url_https":"m",)"
       R"("original_info":{},"sizes":{},"type":"photo","url":"u"})"},
      {R"({"display_url":"d","expanded_url":"e","id_str":"1","type":"photo","url":"u"})",
       "ERROR Deserializing to 'Media' failed due to: Tried to construct class \"Media\" with "
       "null for non-nullable field \"mediaUrlHttps\"."},
      {R"({"media_url_https":"m","type":"photo"})",
       "ERROR Deserializing to 'Media' failed due to: Tried to construct class \"Media\" with "
       "null for non-nullable field \"displayUrl\"."},
      {"{" + kSixStrings + R"(,"sizes":null,"original_info":{"height":"1"}})",
       "ERROR Deserializing to 'Media' failed due to: Deserializing to 'MediaOriginalInfo' failed "
       "due to: Deserializing to 'int' failed due to: expected a JSON integer but found string"},
      {"{" + kSixStrings + R"(,"sizes":{"large":{"w":1,"h":2,"resize":"fit"}}})",
       R"({"display_url":"d","expanded_url":"e","id_str":"1","indices":[],"media_url_https":"m",)"
       R"("original_info":{},"sizes":{"large":{"h":2,"resize":"fit","w":1}},"type":"photo","url":"u"})"},
      {"{" + kSixStrings +
           R"(,"video_info":{"variants":[{"url":"a","bitrate":5},{"content_type":"x"}],"aspect_ratio":[]}})",
       R"({"display_url":"d","expanded_url":"e","id_str":"1","indices":[],"media_url_https":"m",)"
       R"("original_info":{},"sizes":{},"type":"photo","url":"u","video_info":{"aspect_ratio":[],)"
       R"("variants":[{"bitrate":5,"url":"a"},{"content_type":"x"}]}})"},
      {"{" + kSixStrings + R"(,"ext_media_availability":{"status":"Available","reason":null}})",
       R"({"display_url":"d","expanded_url":"e","ext_media_availability":{"status":"Available","reason":null},)"
       R"("id_str":"1","indices":[],"media_url_https":"m","original_info":{},"sizes":{},"type":"photo","url":"u"})"},
  };
  for (auto& c : cases) EXPECT_EQ(roundTrip<Media>(c.json), c.expected) << c.json;

  // Two separate reads of one text must be equal and hash alike. The third text differs by one in
  // a nested record, which shows that equality goes down into nested records and doesn't stop at
  // the outer fields.
  auto a = Media::fromJson("{" + kSixStrings + R"(,"mediaStats":{"view_count":1234}})");
  auto b = Media::fromJson("{" + kSixStrings + R"(,"mediaStats":{"view_count":1234}})");
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->hashCode(), b->hashCode());
  EXPECT_EQ(*a->mediaStats()->viewCount(), 1234);
  auto c = Media::fromJson("{" + kSixStrings + R"(,"mediaStats":{"view_count":1235}})");
  EXPECT_FALSE(*a == *c);
  // sizes() can be followed without a test although the text has no "sizes", since its preset is
  // an empty record. The fields inside that record are still unset.
  EXPECT_FALSE(a->sizes()->medium());
}

// Entities presets four of its lists to empty but not "media", so an empty object is written back
// with four keys. ExtendedEntities does preset "media".
TEST(EntityRecords, ReadAndWrite) {
  EXPECT_EQ(roundTrip<Entities>("{}"),
            R"({"hashtags":[],"symbols":[],"urls":[],"user_mentions":[]})");
  EXPECT_EQ(roundTrip<Entities>(R"({"media":[]})"),
            R"({"hashtags":[],"media":[],"symbols":[],"urls":[],"user_mentions":[]})");
  // An absent "media" and an empty one are two different states, in equality as well as in the
  // written text. Giving the field a preset would merge them.
  EXPECT_FALSE(*Entities::fromJson("{}") == *Entities::fromJson(R"({"media":[]})"));
  EXPECT_EQ(roundTrip<ExtendedEntities>("{}"), R"({"media":[]})");
  // The unknown key "x" sits in a record inside a list: skipping works at each level, not just at
  // the top.
  EXPECT_EQ(roundTrip<Entities>(R"({"hashtags":[{"text":"a","x":1}],"urls":[{"url":"u"}]})"),
            R"({"hashtags":[{"text":"a"}],"symbols":[],"urls":[{"url":"u"}],"user_mentions":[]})");
  // The failing item is an empty object, so its own build fails first. Media, the list and
  // Entities then each add their wrapping to that message.
  EXPECT_EQ(roundTrip<Entities>(R"({"media":[{}]})"),
            "ERROR Deserializing to 'Entities' failed due to: Deserializing to 'List<Media>' "
            "failed due to: Deserializing to 'Media' failed due to: Tried to construct class "
            "\"Media\" with null for non-nullable field \"displayUrl\".");

  // Same fields, two kinds: the same JSON, but not equal.
  auto h = Hashtag::fromJson(R"({"indices":[1,2],"text":"t"})");
  auto s = Symbols::fromJson(R"({"indices":[1,2],"text":"t"})");
  EXPECT_EQ(h->toJson(), s->toJson());
  // Equality includes the record's type, so comparing the written JSON can't stand in for it.
  EXPECT_FALSE(h->equals(*s));
  // Optional fields without a preset stay unset. "indices" is one of them here, unlike in Media,
  // where it starts as an empty list.
  auto url = Url::fromJson(R"({"url":"u"})");
  EXPECT_FALSE(url->displayUrl());
  EXPECT_FALSE(url->indices());
}

// The media id is above 2^53, where doubles no longer hold every integer, so a reader that went
// through a double would change its last digits. A null "processing_info" is dropped, but an empty
// object is a record with nothing set and is written back as {}.
TEST(UploadRecords, ReadAndWrite) {
  const std::string four =
      R"("expires_after_secs":86400,"media_id":1234567890123456789,"media_id_string":"1234567890123456789","media_key":"k")";
  struct Case {
    std::string json;
    std::string expected;
  };
  // "state" takes any string, so "weird" reads and is written unchanged; a number there still
  // fails. The id in quotes is refused too: digits in a string don't count as an integer. The
  // known keys of "processing_info" come back sorted and "x" is gone.
  const Case cases[] = {
      {"{" + four + "}", "{" + four + "}"},
      {"{" + four + R"(,"processing_info":null})", "{" + four + "}"},
      {"{" + four + R"(,"processing_info":{}})", "{" + four + R"(,"processing_info":{}})"},
      {"{" + four + R"(,"processing_info":{"state":"weird","check_after_secs":5,"x":1}})",
       "{" + four + R"(,"processing_info":{"check_after_secs":5,"state":"weird"}})"},
      {R"({"expires_after_secs":1,"media_id":1,"media_id_string":"1"})",
       "ERROR Deserializing to 'MediaUploadResponse' failed due to: Tried to construct class "
       "\"MediaUploadResponse\" with null for non-nullable field \"mediaKey\"."},
      {R"({"expires_after_secs":1,"media_id":"1","media_id_string":"1","media_key":"k"})",
       "ERROR Deserializing to 'MediaUploadResponse' failed due to: Deserializing to 'int' failed "
       "due to: expected a JSON integer but found string"},
      {R"({"expires_after_secs":1,"media_id":1,"media_id_string":"1","media_key":"k","processing_info":{"state":1}})",
       "ERROR Deserializing to 'MediaUploadResponse' failed due to: Deserializing to "
       "'MediaUploadResponseProcessingInfo' failed due to: Deserializing to 'String' failed due "
       "to: expected a JSON string but found integer"},
  };
  for (auto& c : cases) EXPECT_EQ(roundTrip<MediaUploadResponse>(c.json), c.expected) << c.json;
  // Checks the number itself, as the comparisons above see only its text.
  EXPECT_EQ(MediaUploadResponse::fromJson("{" + four + "}")->mediaId(), 1234567890123456789);
}
