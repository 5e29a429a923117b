#pragma once
// The tab editor of the main edition: every entry in tab order, to drag into
// a new order, rename, give an icon, show or hide, or remove; and a card to
// add a list as a tab. Every change goes through the configuration notifier.

#include "platform/state/core.h"
#include "plovix/components/home/model/home_tab_entry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace platform::state {
class ProviderContainer;
}
namespace qel {
class QelButton;
}

namespace plovix {

class GlyphLabel;
class HomeTabConfigurationNotifier;
class HomeTabEntryIcon;
class TwitterListData;

// The extra value of the route "list_show" when the lists page picks a list
// for the caller instead of opening it.
using ListSelectionCallback = std::function<void(const TwitterListData&)>;

// A column whose rows are dragged by their handle; a drop reports the old
// index and the new one counted before the row is taken out.
class ReorderableColumn : public QWidget {
  Q_OBJECT
 public:
  explicit ReorderableColumn(QWidget* parent = nullptr);
  void setRows(const QList<QWidget*>& rows);
  const QList<QPointer<QWidget>>& rows() const { return rows_; }
  void setOnReorder(std::function<void(int, int)> onReorder) { onReorder_ = std::move(onReorder); }
  // Drags of row `index` start when `handle` is pressed.
  void addHandle(QWidget* handle, int index);
  // The drop position for a pointer at `y` (this widget's coordinates).
  int dropIndex(int y) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QVBoxLayout* layout_;
  QList<QPointer<QWidget>> rows_;
  std::function<void(int, int)> onReorder_;
  int dragging_ = -1;
};

class HomeTabReorderCard : public QWidget {
  Q_OBJECT
 public:
  HomeTabReorderCard(int index, HomeTabEntry entry,
                     std::shared_ptr<HomeTabConfigurationNotifier> notifier,
                     QWidget* parent = nullptr);

  int index() const { return index_; }
  // A rebuild with the entry now at this index; the name field keeps its
  // text unless the name differs.
  void setEntry(const HomeTabEntry& entry);
  QLineEdit* nameField() const { return nameField_; }
  qel::QelButton* iconButton() const { return iconButton_; }
  qel::QelButton* trailingButton() const { return trailing_; }
  QWidget* dragHandle() const { return handle_; }
  GlyphLabel* trailingGlyph() const { return trailingGlyph_; }
  // "clear", "visible" or "hidden": what the trailing button shows.
  QString trailingKind() const;
  double cardOpacity() const;
  void openIconDialog();

 protected:
  bool event(QEvent* e) override;

 private:
  void applyTheme();
  void updateTrailing();

  int index_;
  HomeTabEntry entry_;
  std::shared_ptr<HomeTabConfigurationNotifier> notifier_;
  HomeTabEntryIcon* icon_ = nullptr;
  qel::QelButton* iconButton_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  qel::QelButton* trailing_ = nullptr;
  GlyphLabel* trailingGlyph_ = nullptr;
  QWidget* handle_ = nullptr;
};

// The icon choices of an entry: its name's first character (when named),
// then the 47 table keys.
QStringList homeTabIconChoices(const HomeTabEntry& entry);
QString homeTabIconDialogTitle(const HomeTabEntry& entry);

// The dialog's body; `choose` closes it with a text.
class HomeTabIconDialog : public QWidget {
  Q_OBJECT
 public:
  HomeTabIconDialog(const HomeTabEntry& entry, std::function<void(QString)> choose,
                    QWidget* parent = nullptr);
  QList<qel::QelButton*> buttons() const { return buttons_; }

 private:
  QList<qel::QelButton*> buttons_;
};

class HomeTabAddListCard : public QWidget {
  Q_OBJECT
 public:
  explicit HomeTabAddListCard(std::shared_ptr<HomeTabConfigurationNotifier> notifier,
                              QWidget* parent = nullptr);
  void open();

 private:
  std::shared_ptr<HomeTabConfigurationNotifier> notifier_;
};

class HomeTabCustomization : public QWidget {
  Q_OBJECT
 public:
  explicit HomeTabCustomization(QWidget* parent = nullptr);

  QList<HomeTabReorderCard*> cards() const;
  HomeTabAddListCard* addCard() const { return addCard_; }
  ReorderableColumn* column() const { return column_; }

 private:
  void attach(platform::state::ProviderContainer& container);
  void apply(const HomeTabConfiguration& config);

  std::shared_ptr<HomeTabConfigurationNotifier> notifier_;
  ReorderableColumn* column_ = nullptr;
  QPointer<HomeTabAddListCard> addCard_;
  QVBoxLayout* layout_ = nullptr;
  platform::state::ProviderSubscription subscription_;
};

// A scroll page around the editor, for the route of the home tab settings.
class HomeTabCustomizationPage : public QWidget {
  Q_OBJECT
 public:
  explicit HomeTabCustomizationPage(QWidget* parent = nullptr);
  HomeTabCustomization* editor() const { return editor_; }

 private:
  HomeTabCustomization* editor_;
};

}  // namespace plovix
