// A plain window: prints "first frame" once it has painted, then stays up
// until it is ended.

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), palette().window());
    if (!painted_) {
      painted_ = true;
      std::printf("first frame\n");
      std::fflush(stdout);
    }
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  window.setWindowTitle("Floor");
  window.resize(600, 800);
  window.show();
  return app.exec();
}
