/*
 * Builds a scrolling column of tiles: the version, the community links, an optional grid of
 * downloads and the legal pages. The constructor reads the addresses, the launcher and the version
 * from the provider container once, so a later change of those values does not reach an open page.
 * Web links leave in two ways: through the launcher, or for the legal pages straight through the
 * external opener. The stored update record is looked up at construction, to decide on the
 * download grid, and again in showChangelog() on each tap of the version tile.
 */
#include "plovix/components/about/widgets/about_page.h"

#include "platform/state/container.h"
#include "plovix/components/changelog/model/maker_addresses.h"
#include "plovix/components/changelog/provider/current_changelog_provider.h"
#include "plovix/components/changelog/widgets/changelog_dialog.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/core/misc/language_change.h"
#include "plovix/core/services/device_info.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;

namespace {

QWidget* logo() {
  // The app's name stands for the logo picture.
  auto* label = new QLabel(QStringLiteral("Plovix"));
  QFont f = label->font();
  f.setPixelSize(56);
  f.setBold(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedHeight(100);
  return label;
}

// Stacks the tiles without gaps. The layout makes each tile a child of the box, but the box itself
// has no parent until the caller adds it to a layout.
QWidget* card(const QList<QWidget*>& tiles) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (QWidget* tile : tiles) column->addWidget(tile);
  return box;
}

TweetIcon* glyph(const QString& name) { return new TweetIcon(icons::material(name), 24, QColor()); }

}  // namespace

// The container is kept by reference, also in the callback of the account tile, so it must outlive
// the page.
AboutPage::AboutPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AboutPage"));
  followTitle(this, &qel::S::about);
  const MakerAddresses addresses = container.read(makerAddressesProvider);
  const Launcher launcher = container.read(launcherProvider);
  // The tiles call this long after the constructor has returned, so the launcher is captured by
  // value. An exception that left a tap handler would run into Qt's event loop, which does not
  // support that, hence the catch.
  auto launch = [launcher](const QString& url, bool external) {
    try {
      launcher(url, external);
    } catch (const std::exception&) {
      // Not a link: a setting that holds no address opens nothing.
    }
  };
  const QString version = container.read(deviceInfoProvider).version;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new qel::VelkoSliverAppBar(
      new qel::ThemedText(qel::S::current().about(), qel::TextRole::titleLarge,
                          Qt::AlignLeft | Qt::AlignVCenter),
      {}, false));
  auto* list = new QWidget;
  auto* entries = new QVBoxLayout(list);
  entries->setContentsMargins(16, 16, 16, 16);
  entries->setSpacing(12);
  entries->addWidget(logo());

  auto tile = [](const QString& icon, const QString& title, std::optional<QString> subtitle,
                 std::function<void()> onTap, const QString& name) {
    qel::QelListTile::Options o;
    o.leading = glyph(icon);
    o.title = title;
    o.subtitle = std::move(subtitle);
    o.onTap = std::move(onTap);
    auto* t = new qel::QelListCard(o);
    t->setObjectName(name);
    return t;
  };
  entries->addWidget(card({
      tile(
          QStringLiteral("info"), QStringLiteral("version ") + version, std::nullopt,
          [this] { showChangelog(); },  // the tile is the page's own child
          QStringLiteral("versionTile")),
      tile(
          QStringLiteral("group"), QStringLiteral("Telegram Group for English"),
          addresses.communityEnglishUrl,
          [launch, url = addresses.communityEnglishUrl] { launch(url, false); },
          QStringLiteral("englishGroup")),
      tile(
          QStringLiteral("group"), QStringLiteral("Telegram Group for Chinese"),
          addresses.communityChineseUrl,
          [launch, url = addresses.communityChineseUrl] { launch(url, false); },
          QStringLiteral("chineseGroup")),
      tile(
          QStringLiteral("alternate_email"), QStringLiteral("Plovix on Twitter"),
          QStringLiteral("Follow @plovix_app "),
          [&container] {
            // The router is looked up at the tap, not at construction; when the provider holds
            // none, the tap does nothing.
            if (auto router = container.read(routerProvider))
              router->pushNamed(QStringLiteral("user"),
                                {{QStringLiteral("screenName"), QStringLiteral("plovix_app")}}, {},
                                {});
          },
          QStringLiteral("makerAccount")),
  }));

  // The other platforms, once the maker's service has answered at least once.
  const auto database = container.read(localDatabaseProvider);
  // Decided once per page: when no record is stored yet, the card is left out and otherPlatforms()
  // stays null for this page, even if a record arrives while it is open.
  if (database && newestStoredChangelog(*database)) {
    struct Platform {
      QString label, icon, url;
    };
    const QList<Platform> platforms{
        {QStringLiteral("Android"), QStringLiteral("android"), addresses.androidStoreUrl},
        {QStringLiteral("Android APK"), QStringLiteral("android"), addresses.websiteUrl},
        {QStringLiteral("MacOS"), QStringLiteral("laptop_mac"), addresses.appleStoreUrl},
        {QStringLiteral("iOS"), QStringLiteral("phone_iphone"), addresses.appleStoreUrl},
        {QStringLiteral("Windows"), QStringLiteral("desktop_windows"), addresses.websiteUrl},
        {QStringLiteral("Linux"), QStringLiteral("computer"), addresses.websiteUrl},
    };
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    int i = 0;
    for (const Platform& p : platforms) {
      auto* button = qel::QelButton::transparent(glyph(p.icon), qel::QelButton::label(p.label),
                                                 [launch, url = p.url] { launch(url, true); });
      button->setObjectName(p.label);
      // Two buttons per row in list order: index 3, iOS, lands in row 3 / 2 = 1 and column 3 % 2 =
      // 1, so the six entries fill three rows.
      cells->addWidget(button, i / 2, i % 2);
      ++i;
    }
    otherPlatforms_ = new qel::ExpansionCard(QStringLiteral("other platforms"), {grid}, true);
    otherPlatforms_->setObjectName(QStringLiteral("otherPlatforms"));
    entries->addWidget(otherPlatforms_);
  }

  // Straight to the system's browser.
  auto openDirectly =
      [opener = container.read(launcherContextProvider).openExternally](const QString& url) {
        // QUrl turns the scheme into lower case, so an address written with "HTTPS" passes as
        // well. An empty address or a bare host name has an empty scheme and is dropped without a
        // message.
        const QUrl u(url);
        if (opener && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http")))
          opener(u);
      };
  entries->addWidget(card({
      tile(
          QStringLiteral("menu_book"), qel::S::current().privacyPolicy(), std::nullopt,
          [openDirectly, url = addresses.privacyPolicyUrl] { openDirectly(url); },
          QStringLiteral("privacyPolicy")),
      tile(
          QStringLiteral("menu_book"), qel::S::current().termsOfUse(), std::nullopt,
          [openDirectly, url = addresses.termsOfUseUrl] { openDirectly(url); },
          QStringLiteral("termsOfUse")),
  }));
  // Takes up the spare height, so the cards stay together at the top of a tall window.
  entries->addStretch();

  auto* scroll = new QScrollArea;
  // Without this the list would keep its own size instead of following the width of the view.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(list);
  column->addWidget(new qel::VelkoScaffold(scroll, true), 1);
}

