// A scroll area of 1,000 labels of a tweet's length: the floor of a wheel
// step's cost. Of the size given (the program's window), else 600x800.
//   floor_scroll [WIDTH HEIGHT]

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QScrollArea area;
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  for (int i = 0; i < 1000; ++i) {
    auto* label = new QLabel(QString("Label %1: a line of text about as long as a short tweet, "
                                     "wrapped where the window ends.")
                                 .arg(i));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  area.setWidget(content);
  area.setWidgetResizable(true);
  area.setWindowTitle("Floor scroll");
  if (argc > 2)
    area.resize(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toInt());
  else
    area.resize(600, 800);
  area.show();
  return app.exec();
}
