#pragma once
// The app's route table: the routes under "/a" and the shell branches of
// both editions. Every route has a page: a name without a builder fails the
// router's construction.

#include "qel/router/route.h"

#include <QHash>

namespace plovix {

using PageBuilder = std::function<QWidget*(const qel::router::RouterState&)>;
// Builders by route name. Each feature fills its own routes through one
// register function (registerHomePages, registerTweetPages, ...), which the
// composition root calls.
using PageBuilders = QHash<QString, PageBuilder>;

// Adds the page of `name`; a second page for one name fails.
void addPage(PageBuilders& pages, const QString& name, PageBuilder builder);

// Every route name of one edition's table: the routes under "/a" and the
// shell branches.
QStringList routeNames(bool mainEdition);

// The one top route "/a" ("home") with its children; throws std::logic_error
// for a route without a page.
std::vector<qel::router::RouteDef> plovixRoutes(const PageBuilders& pages);
// The shell branches of the main or the bookmark-manager edition.
std::vector<qel::router::BranchDef> plovixBranches(bool mainEdition, const PageBuilders& pages);

}  // namespace plovix