void AboutPage::showChangelog() {
  // Looked up afresh on each call, so a record stored after the page was built is found here. A
  // missing database is treated like a missing record.
  const auto database = container_.read(localDatabaseProvider);
  const auto record = database ? newestStoredChangelog(*database) : std::nullopt;
  if (!record) {
    container_.read(messageServiceProvider).showText(QStringLiteral("No update notes yet"));
    return;
  }
  // The launcher, the record and the target are held as locals that the lambdas below capture by
  // value, because the link callback runs while the dialog is open, when this method's own
  // variables may be gone.
  const Launcher launcher = container_.read(launcherProvider);
  const ChangelogData data = *record;
  const UpdateTarget target = container_.read(updateTargetProvider);
  // An update is offered only when the record is newer than what runs.
  const bool newer =
      shouldShowChangelogDialog(container_.read(deviceInfoProvider), data, target).show;
  // A NoNavigatorError ends the call quietly: no dialog opens and no other message takes its
  // place.
  try {
    container_.read(messageServiceProvider)
        .showDialogRaw([data, launcher, newer, target](auto close) {
          // Both returns must have the same type, because the lambda's return type is deduced from
          // them. The close callback is moved on only one of the two paths, so neither uses it
          // after the move.
          if (!newer) return ChangelogDialog::notes(data, std::move(close), target);
          return new ChangelogDialog(
              data, false, std::move(close),
              [launcher](const QString& url) {
                try {
                  launcher(url, true);
                } catch (const std::exception&) {
                }
              },
              target);
        });
  } catch (const NoNavigatorError&) {
  }
}

}  // namespace plovix
