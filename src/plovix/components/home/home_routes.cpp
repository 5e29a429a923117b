#include "plovix/components/home/home_routes.h"

#include "platform/router/router.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"
#include "plovix/components/tweet/widgets/tweet_detail_page.h"

#include <QVBoxLayout>

namespace plovix {

using platform::router::RouterState;

namespace {

// A page whose content needs the provider container: made once the page
// sits below the provider scope.
class ContainerPage final : public QWidget {
 public:
  explicit ContainerPage(std::function<QWidget*(platform::state::ProviderContainer&)> build) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    whenContainerReady(this, [this, build](platform::state::ProviderContainer& c) {
      this->layout()->addWidget(build(c));
    });
  }
};

}  // namespace

PageBuilders withHomePages(PageBuilders pages, bool mainEdition) {
  if (!pages.contains(QStringLiteral("home"))) {
    if (mainEdition)
      pages.insert(QStringLiteral("home"),
                   [](const RouterState&) -> QWidget* { return new HomePage; });
    else
      pages.insert(QStringLiteral("home"),
                   [](const RouterState&) -> QWidget* { return new HomePageZulhaven; });
  }
  // The tweets of the home timelines open here.
  if (!pages.contains(QStringLiteral("detail")))
    pages.insert(QStringLiteral("detail"), [](const RouterState& s) -> QWidget* {
      const QString id = platform::router::requireParam(s, QStringLiteral("id"));
      std::optional<LegacyTweetData> tweet;
      if (const auto* given = std::any_cast<LegacyTweetData>(&s.extra)) tweet = *given;
      return new ContainerPage([id, tweet](platform::state::ProviderContainer& c) -> QWidget* {
        return new TweetDetailPage(c, id, tweet);
      });
    });
  if (mainEdition && !pages.contains(QStringLiteral("custom_home_tab_settings")))
    pages.insert(QStringLiteral("custom_home_tab_settings"),
                 [](const RouterState&) -> QWidget* { return new HomeTabCustomizationPage; });
  return pages;
}

void ShellAppRouter::setRouter(platform::router::Router* router) { router_ = router; }

QString ShellAppRouter::location() const { return router_ ? router_->location() : QString(); }

void ShellAppRouter::pushNamed(const QString& name, const QMap<QString, QString>& pathParameters,
                               const QMap<QString, QString>& queryParameters, std::any extra) {
  if (router_) router_->pushNamed(name, pathParameters, queryParameters, std::move(extra));
}

}  // namespace plovix
