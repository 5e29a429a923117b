// What Qt alone needs to show a first screen of tweets: a window of the
// program's size with 9 plain cards in a scroll area, each with a bold name,
// a handle, a wrapped text of the kind the bench service's first tweets
// carry (Latin with a dash, an arrow and a letter of the mathematical
// alphabet, each found in another font), five counted buttons and a 48 px
// author picture decoded on a worker from a 400x400 JPEG in the marker colour
// the first-card probe looks for. No service, no data, no program code: the
// floor under the first card's step.
//   floor_cards --write-picture PATH   writes the JPEG (not timed)
//   floor_cards PATH                    shows the cards

#include <QApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace {

constexpr int kCards = 9;
constexpr int kPicture = 48;

QWidget* card(int i, QLabel** picture) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  *picture = new QLabel;
  (*picture)->setFixedSize(kPicture, kPicture);
  row->addWidget(*picture, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  auto* top = new QHBoxLayout;
  auto* name = new QLabel(QStringLiteral("Author number %1").arg(i));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  top->addWidget(name);
  top->addWidget(new QLabel(QStringLiteral("@author_%1 · %2h").arg(i).arg(i + 1)));
  top->addStretch();
  column->addLayout(top);
  auto* text = new QLabel(
      QStringLiteral("A tweet of a few lines, number %1, about \U0001D54F \u2014 with a link "
                     "https://example.com/%1 \u2192 and the rest of its text, which wraps at "
                     "the card's width as a real one would.")
          .arg(i));
  text->setWordWrap(true);
  column->addWidget(text);
  auto* buttons = new QHBoxLayout;
  for (int b = 0; b < 5; ++b) {
    auto* button = new QToolButton;
    button->setText(QString::number((i + 1) * (b + 3) * 17));
    button->setAutoRaise(true);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  column->addLayout(buttons);
  row->addLayout(column, 1);
  return w;
}

QImage decoded(const QByteArray& bytes) {
  QImage image = QImage::fromData(bytes, "JPEG");
  return image.scaled(kPicture, kPicture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--write-picture") {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 200));
    return image.save(QString::fromLocal8Bit(argv[2]), "JPEG", 90) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor_cards PICTURE | --write-picture PICTURE\n");
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "floor_cards: cannot read %s\n", argv[1]);
    return 1;
  }
  const QByteArray bytes = file.readAll();
  QApplication app(argc, argv);

  QScrollArea window;
  window.setWindowTitle(QStringLiteral("Floor cards"));
  window.setWidgetResizable(true);
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  for (int i = 0; i < kCards; ++i) {
    QLabel* picture = nullptr;
    column->addWidget(card(i, &picture));
    // Each picture is decoded on a worker and set when it is done, as the
    // program does.
    auto* watcher = new QFutureWatcher<QImage>(picture);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, picture, [picture, watcher] {
      picture->setPixmap(QPixmap::fromImage(watcher->result()));
    });
    watcher->setFuture(QtConcurrent::run(decoded, bytes));
  }
  column->addStretch();
  window.setWidget(list);
  // The program's own window size.
  window.resize(800, 980);
  window.show();
  return app.exec();
}
