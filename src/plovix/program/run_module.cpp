#include "plovix/program/run_module.h"

#include "platform/logging/logger.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/components/widgets/twitter_text.h"
#include "plovix/program/app_container.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace plovix {

namespace {

// The guarded scope for work the start-up leaves running: an exception that
// reaches the event loop is logged instead of ending the process.
class GuardedApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (...) {
      platform::Logger::get(QStringLiteral("Plovix"))
          .severe(QStringLiteral("uncaught error"), std::current_exception());
      return false;
    }
  }
};

void showErrorWindow(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Plovix"),
                  QStringLiteral("Plovix could not start."), QMessageBox::Close);
  box.setInformativeText(text);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Before the window is up: the same kind of window as the start-up error.
DatabaseBusyChoice askWhenDatabaseBusy() {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Plovix"),
                  QStringLiteral("The local database is in use: another Plovix may be running."),
                  QMessageBox::NoButton);
  box.setInformativeText(
      QStringLiteral("Plovix can run without it, keeping nothing of this run, or quit."));
  box.setTextFormat(Qt::PlainText);
  QPushButton* run = box.addButton(QStringLiteral("Run without it"), QMessageBox::AcceptRole);
  QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
  box.setDefaultButton(quit);
  box.setEscapeButton(quit);
  box.exec();
  return box.clickedButton() == run ? DatabaseBusyChoice::runWithoutStore
                                    : DatabaseBusyChoice::quit;
}

}  // namespace

int runModule(const QStringList& arguments) {
  // Qt keeps pointers to argc and argv for the application's lifetime.
  static int argc = 1;
  static QByteArray name("plovix");
  static char* argv[] = {name.data(), nullptr};
  Q_UNUSED(arguments);  // the module reads no arguments
  // The web view's engine needs a GL context shared from the start; making
  // it loads the GL stack, so a run that cannot show a web view skips it.
  if (webEngineCanStartInThisRun()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QCoreApplication::setApplicationName(QStringLiteral("plovix"));
  // The version and build the runner's version resource carries.
  QCoreApplication::setApplicationVersion(QStringLiteral("1.3.6+2024041801"));
  AppSettings settings;
  settings.whenDatabaseBusy = askWhenDatabaseBusy;
  // The database's file is opened while the application object connects to
  // the display.
  settings.openingDatabase = startOpeningDatabase(settings.databaseBusyWaitMs);
  GuardedApplication app(argc, argv);
  // The font database is read from every installed font on first use
  // (about 10 ms with a few hundred) and kept for the whole process: a
  // thread of its own reads it, and finds the emoji family, while start-up
  // goes on, so the window's first text does not wait for it. The
  // application waits for the thread.
  struct FontsRead {
    // The font is made here: the desktop's theme is asked for it on the
    // window's thread only.
    std::unique_ptr<QThread> thread{QThread::create([font = QFont()] {
      (void)QFontDatabase::families();
      (void)emojiFontOf(font);
    })};
    FontsRead() { thread->start(); }
    ~FontsRead() { thread->wait(); }
  } fontsRead;
  int status = 1;
  {
    AppContainer root(std::move(settings));
    const int started = runStartUp(root.startUpSteps(), showErrorWindow);
    if (started != 0) return started == kStartUpQuit ? 0 : 1;
    status = app.exec();
  }
  return status;
}

}  // namespace plovix
