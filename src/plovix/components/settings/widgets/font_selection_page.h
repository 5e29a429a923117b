#pragma once
// The font picker: the built-in fonts, a search field and the catalogue's
// families, each shown in a card; leaving reports the chosen family.

#include "qel/router/route.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace qel {
class FontCatalogue;
class LazyList;
}  // namespace qel

namespace plovix {

class FontSelectionNotifier;

// A family in its text style; a 1-point primary border when selected.
class FontCard : public QWidget {
  Q_OBJECT
 public:
  FontCard(const QString& family, const QFont& font, bool selected, std::function<void()> onSelect,
           std::function<void()> onLeave, QWidget* parent = nullptr);
  const QString& family() const { return family_; }
  bool selected() const { return selected_; }
  void tap();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString family_;
  bool selected_;
  std::function<void()> onSelect_, onLeave_;
};

class FontSelectionPage : public QWidget, public qel::router::BackInterceptor {
  Q_OBJECT
 public:
  FontSelectionPage(QString title, QString selectedFont,
                    std::function<void(const QString&)> onChanged,
                    std::shared_ptr<const qel::FontCatalogue> catalogue, QWidget* parent = nullptr);
  ~FontSelectionPage() override;

  const QString& selected() const { return selected_; }
  void select(const QString& family);
  void search(const QString& text);
  // Reports the selection and closes the page.
  void leave();
  bool interceptBack() override;
  QList<FontCard*> builtInCards() const;
  // The catalogue's families now listed.
  QStringList listed() const;
  qel::LazyList* list() const { return list_; }

 private:
  void rebuildBuiltIns();

  std::function<void(const QString&)> onChanged_;
  std::shared_ptr<const qel::FontCatalogue> catalogue_;
  std::shared_ptr<FontSelectionNotifier> notifier_;
  QString selected_;
  qel::LazyList* list_;
  QWidget* builtIns_;
  bool left_ = false;
  int listener_ = -1;
};

}  // namespace plovix
