#pragma once

#include "platform/async/lifetime.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/popup_menu_layout.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/qel_button.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace qel {

// Opens a menu anchored at `position` (distances from the navigator's edges);
// completes with the picked entry's value, or empty when dismissed. Entries
// are widgets, as a rule the three entry kinds below.
QFuture<QVariant> showQelMenu(QWidget* context, const QList<QWidget*>& items,
                              RelativeRect position);

// The menu's route: a transparent barrier, entries fading in one by one.
class PopupMenuRoute : public PopupRoute {
  Q_OBJECT
 public:
  PopupMenuRoute(QList<QWidget*> items, RelativeRect position);
  void layoutContent(QWidget* content, const QRect& area) override;
  [[nodiscard]] QSize menuSize() const { return menuSize_; }
  [[nodiscard]] const QList<QWidget*>& items() const { return items_; }
  [[nodiscard]] double entryOpacity(int index) const;

 protected:
  QWidget* buildContent() override;
  void transitionContent(QWidget* content, double value, bool closing) override;
  QEasingCurve curve(bool closing) const override;

 private:
  void place();

  QList<QWidget*> items_;
  RelativeRect position_;
  QWidget* clip_ = nullptr;
  QWidget* column_ = nullptr;
  QSize menuSize_;
  QRect area_;
  double value_ = 0;
};

// A list entry: icon and title; a tap closes the menu with `value`.
class QelPopupMenuListTile : public QelListTile {
  Q_OBJECT
 public:
  QelPopupMenuListTile(QWidget* leading, const QString& title, QVariant value,
                       QWidget* parent = nullptr);
};

// An icon entry; when disabled it ignores taps and the menu stays open.
QelButton* QelPopupMenuIcon(QWidget* icon, QVariant value, bool enabled = true);

// A row of entries with the free space between them.
QWidget* QelPopupMenuRow(const QList<QWidget*>& children);

class QelPopupMenuButtonBase : public QelButton {
  Q_OBJECT
 protected:
  QelPopupMenuButtonBase();
  virtual QList<QWidget*> buildItems() = 0;
  virtual void deliver(const QVariant& value) = 0;

 private:
  void open();
  platform::Lifetime lifetime_;  // guards the menu's late answer
};

// A vertical-ellipsis button that opens a menu over itself and reports the
// pick; a result that arrives after the button is gone is dropped.
template <class T>
class QelPopupMenuButton : public QelPopupMenuButtonBase {
 public:
  QelPopupMenuButton(std::function<QList<QWidget*>(QWidget* context)> itemBuilder,
                     std::function<void(const T&)> onSelected)
      : itemBuilder_(std::move(itemBuilder)), onSelected_(std::move(onSelected)) {}

 protected:
  QList<QWidget*> buildItems() override {
    return itemBuilder_ ? itemBuilder_(this) : QList<QWidget*>{};
  }
  void deliver(const QVariant& value) override {
    if (onSelected_) onSelected_(value.value<T>());
  }

 private:
  std::function<QList<QWidget*>(QWidget*)> itemBuilder_;
  std::function<void(const T&)> onSelected_;
};

}  // namespace qel
