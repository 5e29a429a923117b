#pragma once
// The app's route table: the routes under "/a" and the shell branches of
// both editions. Every route resolves: a screen not in the app yet is a
// placeholder page naming the route.

#include "platform/router/route.h"

#include <QHash>

namespace plovix {

using PageBuilder = std::function<QWidget*(const platform::router::RouterState&)>;
// Builders by route name; a name without one gets the placeholder page.
using PageBuilders = QHash<QString, PageBuilder>;

// The one top route "/a" ("home") with its children.
std::vector<platform::router::RouteDef> plovixRoutes(const PageBuilders& pages);
// The shell branches of the main or the bookmark-manager edition.
std::vector<platform::router::BranchDef> plovixBranches(bool mainEdition,
                                                        const PageBuilders& pages);

}  // namespace plovix
