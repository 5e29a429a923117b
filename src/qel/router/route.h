#pragma once
// Route descriptions and the routing state handed to page builders and to
// the redirect rule.

#include <QMap>
#include <QString>

#include <any>
#include <functional>
#include <stdexcept>
#include <vector>

class QWidget;

namespace qel::router {

using Params = QMap<QString, QString>;

struct RouterState {
  QString uri;              // path and query, as navigated to
  QString path;             // the location's path
  QString matchedLocation;  // the matched route's path with its parameters filled in
  QString fullPath;         // the matched route's pattern, e.g. "/a/user/:screenName"
  QString name;             // the matched route's name
  Params pathParameters;
  Params queryParameters;
  std::any extra;
  QString error;  // set only for the router's error page
};

struct RouteDef {
  QString path;  // relative to the parent unless it begins with "/"
  QString name;
  std::function<QWidget*(const RouterState&)> builder;
  bool fullscreenDialog = false;
  std::vector<RouteDef> routes;
};

// One branch of the shell: its own page stack over its routes.
struct BranchDef {
  QString label;
  std::vector<RouteDef> routes;
  // The name of a route of another branch whose page this branch's first
  // page shows too: going from here to that route's child pages stays in
  // this branch, over its first page.
  QString standsFor = {};
};

// A page that handles the back action itself (Esc, the mouse's back button)
// instead of being popped: true when it did.
class BackInterceptor {
 public:
  virtual ~BackInterceptor() = default;
  virtual bool interceptBack() = 0;
};

// A name, location or parameter the router cannot serve; builders throw it
// for a required value that is missing.
class RouteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The extra object as `T`; RouteError when it is absent or of another type.
template <class T>
const T& requireExtra(const RouterState& state) {
  if (const T* value = std::any_cast<T>(&state.extra)) return *value;
  throw RouteError("the page " + state.name.toStdString() + " needs its extra value");
}

// The path or query parameter `key`; RouteError when it is absent.
QString requireParam(const RouterState& state, const QString& key);

}  // namespace qel::router
