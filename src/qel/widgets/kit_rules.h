#pragma once

#include <QString>

#include <optional>

namespace qel {

// Leading padding that lines a radio's 40-pixel circle up with the icons of
// neighbouring tiles: clamp(base - (40 - iconSize) / 2, 0, base).
double radioLeadingPadding(double base, double iconSize);

// A load starts when what lies beyond the viewport is at most half of it.
bool shouldLoadMore(double extentAfter, double viewportExtent);

// The strip along the start edge where a back drag may begin.
double backDragStripWidth(double startInset);

enum class PageRouteType { slide, fade };
// The location's "transition" query value: "fade" fades, anything else slides.
PageRouteType pageRouteTypeFor(const std::optional<QString>& transition);

}  // namespace qel
