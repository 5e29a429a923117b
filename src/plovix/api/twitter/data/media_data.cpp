/*
 * Converts delivered media into picture or video values and forwards MediaData's calls to
 * whichever kind it holds. The conversions may compute a ratio by plain division, because each
 * kind's init replaces an unusable one with the default. A video's addresses are sorted at
 * conversion, and bestUrl relies on that order later.
 */
#include "plovix/api/twitter/data/media_data.h"

#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/media_size.h"
#include "ketrion_generated/model/media_sizes.h"
#include "ketrion_generated/model/media_video_info.h"
#include "ketrion_generated/model/media_video_info_variants_inner.h"
#include "platform/logging/logger.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/value_record.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

// No view lays out a ratio of 0, infinity or NaN.
double usableRatio(double ratio) {
  return std::isfinite(ratio) && ratio > 0 ? ratio : kDefaultAspectRatio;
}

QString optionalIntText(const std::optional<int64_t>& v) {
  return v ? QString::number(*v) : QStringLiteral("null");
}

}  // namespace

void ImageMediaData::init() { f_.aspectRatioDouble = usableRatio(f_.aspectRatioDouble); }

QString ImageMediaData::bestUrl() const {
  // The query is simply appended, so baseUrl has to come without one.
  return f_.baseUrl + QStringLiteral("?name=large&format=png");
}

QString ImageMediaData::medium() const {
  return f_.baseUrl + QStringLiteral("?name=medium&format=jpg");
}

ImageMediaData ImageMediaData::fromV3(const kg::Media& media) {
  const kg::MediaSize* large = media.sizes() ? media.sizes()->large().get() : nullptr;
  std::optional<int64_t> w, h;
  if (large) {
    w = large->w();
    h = large->h();
  }
  // Per-media lines: fine level only.
  const auto& log = platform::Logger::get(QStringLiteral("MediaData"));
  log.fine(QStringLiteral("fromV3 width: ") + optionalIntText(w) + QStringLiteral(" , height: ") +
           optionalIntText(h));
  // Without a large size both defaults apply and the ratio is 16:9. A height of 0 gives infinity,
  // or NaN for 0/0, which init then replaces.
  const double width = w ? static_cast<double>(*w) : 16.0;
  const double height = h ? static_cast<double>(*h) : 9.0;
  const double ratio = width / height;
  log.fine(QStringLiteral("fromV3 aspectRatioDouble: ") + value::doubleText(ratio));
  return ImageMediaData({from_v3::text(media.mediaUrlHttps()), ratio});
}

void VideoMediaData::init(Data& d) { d.aspectRatioDouble = usableRatio(d.aspectRatioDouble); }

QString VideoMediaData::bestUrl() const {
  // Made when asked: the addresses are kept in UTF-8, and only a played or
  // saved video asks.
  const QList<QString> v = variants();
  if (v.isEmpty()) return QString();
  // The list ascends by bit rate with unrated entries last, so this counts on one unrated entry at
  // the end: rates 256000, 832000, 2176000 and one without give index 2, the 2176000 one. With one
  // rated and one unrated entry the first is taken.
  return v.size() <= 2 ? v.front() : v[v.size() - 2];
}

VideoMediaData VideoMediaData::fromV3(const kg::Media& media) {
  Fields f;
  const auto& info = media.videoInfo();
  // 16:9 stands unless the record brings a ratio of exactly two numbers.
  f.aspectRatioDouble = 1.7777777777777777;
  if (info && info->aspectRatio() && info->aspectRatio()->size() == 2) {
    const auto& r = *info->aspectRatio();
    // 9 and 16 give 0.5625; a second number of 0 gives a value that init replaces.
    f.aspectRatioDouble = static_cast<double>(r[0]) / static_cast<double>(r[1]);
  }
  if (info && info->durationMillis())
    f.duration = std::chrono::milliseconds(*info->durationMillis());
  if (info && info->variants()) {
    // The delivered list is const, so its pointers are copied for sorting; nulls are left out here
    // because the comparison dereferences both sides.
    std::vector<std::shared_ptr<const kg::MediaVideoInfoVariantsInner>> items;
    for (const auto& item : *info->variants())
      if (item) items.push_back(item);
    // Ascending bit rate; those without one after all others, in delivered order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
      // Two entries without a rate compare as equal, which keeps the ordering valid for the sort.
      // Rates 832000, none, 256000 become 256000, 832000, none.
      if (!a->bitrate() || !b->bitrate()) return a->bitrate() && !b->bitrate();
      return *a->bitrate() < *b->bitrate();
    });
    // Entries without an address are dropped, so they do not count in the position bestUrl picks.
    for (const auto& item : items)
      if (item->url()) f.variants.append(from_v3::text(*item->url()));
  }
  f.thumbnail = ImageMediaData({from_v3::text(media.mediaUrlHttps()), f.aspectRatioDouble});
  // Every type other than "animated_gif" becomes a video; choosing what to convert is left to the
  // caller.
  f.type = media.type() == "animated_gif" ? MediaType::gif : MediaType::video;
  return VideoMediaData(std::move(f));
}

// A default-made MediaData holds a default picture, the variant's first kind, so there is a value
// to visit.
MediaType MediaData::type() const {
  return std::visit([](const auto& m) { return m.type(); }, v_);
}

// std::visit needs the same return type from both kinds; the explicit QString ensures it whether a
// kind returns a value or a reference.
QString MediaData::bestUrl() const {
  return std::visit([](const auto& m) { return QString(m.bestUrl()); }, v_);
}

QString MediaData::appropriateUrl() const {
  return std::visit([](const auto& m) { return QString(m.appropriateUrl()); }, v_);
}

double MediaData::aspectRatioDouble() const {
  return std::visit([](const auto& m) { return m.aspectRatioDouble(); }, v_);
}

size_t MediaData::hash() const {
  return std::visit([](const auto& m) { return m.hash(); }, v_);
}

QString MediaData::toString() const {
  return std::visit([](const auto& m) { return m.toString(); }, v_);
}

}  // namespace plovix
