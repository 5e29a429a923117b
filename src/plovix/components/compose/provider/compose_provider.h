#pragma once
// The compose state and its rules for picked media: up to 4 images, or 1
// GIF, or 1 video.

#include "platform/logging/logger.h"
#include "platform/state/providers.h"
#include "plovix/components/compose/model/compose_state.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>

namespace plovix {

// Opens the platform's picker for pictures and videos; the chosen paths,
// empty when cancelled.
using MediaPicker = std::function<QStringList()>;
extern const platform::state::Provider<MediaPicker> mediaPickerProvider;

class ComposeNotifier : public platform::state::StateNotifier<ComposeState>,
                        public platform::LoggerMixin {
 public:
  explicit ComposeNotifier(platform::state::Ref ref)
      : StateNotifier(ComposeState()), ref_(std::move(ref)) {}

  void initialize(std::optional<LegacyTweetData> parentTweet,
                  std::optional<LegacyTweetData> quotedTweet);
  QCoro::Task<void> pickMedia();
  // Attaches the picked files by the media rules (what pickMedia does with
  // the picker's answer).
  void attach(const QList<PickedFile>& picked);
  void clear();

 private:
  void showText(const QString& text) const;
  void setSingle(const QList<PickedFile>& picked, MediaType type);
  void addImages(const QList<PickedFile>& picked);

  platform::state::Ref ref_;
};

extern const platform::state::StateNotifierProvider<ComposeNotifier> composeProvider;

}  // namespace plovix
