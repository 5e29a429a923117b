#pragma once
// Posting one tweet: media converted when too large, uploaded one after
// another, then the tweet created. Every failure ends in the error state,
// so the dialog showing the progress can always be closed.

#include "platform/logging/logger.h"
#include "platform/state/providers.h"
#include "plovix/components/compose/model/compose_state.h"
#include "plovix/components/compose/model/post_tweet_state.h"

#include <QCoroTask>

#include <memory>

namespace platform::http {
class CancelToken;
}

namespace plovix {

// Picked files of these sizes or more are converted before the upload.
inline constexpr qint64 kVideoConversionSize = 522240000;
inline constexpr qint64 kImageConversionSize = 5237760;

struct PostTweetRequest {
  QString text;
  std::optional<QString> attachmentUrl;
  std::optional<QString> inReplyToTweetId;
  std::optional<QList<PickedFile>> media;
  std::optional<MediaType> type;
  // What the compose state and text hold: the quoted tweet's link and the
  // answered tweet's id.
  static PostTweetRequest fromCompose(const QString& text, const ComposeState& state);
};

class PostTweetNotifier : public platform::state::StateNotifier<PostTweetState>,
                          public platform::LoggerMixin {
 public:
  explicit PostTweetNotifier(platform::state::Ref ref)
      : StateNotifier(PostTweetState::inProgress()), ref_(std::move(ref)) {}

  // Its outcome is the state. A post asked for while one runs is dropped.
  QCoro::Task<void> post(PostTweetRequest request);
  bool posting() const { return posting_; }
  // How many posts have started.
  int started() const { return started_; }
  // Ends a conversion of the media under way (its page closed); the post
  // then fails as its preparation did.
  void cancelConversion();
  void dispose() override;

 private:
  QCoro::Task<void> run(PostTweetRequest request);
  // The media ids, or nothing after a failure put into the state.
  QCoro::Task<std::optional<QList<QString>>> uploadMedia(QList<PickedFile> media, MediaType type);
  // The file to upload in place of the picked one, or nothing after a
  // failure put into the state.
  QCoro::Task<std::optional<QString>> prepare(PickedFile file, MediaType type);
  QCoro::Task<std::optional<LegacyTweetData>> create(const PostTweetRequest& request,
                                                     QList<QString> mediaIds,
                                                     std::optional<QString>& serviceMessage);

  platform::state::Ref ref_;
  std::shared_ptr<platform::http::CancelToken> conversion_;
  bool posting_ = false;
  int started_ = 0;
};

// Lives for the whole run: its state is not reset between posts.
extern const platform::state::StateNotifierProvider<PostTweetNotifier> postTweetProvider;

}  // namespace plovix
