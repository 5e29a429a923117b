#pragma once
// The signed-in user's bookmarks with the action that keeps all of them.

#include "plovix/components/mybookmark/kept_tweets_page.h"

namespace plovix {

class BookMarkTimeline : public KeptTweetsTimeline {
  Q_OBJECT
 public:
  explicit BookMarkTimeline(platform::state::ProviderContainer& container,
                            QWidget* parent = nullptr);
};

class BookMarkPage : public QWidget {
  Q_OBJECT
 public:
  explicit BookMarkPage(platform::state::ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace plovix
