// The link launcher, the multi-line field and the hero dialog route.
#include "platform/logging/logger.h"
#include "plovix/core/services/custom_text_field.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "plovix/core/services/link_launcher.h"
#include "qel/widgets/navigator.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace plovix;

namespace {

// Records what a launcher opens. The callbacks from context() capture this object by pointer, so
// it must stay in place and outlive the launchers built from them. The preference is read at call
// time, so a test may set it before or after context().
struct Opened {
  std::vector<QUrl> external;
  std::vector<QString> inApp;
  bool externally = true;
  LauncherContext context() {
    LauncherContext c;
    c.openLinksExternally = [this] { return externally; };
    c.openExternally = [this](const QUrl& u) {
      external.push_back(u);
      return true;
    };
    c.openInAppWebView = [this](const QString& t) { inApp.push_back(t); };
    return c;
  }
};

TEST(LinkLauncher, ChoosesBrowserOrWebViewAndRewritesTheWebHost) {
  struct Case {
    const char* url;
    bool preference;
    bool always;
    const char* external;  // "" when none
    const char* inApp;
  };
  const Case cases[] = {
      {"https://x.com/user/status/1?s=20", true, false, "https://mobile.x.com/user/status/1?s=20",
       ""},
      {"https://example.org/a", true, false, "https://example.org/a", ""},
      {"https://x.com/a", false, false, "", "https://x.com/a"},
      {"https://x.com/a", false, true, "https://mobile.x.com/a", ""},
      {"http://sub.x.com/a", true, false, "http://sub.x.com/a", ""},
      {"mailto:someone@example.org", true, false, "", ""},
      {"file:///etc/passwd", false, false, "", ""},
      {"javascript:alert(1)", true, true, "", ""},
      {"https:///no-host", true, true, "", ""},
  };
  for (const auto& c : cases) {
    // A fresh recorder for each row, so an entry left by an earlier link cannot satisfy a later
    // one.
    Opened opened;
    opened.externally = c.preference;
    Launcher(opened.context())(c.url, c.always);
    EXPECT_EQ(opened.external.empty() ? QString() : opened.external[0].toString(),
              QString(c.external))
        << c.url;
    EXPECT_EQ(opened.inApp.empty() ? QString() : opened.inApp[0], QString(c.inApp)) << c.url;
  }
}

TEST(LinkLauncher, ABadTextFailsTheCallAndOpenerFailuresAreLogged) {
  Opened opened;
  Launcher launch(opened.context());
  EXPECT_THROW(launch("http://exa mple.org/%zz"), std::invalid_argument);
  EXPECT_TRUE(opened.external.empty());

  QStringList warnings;
  // Filtered by logger and level because the warnings are later compared as an exact list, where
  // an unrelated record would fail the test.
  auto sub = platform::Logger::root().onRecord([&](const platform::LogRecord& r) {
    if (r.loggerName == "UrlLauncher" && r.level == platform::LogLevel::warning)
      warnings << r.message;
  });
  // A failing opener, and one that finds nothing to open the link with: the
  // user is told each time.
  QStringList told;
  auto context = opened.context();
  context.openExternally = [](const QUrl&) -> bool { throw std::runtime_error("no browser"); };
  EXPECT_NO_THROW(Launcher(context, [&](const QString& m) { told << m; })("https://example.org/"));
  // Returning false counts as a failure just like throwing: both end in one warning and one
  // message to the user.
  context.openExternally = [](const QUrl&) { return false; };
  Launcher(context, [&](const QString& m) { told << m; })("https://example.org/b");
  EXPECT_EQ(warnings, (QStringList{"cant launch url https://example.org/",
                                   "cant launch url https://example.org/b"}));
  EXPECT_EQ(told, (QStringList{"could not open https://example.org/",
                               "could not open https://example.org/b"}));
}

TEST(CustomTextFieldView, ReturnMovesOnAndSaveHandsTheTextOver) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  QString saved;
  auto* field = new CustomTextField("initial", "hint", 3, [&](const QString& t) { saved = t; });
  auto* next = new QLineEdit();
  layout->addWidget(field);
  layout->addWidget(next);
  form.show();
  // A widget only reports focus while its window is active, so the hasFocus check further down
  // depends on this.
  QApplication::setActiveWindow(&form);
  field->setFocus();
  QApplication::processEvents();
  // The hint in light grey, with room at both sides.
  auto* empty = new CustomTextField("", "paste the cookie here", 2, {});
  // Added after the line edit, so Return in the first field still moves on to that line edit.
  layout->addWidget(empty);
  form.resize(360, 240);
  QApplication::processEvents();
  const QImage shot = form.grab().toImage();
  // QImage::save does not create missing directories.
  QDir().mkpath(PLOVIX_RENDER_DIR);
  EXPECT_TRUE(shot.save(PLOVIX_RENDER_DIR "/custom_text_field.png"));
  // The viewport's geometry is relative to the field; shifting it by the field's position gives
  // form coordinates, as used by the two checks below.
  const QRect inside = empty->viewport()->geometry().translated(empty->pos());
  EXPECT_GE(inside.left() - empty->x(), 20);
  // QRect::right() is the last pixel inside, hence the extra 1: with the field ending at 351 and
  // the viewport's right at 330, the gap is 20.
  EXPECT_GE(empty->x() + empty->width() - inside.right() - 1, 20);
  // The padding is the field's own background, not the window's.
  const QPoint padding(empty->x() + 10, empty->y() + empty->height() / 2);
  // The grabbed image is in device pixels, so the point is scaled: at ratio 2, (19, 100) is read
  // at (38, 200).
  EXPECT_EQ(shot.pixelColor(padding * shot.devicePixelRatio()),
            empty->palette().color(QPalette::Base));
  EXPECT_EQ(field->placeholderText(), "hint");
  EXPECT_EQ(field->palette().color(QPalette::PlaceholderText).rgba(), 0xFFBDBDBDu);
  EXPECT_EQ(field->font().pixelSize(), 15);
  // Three lines were asked for, so with a line spacing of 18 the height must be at least 54 and
  // below 84.
  EXPECT_GE(field->sizeHint().height(), 3 * field->fontMetrics().lineSpacing());
  EXPECT_LT(field->sizeHint().height(), 4 * field->fontMetrics().lineSpacing() + 12);

  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(field, &enter);
  EXPECT_EQ(field->toPlainText(), "initial");  // no new line
  EXPECT_TRUE(next->hasFocus());
  field->save();
  EXPECT_EQ(saved, "initial");
}

