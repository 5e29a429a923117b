#pragma once
// The two inputs of the filter pages: a switch row and a keyword list (a
// field that adds entries and the entries as removable chips).

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;

namespace qel {
class QelAnimatedSwitcher;
class QelButton;
class QelSwitchTile;
}  // namespace qel

namespace plovix {

// A switch row; the callback gets the new value only while enabled. The
// row shows the value it was last given.
class FilterSwitchTile : public QWidget {
  Q_OBJECT
 public:
  FilterSwitchTile(const QString& text, bool value, std::function<void(bool)> onChanged,
                   bool enabled = true, QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const { return value_; }
  // A disabled row shows its value and reports no tap.
  void setTileEnabled(bool enabled);
  bool tileEnabled() const { return enabled_; }

 private:
  void build();
  QString text_;
  bool value_;
  std::function<void(bool)> onChanged_;
  bool enabled_;
  qel::QelSwitchTile* tile_ = nullptr;
};

class FilterListEntry : public QWidget {
  Q_OBJECT
 public:
  FilterListEntry(const QString& label, QList<QString> entries,
                  std::function<void(const QString&)> onSubmitted,
                  std::function<void(int)> onDeleted, QWidget* parent = nullptr);

  void setEntries(const QList<QString>& entries);
  QLineEdit* field() const { return field_; }
  // There only while the field holds text (null otherwise).
  qel::QelButton* addButton() const;
  // The chips in list order; each has a clear button named "delete".
  QList<QWidget*> chips() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void submit();
  int placeChips(int width, bool apply) const;

  std::function<void(const QString&)> onSubmitted_;
  std::function<void(int)> onDeleted_;
  QList<QString> entries_;
  QWidget* row_;
  QLineEdit* field_;
  qel::QelAnimatedSwitcher* add_;
  QList<QWidget*> chips_;
};

// A keyword list whose entries go to `notifier`'s `add` and `remove` members.
template <class N, class Add, class Remove>
FilterListEntry* boundFilterList(std::shared_ptr<N> notifier, const QString& label,
                                 const QList<QString>& entries, Add add, Remove remove) {
  return new FilterListEntry(
      label, entries, [notifier, add](const QString& text) { ((*notifier).*add)(text); },
      [notifier, remove](int index) { ((*notifier).*remove)(index); });
}

// Fills `page` with the scaffold of a scroll view over `rows`, one below the
// other inside the base spacing.
void fillFilterPage(QWidget* page, const QList<QWidget*>& rows);

}  // namespace plovix
