#pragma once
// The page of a route whose screen is not in the app yet: it names the route
// and shows what it was given, so every route of the table resolves.

#include <QWidget>

namespace platform::router {
struct RouterState;
}

namespace plovix {

class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  explicit PlaceholderPage(const platform::router::RouterState& state, QWidget* parent = nullptr);
};

// The router's error page.
class RouterErrorPage : public QWidget {
  Q_OBJECT
 public:
  explicit RouterErrorPage(const platform::router::RouterState& state, QWidget* parent = nullptr);
};

}  // namespace plovix