TEST(HeroDialogRouteView, CentresItsPageAndIgnoresTheBarrier) {
  QWidget root;
  root.resize(600, 800);
  auto* nav = new qel::Navigator(&root);
  nav->setGeometry(root.rect());
  root.show();
  nav->push(qel::QelPage{"home", [] { return new QLabel("home"); }}.createRoute(250));
  // Ends the running transition at once, so the dialog is pushed over a settled page.
  nav->completeTransitions();
  auto result = nav->push(new HeroDialogRoute([](qel::Navigator*) {
    auto* page = new QLabel("picture");
    page->setFixedSize(200, 100);
    return page;
  }));
  nav->completeTransitions();
  QApplication::processEvents();
  auto* route = qobject_cast<HeroDialogRoute*>(nav->currentRoute());
  ASSERT_TRUE(route);
  EXPECT_FALSE(route->barrierDismissible());
  EXPECT_FALSE(route->fullscreenDialog());
  // Both centres are rounded to whole pixels, so a difference of one pixel on each axis is
  // allowed.
  const QPoint offset = route->content()->geometry().center() - nav->rect().center();
  EXPECT_LE(offset.manhattanLength(), 2);
  // The centred 200x100 page covers about x 200 to 399 and y 350 to 449, so (5, 5) lands on the
  // barrier.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), nav->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(nav, &press);
  EXPECT_FALSE(result.isFinished());
  // The value given to pop arrives through the result that push returned, which is unfinished for
  // as long as the route is open.
  nav->pop(42);
  nav->completeTransitions();
  ASSERT_TRUE(result.isFinished());
  EXPECT_EQ(result.result().toInt(), 42);
}

}  // namespace
