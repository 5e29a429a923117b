#pragma once
// The routes whose pages are not in the app yet. They open one small page
// that says so; a feature that builds one of them registers its page and
// takes the name out of kNotBuiltYet, until the table is empty.

#include "plovix/core/router/app_routes.h"

#include <QStringList>
#include <QWidget>

namespace plovix {

extern const QStringList kNotBuiltYet;

class NotBuiltYetPage : public QWidget {
  Q_OBJECT
 public:
  explicit NotBuiltYetPage(const platform::router::RouterState& state, QWidget* parent = nullptr);
};

// Registers NotBuiltYetPage for each name of kNotBuiltYet. Runs after every
// feature: a name that already has a real page fails, so the table cannot
// hide a page that exists.
void registerNotBuiltYetPages(PageBuilders& pages);

}  // namespace plovix
