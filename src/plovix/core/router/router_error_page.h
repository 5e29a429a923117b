#pragma once
// The router's error page: a location or name that no route of the table
// matches, or a page that cannot be built without a value it needs.

#include <QWidget>

namespace qel::router {
struct RouterState;
}

namespace plovix {

class RouterErrorPage : public QWidget {
  Q_OBJECT
 public:
  explicit RouterErrorPage(const qel::router::RouterState& state, QWidget* parent = nullptr);
};

}  // namespace plovix
