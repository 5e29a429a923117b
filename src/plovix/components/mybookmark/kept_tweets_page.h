#pragma once
// The pages of the signed-in user's kept collections. Each page shows its
// inner page (`BookMarkTimeline`, `MyLikesPageTimeline`,
// `MyTweetsPageTimeline`): an app bar with the title and the load-all
// action over the collection's timeline, whose top row searches the kept
// tweets offline.

#include "platform/state/core.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class StoredTweetsTimelineNotifier;
class UserData;

// Shows the loading overlay while every page is fetched into the
// collection, and closes it. A page failing part way closes it too and is
// reported; the pages stored so far stay. Answers whether it ran through.
QCoro::Task<bool> loadAllKeptTweets(platform::state::ProviderContainer& container,
                                    std::shared_ptr<StoredTweetsTimelineNotifier> notifier);

class KeptTweetsTimeline : public QWidget {
  Q_OBJECT
 public:
  QWidget* loadAllButton() const { return loadAll_; }

 protected:
  // An empty page without a signed-in user: the router opens these pages
  // only for one.
  KeptTweetsTimeline(platform::state::ProviderContainer& container, const QString& title,
                     std::shared_ptr<StoredTweetsTimelineNotifier> notifier, QWidget* body,
                     QWidget* parent);

  // The signed-in user's collection and its timeline, each made from the
  // user; an empty page when nobody is signed in.
  struct ForUser {
    std::function<std::shared_ptr<StoredTweetsTimelineNotifier>(const UserData&)> notifier;
    std::function<QWidget*(const UserData&)> body;
  };
  KeptTweetsTimeline(platform::state::ProviderContainer& container, const QString& title,
                     const ForUser& parts, QWidget* parent);

 private:
  KeptTweetsTimeline(platform::state::ProviderContainer& container, const QString& title,
                     const ForUser& parts, const std::optional<UserData>& user, QWidget* parent);

  QWidget* loadAll_ = nullptr;
};

// Fills `page` with its inner page.
void showKeptTimeline(QWidget* page, KeptTweetsTimeline* timeline);

}  // namespace plovix
