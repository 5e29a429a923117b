#pragma once
// Tweet views in a themed provider scope with a local database for the
// card heights.

#include "../../ketrion/client_fixture.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "tweet/tweet_fixture.h"
#include "widget_render.h"

#include <QVBoxLayout>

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

  ListFixture() { database = plovix::LocalDatabase::open(dbDir.path()); }
  ~ListFixture() override {
    root.reset();
    database.reset();
  }

  // An empty themed window of the given size.
  void window(int width = 560, int height = 800) {
    if (!container) make();
    root = themedWindow(*container, container->read(plovix::lightThemeProvider));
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
    saveRender(*root, QStringLiteral(TWEET_LIST_RENDER_DIR), name);
  }
};

}  // namespace plovix_test
