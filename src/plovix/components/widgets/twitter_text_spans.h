#pragma once
// A tweet text cut into plain runs and entity runs (hashtags, links,
// mentions); media links drop out and HTML escapes of plain runs resolve.
// Every run is plain text: nothing here is ever read as markup.

#include "plovix/api/twitter/data/entities_data.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace plovix {

struct TwitterTextSpan {
  enum class Kind { plain, hashtag, url, mention };
  Kind kind = Kind::plain;
  QString text;
  std::variant<std::monostate, TagData, UrlData, UserMentionData> entity;
  bool isEntity() const { return kind != Kind::plain; }
  bool operator==(const TwitterTextSpan&) const = default;
};

// Start and end (exclusive) of the needle at or after `from`, ignoring case;
// nothing when absent or when `from` lies beyond the text.
std::optional<std::pair<qsizetype, qsizetype>> findEntityIndices(const QString& text,
                                                                 const QString& needle,
                                                                 qsizetype from);

QList<TwitterTextSpan> buildTwitterTextSpans(const QString& text,
                                             const std::optional<EntitiesData>& entities,
                                             const std::optional<QString>& urlToIgnore);

}  // namespace plovix
