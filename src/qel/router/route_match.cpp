/*
 * Flattens the route trees of all branches into one list, parents before children, then matches
 * locations against it and turns route names back into locations. Matching splits the path while
 * it is still percent-encoded and decodes each segment once; fillPattern encodes values again, so
 * a "/" inside a parameter survives both ways. The entries point into the caller's RouteDef trees,
 * which must outlive the table and stay where they are in memory.
 */
#include "qel/router/route_match.h"

#include <QUrl>
#include <QUrlQuery>

namespace qel::router {

// A path parameter wins over a query parameter of the same key. A key that is present with an
// empty value is returned, not refused.
QString requireParam(const RouterState& state, const QString& key) {
  if (auto it = state.pathParameters.find(key); it != state.pathParameters.end()) return *it;
  if (auto it = state.queryParameters.find(key); it != state.queryParameters.end()) return *it;
  throw RouteError("the page " + state.name.toStdString() + " needs the parameter " +
                   key.toStdString());
}

namespace {
// Empty parts are dropped, so "/a//b/" splits like "/a/b", and "/" gives no segments at all.
QStringList splitPath(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }
}  // namespace

RouteTable::RouteTable(const std::vector<BranchDef>& branches) {
  branchCount_ = static_cast<int>(branches.size());
  for (int b = 0; b < branchCount_; ++b) {
    const auto& routes = branches[static_cast<size_t>(b)].routes;
    branchLocations_.push_back(routes.empty() ? QStringLiteral("/")
                                              : joinPath(QStringLiteral("/"), routes.front().path));
    branchStandsFor_.push_back(branches[static_cast<size_t>(b)].standsFor);
    for (const RouteDef& r : routes) add(r, QStringLiteral("/"), {}, {}, b);
  }
}

// The chain and patterns come by value, so each child extends its own copy and siblings do not see
// one another.
void RouteTable::add(const RouteDef& route, const QString& parentPattern,
                     std::vector<const RouteDef*> chain, std::vector<QString> patterns,
                     int branch) {
  const QString pattern = joinPath(parentPattern, route.path);
  chain.push_back(&route);
  patterns.push_back(pattern);
  entries_.push_back({pattern, splitPath(pattern), chain, patterns, branch});
  // The first route of a name wins, as lookups go in table order.
  if (!route.name.isEmpty() && !byName_.contains(route.name))
    byName_.insert(route.name, entries_.size() - 1);
  for (const RouteDef& child : route.routes) add(child, pattern, chain, patterns, branch);
}

// A child with a leading "/" ignores its parent: "/a" and "b" give "/a/b", but "/a" and "/b" give
// "/b".
QString RouteTable::joinPath(const QString& parent, const QString& child) {
  if (child.startsWith(u'/')) return child;
  QString p = parent;
  if (!p.endsWith(u'/')) p += u'/';
  return p + child;
}

QString RouteTable::fillPattern(const QString& pattern, const Params& params) {
  QStringList out;
  for (const QString& seg : splitPath(pattern)) {
    if (!seg.startsWith(u':')) {
      out << seg;
      continue;
    }
    const QString key = seg.mid(1);
    const auto it = params.find(key);
    // An empty value would leave an empty segment, which splitPath drops, so the location would no
    // longer match its own pattern.
    if (it == params.end() || it->isEmpty())
      throw RouteError("missing path parameter " + key.toStdString() + " for " +
                       pattern.toStdString());
    out << QString::fromLatin1(QUrl::toPercentEncoding(*it));
  }
  return u'/' + out.join(u'/');
}

Params queryParametersOf(const QUrl& url) {
  Params out;
  if (!url.hasQuery()) return out;
  const QString query = url.query(QUrl::FullyEncoded);
  for (const QStringView item : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype at = item.indexOf(u'=');
    const QStringView key = at < 0 ? item : item.left(at);
    const QStringView value = at < 0 ? QStringView() : item.mid(at + 1);
    // Decoded by hand: the query decoder of the URL class gives up on
    // noncharacters (U+FFFF becomes U+FFFD).
    out.insert(QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8()));
  }
  return out;
}

std::optional<Match> RouteTable::matchLocation(const QString& location) const {
  // Encoded: a decoded path would split at an escaped "/" and be decoded twice.
  return match(QUrl(location).path(QUrl::FullyEncoded));
}

std::optional<Match> RouteTable::match(const QString& encodedPath) const {
  const QStringList segs = splitPath(encodedPath);
  for (const RouteEntry& e : entries_) {
    // Equal lengths are also what lets one index run over both lists below.
    if (e.segments.size() != segs.size()) continue;
    Params params;
    bool ok = true;
    for (qsizetype i = 0; i < segs.size() && ok; ++i) {
      const QString& want = e.segments[i];
      // Against "/a/user/:screenName", the path "/a/user/x%2Fy" has three segments and yields
      // "x/y".
      const QString got = QUrl::fromPercentEncoding(segs[i].toUtf8());
      if (want.startsWith(u':'))
        params.insert(want.mid(1), got);
      else
        ok = want == got;
    }
    if (!ok) continue;
    Match m{&e, params, {}};
    // Pages below the target need locations of their own: "/a/:id/b" under "/a/:id" with id 7
    // gives "/a/7" and "/a/7/b". A parent's parameters must occur in the child's full pattern too,
    // or fillPattern throws.
    for (const QString& p : e.chainPatterns) m.chainLocations.push_back(fillPattern(p, params));
    return m;
  }
  return std::nullopt;
}

QString RouteTable::namedLocation(const QString& name, const Params& pathParameters,
                                  const Params& queryParameters) const {
  const auto it = byName_.find(name);
  if (it == byName_.end()) throw RouteError("no route named " + name.toStdString());
  QString location = fillPattern(entries_[*it].pattern, pathParameters);
  if (!queryParameters.isEmpty()) {
    // Keys and values are encoded before they go in, so a "&" or "=" inside one does not split the
    // query when it is read back.
    QUrlQuery query;
    for (auto q = queryParameters.begin(); q != queryParameters.end(); ++q)
      query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(q.key())),
                         QString::fromLatin1(QUrl::toPercentEncoding(q.value())));
    location += u'?' + query.query(QUrl::FullyEncoded);
  }
  return location;
}

QString RouteTable::branchLocation(int branch) const {
  if (branch < 0 || branch >= branchCount_) throw RouteError("no such branch");
  return branchLocations_[static_cast<size_t>(branch)];
}

QString RouteTable::branchStandsFor(int branch) const {
  if (branch < 0 || branch >= branchCount_) return {};
  return branchStandsFor_[static_cast<size_t>(branch)];
}

}  // namespace qel::router
