#pragma once
// The help picture of the cookie sign-in: how to copy the cookie of a
// browser session, step by step, drawn by the app itself.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace plovix {

// The steps the picture shows, in order; `webOrigin` is the service's web
// address the user signs in at.
QStringList cookieLoginHelpSteps(const QString& webOrigin);
// The picture: a title and the numbered steps, each with its icon.
QImage cookieLoginHelpPicture(const QString& webOrigin);

// The picture as one page of the gallery: drawn whole inside its box, and a
// tap beside it (not on it) closes the help.
class CookieHelpPictureView : public QWidget {
  Q_OBJECT
 public:
  explicit CookieHelpPictureView(QImage picture, QWidget* parent = nullptr);
  // Where the picture is drawn inside the view.
  [[nodiscard]] QRect pictureRect() const;
  // The picture's own size, for a gallery that sizes its items to them.
  [[nodiscard]] QSize sizeHint() const override { return picture_.size(); }

 signals:
  void tappedBeside();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
  std::optional<QPointF> pressAt_;
};

// Opens the help over `from`'s navigator: a hero dialog that a tap on its
// barrier does not close, holding a one-picture zoomable gallery that a
// vertical drag or a tap beside the picture closes.
void showCookieLoginHelp(QWidget* from, const QString& webOrigin);

}  // namespace plovix
