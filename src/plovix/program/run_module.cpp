#include "plovix/program/run_module.h"

#include "platform/logging/logger.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/program/app_container.h"

#include <QApplication>
#include <QMessageBox>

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
  GuardedApplication app(argc, argv);
  int status = 1;
  {
    AppContainer root;
    if (runStartUp(root.startUpSteps(), showErrorWindow) != 0) return 1;
    status = app.exec();
  }
  return status;
}

}  // namespace plovix
