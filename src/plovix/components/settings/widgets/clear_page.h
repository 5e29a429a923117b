#pragma once
// The data pages: the count of locally kept bookmarks with the button that
// empties them together with the stored card heights, and the titled
// machine-learning page without settings.

#include <QWidget>

#include <functional>
#include <memory>

namespace qel {
class QelListTile;
class QelButton;
}  // namespace qel

namespace plovix {

class LocalDatabase;

// Empties the kept bookmarks and the card heights in one write
// transaction: both or neither. Throws a busy DatabaseError, clearing
// nothing, while another program holds the database or writes wait for it.
void clearBookmarksAndCardHeights(LocalDatabase& database);
// What the user is told when another program holds the database.
QString clearHeldText();

class ClearPage : public QWidget {
  Q_OBJECT
 public:
  // `database` may be null: nothing is kept then, and nothing to clear.
  // `toast` tells the user how it went.
  ClearPage(std::shared_ptr<LocalDatabase> database, std::function<void(const QString&)> toast,
            QWidget* parent = nullptr);
  qel::QelListTile* tile() const { return tile_; }
  qel::QelButton* clearButton() const { return button_; }
  qint64 count() const { return count_; }
  void clear();

 private:
  void recount();
  std::shared_ptr<LocalDatabase> database_;
  std::function<void(const QString&)> toast_;
  qel::QelListTile* tile_;
  qel::QelButton* button_;
  qint64 count_ = 0;
};

class MLSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit MLSettingsPage(QWidget* parent = nullptr);
};

}  // namespace plovix
