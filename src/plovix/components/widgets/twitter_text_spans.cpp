/*
 * Finds the entities in the raw text first, then walks the text from left to right and cuts it at
 * the places found. The entity passes share one list of raw-text ranges, sorted by start. Entity
 * runs take their words from the entity's data, plain runs from the gaps between the ranges. HTML
 * escapes are resolved only after cutting, since that changes lengths and would shift the indices.
 */
#include "plovix/components/widgets/twitter_text_spans.h"

#include "plovix/core/misc/string_utils.h"

#include <vector>

namespace plovix {

namespace {

using Entity = std::variant<TagData, UrlData, UserMentionData, EntitiesMediaData>;

struct Located {
  qsizetype start;
  qsizetype end;
  Entity entity;
};

// Sorted by start; an equal start goes after those already there, so the
// pass order (hashtags, links, mentions, media) decides ties.
void addEntity(std::vector<Located>& list, Located entity) {
  auto it = list.begin();
  while (it != list.end() && it->start <= entity.start) ++it;
  list.insert(it, std::move(entity));
}

// Each search starts where the item found last in this pass ended, so repeats land on successive
// places. With two tags "a" in "#a #a", the first takes 0 to 2 and the second, searched from 2,
// takes 3 to 5.
template <class T, class Needles>
void locatePass(const QString& text, const QList<T>& items, Needles needles,
                std::vector<Located>& out) {
  qsizetype position = 0;
  for (const auto& item : items) {
    std::optional<std::pair<qsizetype, qsizetype>> found;
    for (const QString& needle : needles(item)) {
      found = findEntityIndices(text, needle, position);
      if (found) break;
    }
    // An item absent from the text gives no run and leaves `position` alone, so later items can
    // still be found.
    if (!found) continue;
    position = found->second;
    addEntity(out, {found->first, found->second, item});
  }
}

// Touching entities leave an empty gap, and overlapping ones a start beyond the end; neither adds
// a run.
void addPlain(QList<TwitterTextSpan>& spans, const QString& text, qsizetype start, qsizetype end,
              bool trimEnd) {
  if (start >= end || end > text.size()) return;
  const QString piece = parseHtmlEntities(trimOne(text.mid(start, end - start), trimEnd));
  if (piece.isEmpty()) return;
  spans.push_back({TwitterTextSpan::Kind::plain, piece, std::monostate{}});
}

}  // namespace

std::optional<std::pair<qsizetype, qsizetype>> findEntityIndices(const QString& text,
                                                                 const QString& needle,
                                                                 qsizetype from) {
  // Searched in the text itself: lower-casing may change a text's length
  // ("İ" becomes two units), and the indices must hold for the original.
  // Simple case folding maps one character to one of the same length.
  if (from < 0 || from > text.size() || needle.isEmpty()) return std::nullopt;
  const qsizetype start = text.indexOf(needle, from, Qt::CaseInsensitive);
  if (start < 0) return std::nullopt;
  return std::pair{start, start + needle.size()};
}

QList<TwitterTextSpan> buildTwitterTextSpans(const QString& text,
                                             const std::optional<EntitiesData>& entities,
                                             const std::optional<QString>& urlToIgnore) {
  std::vector<Located> located;
  if (entities) {
    locatePass(
        text, entities->hashtags(),
        [](const TagData& t) {
          return QList<QString>{QStringLiteral("#") + t.text(),
                                QStringLiteral("\uFF03") + t.text()};
        },
        located);
    locatePass(
        text, entities->urls(), [](const UrlData& u) { return QList<QString>{u.url()}; }, located);
    locatePass(
        text, entities->userMentions(),
        [](const UserMentionData& m) { return QList<QString>{QStringLiteral("@") + m.handle()}; },
        located);
    locatePass(
        text, entities->media(), [](const EntitiesMediaData& m) { return QList<QString>{m.url()}; },
        located);
  }

  QList<TwitterTextSpan> spans;
  qsizetype previousEnd = 0;
  for (const auto& entity : located) {
    // In "Hi @bob #x" the mention is at 3 to 7 and the tag at 8 to 10: the gaps cut are 0 to 3 and
    // 7 to 8, and the tail from 10 is empty.
    addPlain(spans, text, previousEnd, entity.start, false);
    if (const auto* tag = std::get_if<TagData>(&entity.entity)) {
      spans.push_back({TwitterTextSpan::Kind::hashtag, QStringLiteral("#") + tag->text(), *tag});
    } else if (const auto* url = std::get_if<UrlData>(&entity.entity)) {
      // An ignored link adds no run, yet previousEnd still moves past it, so its address does not
      // turn up as plain text.
      if (!urlToIgnore || url->url() != *urlToIgnore)
        spans.push_back({TwitterTextSpan::Kind::url, url->displayUrl(), *url});
    } else if (const auto* mention = std::get_if<UserMentionData>(&entity.entity)) {
      spans.push_back(
          {TwitterTextSpan::Kind::mention, QStringLiteral("@") + mention->handle(), *mention});
    }
    // A media link shows nothing: the picture is the card's media row.
    previousEnd = entity.end;
  }
  addPlain(spans, text, previousEnd, text.size(), true);
  return spans;
}

}  // namespace plovix
