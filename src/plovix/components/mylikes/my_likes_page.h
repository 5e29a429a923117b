#pragma once
// The signed-in user's liked tweets with the action that keeps all of them.

#include "plovix/components/mybookmark/kept_tweets_page.h"

namespace plovix {

class MyLikesPageTimeline : public KeptTweetsTimeline {
  Q_OBJECT
 public:
  explicit MyLikesPageTimeline(platform::state::ProviderContainer& container,
                               QWidget* parent = nullptr);
};

class MyLikesPage : public QWidget {
  Q_OBJECT
 public:
  explicit MyLikesPage(platform::state::ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace plovix
