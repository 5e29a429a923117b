/*
 * Declares a dialog body and the action bar that goes with it. The bar is built from a list of
 * widgets and exposes an ActionBarLayout whose height depends on the width it is given, since its
 * actions take either a row or a column. QelDialog receives its parts in one Options value and
 * hands out its scrolling body, bar and title through accessors.
 */
#pragma once

#include "qel/theme/qel_theme_extensions.h"
#include "qel/widgets/themed.h"

#include <QLayout>
#include <QList>
#include <QPointer>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace qel {

class ElidedText;

// Lays actions out in a row with the free space around them, or, when they do
// not fit, in a centred column.
class ActionBarLayout : public QLayout {
 public:
  explicit ActionBarLayout(QWidget* parent = nullptr);
  ~ActionBarLayout() override;

  void setGaps(int rowGap, int columnGap);
  [[nodiscard]] bool stacked() const { return stacked_; }

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override { return static_cast<int>(items_.size()); }
  // QList::value() gives null for an index out of range, which is how QLayout expects a walk over
  // its items to end.
  [[nodiscard]] QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSize() const override;
  // Makes outer layouts ask heightForWidth(), as the same actions need another height stacked than
  // in a row.
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  [[nodiscard]] bool fitsInRow(int width) const;
  [[nodiscard]] int rowWidth() const;

  QList<QLayoutItem*> items_;
  int rowGap_ = 16, columnGap_ = 8;
  bool stacked_ = false;
};

class QelDialogActionBar : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit QelDialogActionBar(const QList<QWidget*>& actions, QWidget* parent = nullptr);
  [[nodiscard]] ActionBarLayout* actionLayout() const { return layout_; }

 protected:
  void applyTheme() override;

 private:
  ActionBarLayout* layout_;
};

// The kit's dialog body: title, a fixed header, a scrolling content and the
// action bar; at most 600 wide and 800 high. It never closes itself.
class QelDialog : public Themed<QWidget> {
  Q_OBJECT
 public:
  static constexpr int maxWidth = 600;
  static constexpr int maxHeight = 800;

  struct Options {
    std::optional<QString> title;
    QWidget* header = nullptr;
    QWidget* content = nullptr;
    // An unset list and an empty one are different values, so code reading this can tell them
    // apart.
    std::optional<QList<QWidget*>> actions;
    bool antiAliasClip = false;
    std::optional<EdgeInsets> contentPadding;
  };
  explicit QelDialog(Options options, QWidget* parent = nullptr);

  [[nodiscard]] QScrollArea* body() const { return body_; }
  [[nodiscard]] QelDialogActionBar* actionBar() const { return actionBar_; }
  [[nodiscard]] ElidedText* titleText() const { return title_; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  Options options_;
  QVBoxLayout* column_ = nullptr;
  ElidedText* title_ = nullptr;
  QScrollArea* body_ = nullptr;
  QWidget* bodyInner_ = nullptr;
  // QPointer clears itself when the bar is deleted, so actionBar() then returns null rather than a
  // stale pointer.
  QPointer<QelDialogActionBar> actionBar_;
};

}  // namespace qel
