#pragma once
// The attached media of the compose card with a button that removes them.

#include "plovix/components/compose/model/compose_state.h"
#include "qel/widgets/themed.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

namespace qel {
class QelButton;
}

namespace plovix {

// Pictures from their files: one at its own proportions; two to four in a
// 16:9 box, side by side, one beside two, or two by two.
class ComposeImages : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  explicit ComposeImages(const QList<PickedFile>& files, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }
  // The cells of the pictures in a box of the given size.
  static QList<QRectF> cells(int count, QSizeF box, double gap);
  // Whether the worker has read the pictures.
  bool picturesRead() const { return picturesRead_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<QImage> images_;  // null until the worker has read them
  QSize firstSize_;       // from the first file's header
  bool picturesRead_ = false;
};

// A picked video: its first frame is not decoded here; a framed 16:9 box
// with a play mark and the file name stands for it.
class ComposeVideo : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  explicit ComposeVideo(const PickedFile& file, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return width * 9 / 16; }
  QSize sizeHint() const override { return {400, 225}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PickedFile file_;
};

class ComposeMedia : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  ComposeMedia(const ComposeState& state, std::function<void()> onClear, QWidget* parent = nullptr);
  qel::QelButton* clearButton() const { return clear_; }
  QWidget* mediaView() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* view_ = nullptr;
  qel::QelButton* clear_ = nullptr;
};

}  // namespace plovix
