#pragma once
// The entities inside a text: hashtags, cashtags, media links, URLs and
// mentions, as the app keeps them. The types are generated from
// src/plovix/schema/values.json; their conversions are written in
// entities_data.cpp.

#include "plovix/api/twitter/data/entities_data_values.h"
#include "plovix/core/misc/utf8_held.h"

namespace plovix {

// The UTF-8 forms of a link and of an entity set, for records that hold
// them so (value::Utf8Held).
void write(value::Utf8Writer& out, const UrlData& url);
UrlData read(value::Utf8Reader& in, std::type_identity<UrlData>);
// An empty set takes no byte.
void write(value::Utf8Writer& out, const EntitiesData& entities);
EntitiesData read(value::Utf8Reader& in, std::type_identity<EntitiesData>);

}  // namespace plovix
