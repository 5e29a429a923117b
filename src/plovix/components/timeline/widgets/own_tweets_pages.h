#pragma once
// The signed-in user's own collections as pages: the bookmarks, the likes
// and the own tweets, each under an app bar with its load-all action, which
// fetches every page into the local collection for the offline search.

#include <QWidget>

#include <memory>

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class StoredTweetsTimelineNotifier;

class OwnTweetsPage : public QWidget {
  Q_OBJECT
 protected:
  // Nothing but an empty page when no user is signed in: the router opens
  // these pages only for one.
  OwnTweetsPage(platform::state::ProviderContainer& container, const QString& title,
                std::shared_ptr<StoredTweetsTimelineNotifier> notifier, QWidget* body);
};

class BookMarkPage : public OwnTweetsPage {
  Q_OBJECT
 public:
  explicit BookMarkPage(platform::state::ProviderContainer& container);
};

class MyLikesPage : public OwnTweetsPage {
  Q_OBJECT
 public:
  explicit MyLikesPage(platform::state::ProviderContainer& container);
};

class MyTweetsPage : public OwnTweetsPage {
  Q_OBJECT
 public:
  explicit MyTweetsPage(platform::state::ProviderContainer& container);
};

}  // namespace plovix
