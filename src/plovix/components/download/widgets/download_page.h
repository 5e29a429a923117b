#pragma once
// The download manager's page: every stored download as a card with its
// thumbnail, file name, live progress and one action. The rows come from
// the local database; the live state from the download manager, which
// keeps one request per file, so showing a row again asks nothing new.

#include "platform/async/lifetime.h"
#include "plovix/components/download/model/download_view.h"
#include "plovix/db/model/download.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace platform::state {
class ProviderContainer;
}
namespace platform::db {
class Subscription;
}
namespace qel {
class QelButton;
}

namespace plovix {

class DownloadPage;
class TweetIcon;

// The small mark before the progress text: none, an icon, a spinner or a
// ring filled to the fraction.
class ProgressWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressWidget(QWidget* parent = nullptr);
  void setView(const DownloadView& view);
  QString text() const;

 private:
  QLabel* text_;
  TweetIcon* icon_;
  class Ring;
  Ring* ring_;
};

class DownloadItem : public QWidget {
  Q_OBJECT
 public:
  DownloadItem(platform::state::ProviderContainer& container, const Download& row,
               DownloadPage* page);
  ~DownloadItem() override;

  const Download& row() const { return row_; }
  const DownloadView& view() const { return view_; }
  int requestId() const { return requestId_; }
  // The row's file in the downloads folder; empty when it has none.
  QString filePath() const;
  qel::QelButton* actionButton() const { return action_; }
  ProgressWidget* progress() const { return progress_; }

  // What the action button does in the current state.
  void act();
  // Asks whether to delete, then deletes the row and its file; `answered`
  // runs once the question is closed, whatever the answer.
  void askDelete(std::function<void()> answered = {});
  void deleteNow();
  // The open-or-save dialog of a finished download.
  void choose();

  // How far the card has been swiped towards the start, in points (0: at
  // rest). A swipe released past 40% of the width asks whether to delete.
  [[nodiscard]] double swipeOffset() const { return offset_; }
  [[nodiscard]] QWidget* card() const { return card_; }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void request();
  void show(const DownloadView& view);
  void setOffset(double offset);
  void slideTo(double offset, std::function<void()> then = {});
  void swipeEnded();
  // Filters `widget` and the widgets in it, and those put in it later.
  void watch(QObject* widget);

  platform::state::ProviderContainer& container_;
  Download row_;
  QPointer<DownloadPage> page_;
  std::shared_ptr<platform::downloads::DownloadManager> manager_;
  int requestId_ = -1;
  DownloadView view_;
  ProgressWidget* progress_;
  qel::QelButton* action_ = nullptr;
  QWidget* actionBox_;
  QWidget* card_;
  double offset_ = 0;
  std::optional<QPointF> pressAt_;
  bool swiping_ = false;
  QVariantAnimation* slide_;
  QMetaObject::Connection slideDone_;
  platform::Lifetime lifetime_;
};

class DownloadPage : public QWidget {
  Q_OBJECT
 public:
  explicit DownloadPage(platform::state::ProviderContainer& container, QWidget* parent = nullptr);
  ~DownloadPage() override;

  // The items in row order.
  QList<DownloadItem*> items() const;
  DownloadItem* item(const QString& id) const;
  // The error banner at the top of the page; one close button removes all.
  void showBanner(const QString& text);
  QStringList banners() const;
  void clearBanners();

 private:
  void setRows(const std::vector<Download>& rows);
  void showEmpty(bool empty);

  platform::state::ProviderContainer& container_;
  std::unique_ptr<platform::db::Subscription> subscription_;
  QWidget* bannerBox_;
  QVBoxLayout* banners_;
  QVBoxLayout* list_;
  QWidget* scroll_;
  QWidget* empty_;
  std::map<QString, DownloadItem*> items_;
  platform::Lifetime lifetime_;
};

}  // namespace plovix
