#pragma once
// Tweet views in a themed provider scope with a local database for the
// card heights.

#include "../../ketrion/client_fixture.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "qel/theme/theme_scope.h"
#include "tweet/tweet_fixture.h"

#include <QDir>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix_test {

// A timeline answer with the service headers every such answer carries.
inline ScriptedReply timelineReply(std::string body, int status = 200) {
  ScriptedReply r = jsonReply(std::move(body), status);
  r.headers = ketrion_test::serviceHeaders();
  return r;
}

struct ListFixture : TweetFixture {
  QTemporaryDir dbDir;
  std::unique_ptr<QWidget> root;
  QVBoxLayout* column = nullptr;

  ListFixture() { plovix::localDatabase = plovix::LocalDatabase::open(dbDir.path()); }
  ~ListFixture() override {
    root.reset();
    plovix::localDatabase.reset();
  }

  // An empty themed window of the given size.
  void window(int width = 560, int height = 800) {
    if (!container) make();
    root = std::make_unique<QWidget>();
    new platform::state::ProviderScope(root.get(), *container, {});
    qel::VelkoTheme theme = container->read(plovix::lightThemeProvider);
    qel::setTheme(root.get(), theme.themeData);
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, qel::toQColor(theme.colors.averageBackgroundColor));
    root->setPalette(pal);
    root->setAutoFillBackground(true);
    column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 0, 0, 0);
    root->resize(width, height);
    root->show();
  }

  void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
  }

  void save(const QString& name) {
    settle();
    // Fades that run once are shown at their end, as a user sees them.
    for (auto* a : root->findChildren<QVariantAnimation*>())
      if (a->state() == QAbstractAnimation::Running && a->totalDuration() > 0)
        a->setCurrentTime(a->totalDuration());
    QCoreApplication::processEvents();
    QDir().mkpath(TWEET_LIST_RENDER_DIR);
    ASSERT_TRUE(root->grab().save(QStringLiteral(TWEET_LIST_RENDER_DIR "/") + name + ".png"));
  }
};

}  // namespace plovix_test
