/*
 * Applies the media rules to picked files and keeps the result in the compose state. pickMedia
 * asks the picker and passes the files to attach, which sends them to addImages or setSingle by
 * their common type. A change replaces the whole state, so the two tweets are copied over by hand;
 * a refused selection leaves the state as it was and only shows a message.
 */
#include "plovix/components/compose/provider/compose_provider.h"

#include "plovix/api/twitter/media_upload_service.h"
#include "plovix/core/services/message_service.h"

#include <QFileDialog>

namespace plovix {

namespace {

QStringList openFileDialog() {
  return QFileDialog::getOpenFileNames(
      nullptr, QString(), QString(),
      QStringLiteral("Pictures and videos (*.jpg *.jpeg *.png *.gif *.webp *.bmp *.tga *.mp4 *.mov "
                     "*.m4v *.webm *.mkv *.avi)"));
}

}  // namespace

const platform::state::Provider<MediaPicker> mediaPickerProvider([](const platform::state::Ref&) {
  return MediaPicker(openFileDialog);
});

// Starts over with these tweets: media and type attached before are dropped.
void ComposeNotifier::initialize(std::optional<LegacyTweetData> parentTweet,
                                 std::optional<LegacyTweetData> quotedTweet) {
  setState(ComposeState(std::move(parentTweet), std::move(quotedTweet)));
}

// Drops media and type but keeps the answered and quoted tweets.
void ComposeNotifier::clear() {
  setState(ComposeState(state().parentTweet(), state().quotedTweet()));
}

QCoro::Task<void> ComposeNotifier::pickMedia() {
  // The picker's dialog runs its own event loop: the notifier may go meanwhile.
  auto alive = ticket();
  QStringList paths;
  // If the picker throws, paths stays empty and attach returns at once, so media already attached
  // are kept.
  try {
    paths = ref_.read(mediaPickerProvider)();
  } catch (const std::exception&) {
    if (alive) log().warning(QStringLiteral("error picking media"), std::current_exception());
  }
  QList<PickedFile> picked;
  for (const auto& p : paths) picked << PickedFile::fromPath(p);
  if (alive) attach(picked);
  co_return;
}

// The type is judged by path, and the files must all share it: two images and a video are refused
// together. The empty check has to come first, since all_of holds for an empty list and would lead
// to addImages.
void ComposeNotifier::attach(const QList<PickedFile>& picked) {
  if (picked.isEmpty()) return;
  const auto all = [&](MediaType type) {
    return std::all_of(picked.begin(), picked.end(),
                       [type](const PickedFile& f) { return mediaTypeFromPath(f.path) == type; });
  };
  if (all(MediaType::image)) {
    addImages(picked);
  } else if (all(MediaType::gif)) {
    setSingle(picked, MediaType::gif);
  } else if (all(MediaType::video)) {
    setSingle(picked, MediaType::video);
  } else {
    showText(QStringLiteral("invalid selection\nadd up to 4 images, 1 gif or 1 video"));
  }
}

// Two or more files are refused as a whole. A single one replaces whatever was attached, images
// included.
void ComposeNotifier::setSingle(const QList<PickedFile>& picked, MediaType type) {
  if (picked.size() >= 2) {
    showText(type == MediaType::gif ? QStringLiteral("only one gif can be attached")
                                    : QStringLiteral("only one video can be attached"));
    return;
  }
  setState(ComposeState(state().parentTweet(), state().quotedTweet(), picked, type));
}

// New images join attached images but replace a GIF or video. Files already attached are skipped
// by path: a, b, c attached and c, d, e picked make five, so the message is shown and a, b, c, d
// remain.
void ComposeNotifier::addImages(const QList<PickedFile>& picked) {
  QList<PickedFile> media = picked;
  if (state().type() == MediaType::image && state().media()) {
    const QList<PickedFile>& attached = *state().media();
    media = attached;
    for (const auto& f : picked)
      if (std::none_of(attached.begin(), attached.end(),
                       [&](const PickedFile& a) { return a.path == f.path; }))
        media << f;
  }
  if (media.size() > 4) {
    showText(QStringLiteral("only up to 4 images can be attached"));
    media = media.mid(0, 4);
  }
  setState(ComposeState(state().parentTweet(), state().quotedTweet(), media, MediaType::image));
}

// A message that can't be shown goes to the log instead, so the callers need not handle an
// exception from the service.
void ComposeNotifier::showText(const QString& text) const {
  try {
    ref_.read(messageServiceProvider).showText(text);
  } catch (const std::exception&) {
    log().info(text);
  }
}

const platform::state::StateNotifierProvider<ComposeNotifier> composeProvider(
    [](const platform::state::Ref& ref) { return std::make_shared<ComposeNotifier>(ref); },
    {QStringLiteral("ComposeProvider"), true});

}  // namespace plovix
