#pragma once
// Small pieces the block-list and mute pages share: a page frame with its
// app bar over a scrolling column, a card background, a flow of chips.

#include <QLayout>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace plovix {

// The page: app bar with `title`, then a scrolling column; `column()` is
// where the content goes.
class LocalListPage : public QWidget {
  Q_OBJECT
 public:
  explicit LocalListPage(const QString& title, QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }
  // Removes every widget of the column.
  void clearColumn();

 private:
  QVBoxLayout* column_;
};

// A rounded card in the theme's surface colour.
class LocalListCard : public QWidget {
  Q_OBJECT
 public:
  explicit LocalListCard(QWidget* parent = nullptr);
  // A card inside another one draws no background of its own.
  void setFlat(bool flat) { flat_ = flat; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool flat_ = false;
};

// A Material Icons glyph (ligature name or code point) in the theme's
// colour for icons on the page.
class ThemedGlyph : public QWidget {
  Q_OBJECT
 public:
  ThemedGlyph(QString glyph, int size, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString glyph_;
  int size_;
};

// Lays its items out left to right, wrapping into rows.
class FlowLayout : public QLayout {
 public:
  FlowLayout(int spacing, QWidget* parent = nullptr);
  ~FlowLayout() override;
  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override;

 private:
  int arrange(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  int spacing_;
};

// Plain text only: names and keywords are what others wrote.
QWidget* plainText(const QString& text, bool bold = false);

}  // namespace plovix
