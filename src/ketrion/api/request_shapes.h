#pragma once

// What the operations put on the wire, apart from sending it: query
// encoding, the variables merge of the read operations, the CreateTweet
// variables, the REST form and query tables and the upload paths.

#include "ketrion_generated/runtime/json_value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ketrion {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Key=value pairs joined by "&", each encoded as a URL query component:
// letters, digits, "-", ".", "_" and "~" stay, a space becomes "+", every
// other UTF-8 byte a percent escape.
std::string encodeQuery(const Pairs& pairs);

// The stored variables with the caller's put over them: a present key keeps
// its place, a new one is appended in the caller's order. Throws TypeError
// when the stored variables are not an object.
ketrion_generated::JsonValue mergeVariables(const ketrion_generated::JsonValue* stored,
                                            const ketrion_generated::JsonValue::Object& caller);

ketrion_generated::JsonValue createTweetVariables(std::string_view attachmentUrl,
                                                  std::string_view replyToId,
                                                  const std::vector<std::string>& mediaIds,
                                                  std::string_view text);

Pairs friendshipsForm(std::string_view userId);
Pairs mentionsQuery();
Pairs guideQuery();

std::string uploadInitPath(int64_t totalBytes, std::string_view mediaType,
                           std::string_view mediaCategory);
std::string uploadAppendPath(std::string_view mediaId, int64_t segmentIndex);
std::string uploadFinalizePath(std::string_view mediaId);

// The "fieldToggles" text the search sends.
inline constexpr std::string_view kSearchFieldToggles = R"({"withArticleRichContentState": false})";

}  // namespace ketrion
