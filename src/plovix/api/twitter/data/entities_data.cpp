/*
 * Converts the entity sets of API records into the app's values, and writes and reads those values
 * in a compact UTF-8 form. That form carries no field names: each list is its count followed by
 * its items, so every read must take fields in exactly the order the matching write put them. A
 * change to one side needs the same change to the other.
 */
#include "plovix/api/twitter/data/entities_data.h"

#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/hashtag.h"
#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/media_size.h"
#include "ketrion_generated/model/media_sizes.h"
#include "ketrion_generated/model/url.h"
#include "ketrion_generated/model/user_mention.h"
#include "plovix/api/twitter/data/from_v3_support.h"

namespace plovix {

namespace kg = ketrion_generated;

namespace {

// "sizes" / "large" / key, then "sizes" / "medium" / key, then 0.
int64_t largeSide(const kg::Media& media, bool height) {
  const auto& sizes = media.sizes();
  if (!sizes) return 0;
  // The fallback works per side, so height and width can come from different sizes: with a large
  // size of width 1200 and no height, and a medium height of 675, the result is 675 and 1200. A
  // delivered 0 counts as present and is returned.
  for (const auto* size : {sizes->large().get(), sizes->medium().get()}) {
    if (!size) continue;
    const auto& v = height ? size->h() : size->w();
    if (v) return *v;
  }
  return 0;
}

// Null items are skipped, so the result may be shorter than the input, whose size is only the
// upper bound reserved; the order is kept.
template <class Out, class In>
QList<Out> convertAll(const In& items) {
  QList<Out> out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& item : items)
    if (item) out.append(Out::fromV3(*item));
  return out;
}

}  // namespace

TagData TagData::fromV3(const kg::Hashtag& tag) { return TagData({from_v3::text(tag.text())}); }

// The sides go in height first, and both are 0 when the medium has no sizes.
EntitiesMediaData EntitiesMediaData::fromV3(const kg::Media& media) {
  return EntitiesMediaData({from_v3::text(media.url()), from_v3::text(media.displayUrl()),
                            largeSide(media, true), largeSide(media, false)});
}

// The three texts are passed by position and share one type, so a swap would compile unnoticed:
// displayed, expanded, then the short link.
UrlData UrlData::fromV3(const kg::Url& url) {
  return UrlData({from_v3::text(url.displayUrl()), from_v3::text(url.expandedUrl()),
                  from_v3::text(url.url())});
}

UserMentionData UserMentionData::fromV3(const kg::UserMention& mention) {
  return UserMentionData({from_v3::text(mention.screenName())});
}

namespace {
// An empty set shares the one default value.
EntitiesData made(EntitiesFields f) {
  if (f == EntitiesFields{}) return EntitiesData();
  return EntitiesData(std::move(f));
}
}  // namespace

EntitiesData EntitiesData::fromV3(const kg::Entities& entities) {
  Fields f;
  f.hashtags = convertAll<TagData>(entities.hashtags());
  // The media list itself may be absent, unlike the other three; it then stays empty.
  if (entities.media()) f.media = convertAll<EntitiesMediaData>(*entities.media());
  f.urls = convertAll<UrlData>(entities.urls());
  f.userMentions = convertAll<UserMentionData>(entities.userMentions());
  return made(std::move(f));
}

// Like fromV3, but leaves the media list empty even when the record delivers one.
EntitiesData EntitiesData::fromV3UserDescriptionEntity(const kg::Entities& entities) {
  Fields f;
  f.hashtags = convertAll<TagData>(entities.hashtags());
  f.urls = convertAll<UrlData>(entities.urls());
  f.userMentions = convertAll<UserMentionData>(entities.userMentions());
  return made(std::move(f));
}

void write(value::Utf8Writer& out, const UrlData& url) {
  out.text(url.displayUrl());
  out.text(url.expandedUrl());
  out.text(url.url());
}

// Each text is read in a statement of its own, which fixes the order to that of write().
UrlData read(value::Utf8Reader& in, std::type_identity<UrlData>) {
  UrlData::Fields f;
  f.displayUrl = in.text();
  f.expandedUrl = in.text();
  f.url = in.text();
  return UrlData(std::move(f));
}

namespace {

// The count goes first even for an empty list, as a 0, because readAll has no other sign of where
// a list ends.
template <class T, class Write>
void writeAll(value::Utf8Writer& out, const QList<T>& items, Write each) {
  out.number(items.size());
  for (const auto& item : items) each(item);
}

// `each` must consume exactly what the writer's callback put out for one item; otherwise every
// later field is read from the wrong place.
template <class T, class Read>
QList<T> readAll(value::Utf8Reader& in, Read each) {
  QList<T> items;
  const qsizetype n = in.count();
  items.reserve(n);
  for (qsizetype i = 0; i < n; ++i) items.append(each());
  return items;
}

}  // namespace

void write(value::Utf8Writer& out, const EntitiesData& entities) {
  // Writing nothing works only if the set is the last part of its record, since read() knows an
  // empty set by the end of the input; anything written after it would be taken for the hashtag
  // count.
  if (entities == EntitiesData()) return;
  const auto tag = [&out](const TagData& t) { out.text(t.text()); };
  // Five lists follow in a fixed order. A set with just the hashtag "qt" is written as 1, "qt", 0,
  // 0, 0, 0.
  writeAll(out, entities.hashtags(), tag);
  writeAll(out, entities.cashtags(), tag);
  writeAll(out, entities.media(), [&out](const EntitiesMediaData& m) {
    out.text(m.url());
    out.text(m.displayUrl());
    out.number(m.largeH());
    out.number(m.largeW());
  });
  writeAll(out, entities.urls(), [&out](const UrlData& u) { write(out, u); });
  writeAll(out, entities.userMentions(),
           [&out](const UserMentionData& m) { out.text(m.handle()); });
}

EntitiesData read(value::Utf8Reader& in, std::type_identity<EntitiesData>) {
  if (in.atEnd()) return EntitiesData();
  const auto tag = [&in] { return TagData({in.text()}); };
  EntitiesFields f;
  f.hashtags = readAll<TagData>(in, tag);
  f.cashtags = readAll<TagData>(in, tag);
  f.media = readAll<EntitiesMediaData>(in, [&in] {
    EntitiesMediaData::Fields m;
    m.url = in.text();
    m.displayUrl = in.text();
    // Height before width, as written.
    m.largeH = in.number();
    m.largeW = in.number();
    return EntitiesMediaData(std::move(m));
  });
  f.urls = readAll<UrlData>(in, [&in] { return read(in, std::type_identity<UrlData>{}); });
  f.userMentions = readAll<UserMentionData>(in, [&in] { return UserMentionData({in.text()}); });
  return EntitiesData(std::move(f));
}

}  // namespace plovix
