#pragma once
// Matching locations against a route table and turning names into locations.

#include "qel/router/route.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace qel::router {

// One route of the table with the chain of routes above it.
struct RouteEntry {
  QString pattern;  // full path pattern
  QStringList segments;
  std::vector<const RouteDef*> chain;  // from the top route down to this one
  std::vector<QString> chainPatterns;  // the full pattern of every route of the chain
  int branch = 0;
};

// The query of a location as it stands in a URL, each key and value decoded
// once: every character comes back as it went in, noncharacters too.
Params queryParametersOf(const QUrl& url);

struct Match {
  const RouteEntry* entry = nullptr;
  Params pathParameters;
  // The matched location of every route of the chain.
  std::vector<QString> chainLocations;
};

class RouteTable {
 public:
  explicit RouteTable(const std::vector<BranchDef>& branches);

  // The first route, in table order, that matches a path as it stands in
  // a URL: percent escapes kept, each segment decoded once here.
  std::optional<Match> match(const QString& encodedPath) const;
  // The same for a whole location (path, query and fragment).
  std::optional<Match> matchLocation(const QString& location) const;
  // The location of the route named `name`; RouteError for an unknown name
  // or a missing path parameter.
  QString namedLocation(const QString& name, const Params& pathParameters,
                        const Params& queryParameters) const;
  bool hasName(const QString& name) const { return byName_.contains(name); }
  // The location a branch starts at: its first route's pattern.
  QString branchLocation(int branch) const;
  int branchCount() const { return branchCount_; }
  // The route name the branch's first page stands for; empty when none.
  QString branchStandsFor(int branch) const;

  static QString joinPath(const QString& parent, const QString& child);
  static QString fillPattern(const QString& pattern, const Params& params);

 private:
  void add(const RouteDef& route, const QString& parentPattern, std::vector<const RouteDef*> chain,
           std::vector<QString> patterns, int branch);

  std::vector<RouteEntry> entries_;
  QMap<QString, size_t> byName_;
  std::vector<QString> branchLocations_;
  std::vector<QString> branchStandsFor_;
  int branchCount_ = 0;
};

}  // namespace qel::router
