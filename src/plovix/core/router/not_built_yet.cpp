/*
 * Lists the route names that share one simple notice page, defines that page and registers it for
 * each listed name. The registration writes into the same map that the features fill and the route
 * table later reads, so it has to run between those two steps.
 */
#include "plovix/core/router/not_built_yet.h"

#include "platform/router/router.h"
#include "plovix/core/router/page_label.h"
#include "qel/widgets/scaffold.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace plovix {

// Each entry must be spelled as in the route table: a misspelled one leaves its route without a
// page, and building the routes throws.
const QStringList kNotBuiltYet{
    // The user pages and their lists.
    QStringLiteral("user"),
    QStringLiteral("following"),
    QStringLiteral("followers"),
    QStringLiteral("list_show"),
    QStringLiteral("list_members"),
    QStringLiteral("black_list_show"),
    QStringLiteral("mutes_list_show"),
    QStringLiteral("mylist"),
    QStringLiteral("myblack"),
    QStringLiteral("mymutes"),
    QStringLiteral("my"),
    // Search.
    QStringLiteral("search"),
    QStringLiteral("all_search"),
    QStringLiteral("user_search"),
    QStringLiteral("tweet_search"),
    QStringLiteral("tweet_search_filter"),
    QStringLiteral("mysearch"),
    // Settings.
    QStringLiteral("settings"),
    QStringLiteral("mysetting"),
    QStringLiteral("media_settings"),
    QStringLiteral("theme_settings"),
    QStringLiteral("custom_theme"),
    QStringLiteral("display_settings"),
    QStringLiteral("font_selection"),
    QStringLiteral("general_settings"),
    QStringLiteral("ml_settings"),
    QStringLiteral("translate_settings"),
    QStringLiteral("locale_settings"),
    QStringLiteral("clear"),
};

NotBuiltYetPage::NotBuiltYetPage(const platform::router::RouterState& state, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("NotBuiltYetPage"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  // Equal stretches above and below hold the two labels in the vertical centre.
  column->addStretch();
  column->addWidget(plainPageLabel(QStringLiteral("not built yet"), 16));
  column->addWidget(plainPageLabel(state.name));
  column->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(content, true));
}

// Checks and inserts name by name, so the entries ahead of a clash are already in the map when it
// throws. A name listed twice fails too, as the second pass finds the page from the first.
void registerNotBuiltYetPages(PageBuilders& pages) {
  for (const QString& name : kNotBuiltYet) {
    if (pages.contains(name))
      throw std::logic_error("route " + name.toStdString() +
                             " has a page: take it out of the not-built-yet table");
    pages.insert(name, [](const platform::router::RouterState& s) -> QWidget* {
      return new NotBuiltYetPage(s);
    });
  }
}

}  // namespace plovix
