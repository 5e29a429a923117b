// A plain window of the program's size: prints "first frame" once it has
// painted, then stays up until it is ended. With "marker" it fills itself with the colour the
// first-card probe looks for, so the probe times it as it times a card.

#include <QApplication>
#include <QByteArray>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
 public:
  explicit Window(bool marker) : marker_(marker) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (marker_)
      QPainter(this).fillRect(rect(), QColor(255, 0, 200));
    else
      QPainter(this).fillRect(rect(), palette().window());
    if (!painted_) {
      painted_ = true;
      std::printf("first frame\n");
      std::fflush(stdout);
    }
  }

 private:
  bool marker_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window(argc > 1 && QByteArray(argv[1]) == "marker");
  window.setWindowTitle("Floor");
  // The program's own window size: a smaller one would hold a smaller
  // backing store and flatter the program's figures.
  window.resize(800, 980);
  window.show();
  return app.exec();
}
