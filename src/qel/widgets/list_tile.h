/*
 * Declares the tappable row that the kit's lists are built from, and the card, radio and switch
 * rows derived from it. A row is described by one options struct, which the base keeps where its
 * subclasses can read it. What a tap does is decided in the virtual onTapped: the radio base turns
 * it into select, and the switch row has its own override. Radio and switch rows offer no setter
 * for their state; they report a tap through a callback and show what they were built with.
 */
#pragma once

#include "qel/theme/qel_theme_extensions.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPainterPath;

namespace qel {

class ElidedText;

// The kit's list row: leading, a title and subtitle column, trailing.
class QelListTile : public Themed<QWidget> {
  Q_OBJECT
 public:
  enum class RowAlignment { center, top };
  struct Options {
    QWidget* leading = nullptr;  // taken over
    std::optional<QString> title;
    std::optional<QString> subtitle;
    QWidget* trailing = nullptr;  // taken over
    std::function<void()> onTap;
    bool enabled = true;
    // Unset is not the same as zero in these optionals: an absent leadingPadding is what
    // defaultLeadingPadding stands in for, while insets of zero are a real request for no space.
    std::optional<BorderRadius> borderRadius;
    std::optional<EdgeInsets> contentPadding;
    std::optional<EdgeInsets> leadingPadding;
    std::optional<EdgeInsets> trailingPadding;
    RowAlignment rowAlignment = RowAlignment::center;
    bool multilineTitle = false;
  };

  explicit QelListTile(Options options, QWidget* parent = nullptr);

  [[nodiscard]] bool tileEnabled() const { return options_.enabled; }
  [[nodiscard]] ElidedText* titleText() const { return title_; }
  [[nodiscard]] ElidedText* subtitleText() const { return subtitle_; }
  [[nodiscard]] QWidget* leadingBox() const { return leadingBox_; }
  [[nodiscard]] QWidget* trailingBox() const { return trailingBox_; }
  // The colour icons inside the row are drawn in.
  [[nodiscard]] Argb iconColor() const;

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // Entering and leaving only schedule a repaint; no hover flag is kept among the fields.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  virtual void onTapped();
  // What a subclass puts in place of an absent padding.
  [[nodiscard]] virtual EdgeInsets defaultLeadingPadding() const;
  [[nodiscard]] QPainterPath highlightPath() const;

  Options options_;

 private:
  QHBoxLayout* row_ = nullptr;
  // Guarded pointers, so an accessor returns null once its box has been destroyed and callers have
  // to check.
  QPointer<QWidget> leadingBox_;
  QPointer<QWidget> middle_;
  QPointer<QWidget> trailingBox_;
  // Plain pointers, unlike the boxes above: they start null and are not cleared if the text widget
  // is destroyed.
  ElidedText* title_ = nullptr;
  ElidedText* subtitle_ = nullptr;
  bool pressed_ = false;
};

// A list tile on a card background.
class QelListCard : public QelListTile {
  Q_OBJECT
 public:
  struct Border {
    Argb color = 0;
    double width = 1;
  };
  QelListCard(Options options, std::optional<Argb> color = std::nullopt,
              std::optional<Border> border = std::nullopt, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Static, so it can work on the options before the base class exists, when no member of the card
  // may be used yet.
  static Options cardOptions(Options o);
  std::optional<Argb> color_;
  std::optional<Border> border_;
};

// The radio control: a 40-pixel box with the circle in its middle.
class RadioIndicator : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit RadioIndicator(bool selected, QWidget* parent = nullptr);
  void setOnChanged(std::function<void()> f) { onChanged_ = std::move(f); }
  [[nodiscard]] bool selected() const { return selected_; }
  [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool selected_;
  std::function<void()> onChanged_;
};

// The switch control; it reports taps and shows what it was built with.
class SwitchIndicator : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit SwitchIndicator(bool value, QWidget* parent = nullptr);
  void setOnToggle(std::function<void()> f) { onToggle_ = std::move(f); }
  [[nodiscard]] bool value() const { return value_; }
  [[nodiscard]] QSize sizeHint() const override { return {60, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool value_;
  std::function<void()> onToggle_;
};

// The part of the radio row that does not depend on the value's type. moc does not support
// Q_OBJECT in a class template, so the meta-object lives here and the template below adds just the
// value and its callback.
class QelRadioTileBase : public QelListTile {
  Q_OBJECT
 public:
  [[nodiscard]] RadioIndicator* radio() const { return radio_; }

 protected:
  QelRadioTileBase(bool selected, std::optional<QString> title, std::optional<QString> subtitle,
                   std::optional<EdgeInsets> contentPadding,
                   std::optional<EdgeInsets> leadingPadding, QWidget* parent);
  // Goes straight to select, so options_.onTap plays no part in this path.
  void onTapped() override { select(); }
  [[nodiscard]] EdgeInsets defaultLeadingPadding() const override;
  virtual void select() = 0;

 private:
  RadioIndicator* radio_ = nullptr;
};

// A row with a radio control; a tap selects this tile's value, also when it
// is selected already.
template <class T>
class QelRadioTile : public QelRadioTileBase {
 public:
  // The base is initialised before value_, so the comparison reads value before it is moved from.
  // An empty groupValue equals no value: with value 2, a group of 2 builds a selected tile and an
  // empty group an unselected one.
  QelRadioTile(T value, std::optional<T> groupValue, std::function<void(const T&)> onChanged,
               std::optional<QString> title, std::optional<QString> subtitle = std::nullopt,
               std::optional<EdgeInsets> contentPadding = std::nullopt,
               std::optional<EdgeInsets> leadingPadding = std::nullopt, QWidget* parent = nullptr)
      : QelRadioTileBase(groupValue == value, std::move(title), std::move(subtitle), contentPadding,
                         leadingPadding, parent),
        value_(std::move(value)),
        onChanged_(std::move(onChanged)) {}

 protected:
  void select() override {
    // Calling an empty std::function throws, so a tile without a callback ignores the tap.
    if (onChanged_) onChanged_(value_);
  }

 private:
  // The callback gets a reference to this member, valid only while the tile lives; a receiver that
  // keeps the value must copy it.
  T value_;
  std::function<void(const T&)> onChanged_;
};

// A row with a switch; a tap anywhere reports the negation of `value`.
class QelSwitchTile : public QelListTile {
  Q_OBJECT
 public:
  QelSwitchTile(bool value, std::function<void(bool)> onChanged, std::optional<QString> title,
                std::optional<QString> subtitle = std::nullopt, QWidget* leading = nullptr,
                std::optional<BorderRadius> borderRadius = std::nullopt, QWidget* parent = nullptr);
  [[nodiscard]] SwitchIndicator* switchControl() const { return switch_; }

 protected:
  void onTapped() override;

 private:
  bool value_;
  std::function<void(bool)> onChanged_;
  SwitchIndicator* switch_ = nullptr;
};

}  // namespace qel
