#pragma once
// The dialog of one post: starts the post after its first frame, shows its
// progress and closes, once, with the new tweet or with nothing. It cannot
// be closed while the post is in progress. However it goes (ok, Esc, the
// back button, a tap outside, a page change), it answers with the tweet of
// a success, so the compose page is emptied and never posts it twice.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/compose/provider/post_tweet_provider.h"
#include "qel/widgets/popup_route.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace qel {
class QelButton;
}

namespace plovix {

class ComposeTextController;

class PostTweetDialog : public qel::Themed<QWidget>, public qel::DialogCloseStep {
  Q_OBJECT
 public:
  PostTweetDialog(platform::state::ProviderContainer& container, PostTweetRequest request,
                  std::function<void(QVariant)> close, QWidget* parent = nullptr);
  // A conversion still running ends with the page that shows it.
  ~PostTweetDialog() override;

  // A pop request (the "ok" button, Esc): closes with the state's tweet
  // unless the post is in progress. True when it closed.
  bool requestPop();
  void requestClose() override { requestPop(); }
  QVariant answerOnDismiss() override;
  qel::QelButton* okButton() const { return ok_; }
  QString shownText() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void applyTheme() override;

 private:
  void show(const PostTweetState& state);

  platform::state::ProviderContainer& container_;
  std::shared_ptr<PostTweetNotifier> notifier_;
  platform::state::ProviderSubscription subscription_;
  std::function<void(QVariant)> close_;
  bool started_ = false;
  bool closed_ = false;
  QVBoxLayout* body_ = nullptr;
  QWidget* errorRow_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* info_ = nullptr;
  QWidget* progress_ = nullptr;
  qel::QelButton* ok_ = nullptr;
};

// The send button of the compose actions: enabled with media, or with text
// that is not blank, however long (the service decides on the length).
class PostTweetButton : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  using OnPosted = std::function<void(const LegacyTweetData&)>;
  PostTweetButton(platform::state::ProviderContainer& container, ComposeTextController* controller,
                  OnPosted onPosted, QWidget* parent = nullptr);
  bool enabledForPost() const;
  qel::QelButton* button() const { return button_; }
  // Opens the dialog and, after a post, empties the compose page.
  QCoro::Task<void> onTap();

 private:
  void refresh();
  platform::state::ProviderContainer& container_;
  QPointer<ComposeTextController> controller_;
  OnPosted onPosted_;
  platform::state::ProviderSubscription subscription_;
  platform::state::ProviderSubscription postSubscription_;
  qel::QelButton* button_ = nullptr;
  platform::Lifetime lifetime_;
};

}  // namespace plovix

Q_DECLARE_METATYPE(plovix::LegacyTweetData)
