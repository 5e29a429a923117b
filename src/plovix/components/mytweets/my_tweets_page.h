#pragma once
// The signed-in user's own tweets with the action that keeps all of them.

#include "plovix/components/mybookmark/kept_tweets_page.h"

namespace plovix {

class MyTweetsPageTimeline : public KeptTweetsTimeline {
  Q_OBJECT
 public:
  explicit MyTweetsPageTimeline(platform::state::ProviderContainer& container,
                                QWidget* parent = nullptr);
};

class MyTweetsPage : public QWidget {
  Q_OBJECT
 public:
  explicit MyTweetsPage(platform::state::ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace plovix
