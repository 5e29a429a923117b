/*
 * Uploads a media file in steps: announce its size and type, append it chunk by chunk, finalize,
 * and poll while the service processes it. uploadWith drives the steps and calls
 * waitForUploadCompletion when the finalize answer says "pending". The media id from the first
 * answer ties the later requests together. Failures found here are thrown as MediaUploadError, and
 * errors of the awaited requests pass through to the caller. The path helpers derive the MIME type
 * and media kind from the file extension alone.
 */
#include "plovix/api/twitter/media_upload_service.h"

#include "ketrion/api/media.h"
#include "ketrion_generated/model/media_upload_response.h"
#include "ketrion_generated/model/media_upload_response_processing_info.h"
#include "platform/logging/logger.h"
#include "plovix/components/authentication/authentication.h"

#include <QFile>
#include <QMimeDatabase>

#include <algorithm>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

const char* categoryOf(MediaType type) {
  switch (type) {
    case MediaType::gif:
      return "TWEET_GIF";
    case MediaType::video:
      return "TWEET_VIDEO";
    default:
      return "TWEET_IMAGE";
  }
}

// An answer without processing info has no state; comparing that with == to any text is false, so
// callers need no null check.
std::optional<std::string> stateOf(const std::shared_ptr<const kg::MediaUploadResponse>& answer) {
  if (!answer || !answer->processingInfo()) return std::nullopt;
  return answer->processingInfo()->state();
}

// An absent delay counts as 1 second, 0 or a negative one is raised to 1, and a long one is cut to
// kMaxPollSeconds.
qint64 checkAfter(const std::shared_ptr<const kg::MediaUploadResponseProcessingInfo>& info) {
  const qint64 seconds = info && info->checkAfterSecs() ? *info->checkAfterSecs() : 1;
  return std::clamp<qint64>(seconds, 1, MediaUploadService::kMaxPollSeconds);
}

using ProcessingInfo = std::shared_ptr<const kg::MediaUploadResponseProcessingInfo>;
// Declared ahead because uploadWith awaits it before its definition.
QCoro::Task<ProcessingInfo> waitForUploadCompletion(platform::state::Ref ref_, QString mediaId,
                                                    qint64 seconds);

}  // namespace

// "photo.PNG" is looked up as "file.png". In "dir.d/photo" the last dot belongs to the folder, so
// the text after it holds a slash and there is no type. The file is not opened.
std::optional<QString> mimeTypeFromPath(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (path.trimmed().isEmpty() || dot < 0) return std::nullopt;
  const QString extension = path.mid(dot + 1).toLower();
  if (extension.isEmpty() || extension.contains(QLatin1Char('/'))) return std::nullopt;
  const auto types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension);
  if (types.isEmpty()) return std::nullopt;
  return types.first().name();
}

std::optional<MediaType> mediaTypeFromPath(const QString& path) {
  const auto mime = mimeTypeFromPath(path);
  if (!mime) return std::nullopt;
  if (mime->startsWith(QLatin1String("video"))) return MediaType::video;
  // Has to come before the general image test, which "image/gif" would also pass.
  if (*mime == QLatin1String("image/gif")) return MediaType::gif;
  if (mime->startsWith(QLatin1String("image"))) return MediaType::image;
  return std::nullopt;
}

// Coroutines take the reference by value: they outlive the service object
// they were started from.
namespace {

// Size, emptiness and type are checked before the first request, so a file that cannot be sent
// costs no network call. The client read here serves every step up to the finalize request.
QCoro::Task<QString> uploadWith(platform::state::Ref ref_, QString path, MediaType type) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw MediaUploadError(
        QStringLiteral("cannot read the file: %1").arg(file.errorString()).toStdString());
  const qint64 size = file.size();
  const auto mime = mimeTypeFromPath(path);
  if (size == 0) throw MediaUploadError("the file is empty");
  if (!mime) throw MediaUploadError("the file's type is not known");

  auto reading = ref_.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await reading;
  const auto api = client.getMediaApi();

  auto init = api.postMediaUploadByInit(categoryOf(type), mime->toStdString(), size);
  const auto initAnswer = (co_await init).data();
  if (!initAnswer) throw MediaUploadError("the service gave no media id");
  // The number, in plain decimal digits, not the answer's text form.
  const std::string mediaId = std::to_string(initAnswer->mediaId());

  // One chunk at a time from the file; the next starts when this one is sent.
  for (int64_t segment = 0; file.pos() < size; ++segment) {
    // Reads at most kChunkSize bytes, so the last chunk may be shorter. An empty chunk before the
    // announced size is reached, for instance when the file has shrunk, must throw: the position
    // would not move and the loop would never end. Segments count up from 0 in file order.
    const QByteArray chunk = file.read(ketrion::api::MediaApiUtils::kChunkSize);
    if (chunk.isEmpty())
      throw MediaUploadError(
          QStringLiteral("cannot read the file: %1").arg(file.errorString()).toStdString());
    auto append = api.postMediaUploadByAppend(chunk, mediaId, segment);
    co_await append;
  }

  // Sent only after every chunk was acknowledged, since each append is awaited in turn.
  auto finalize = api.postMediaUploadByFINALIZE(mediaId);
  const auto finalAnswer = (co_await finalize).data();
  if (!finalAnswer || finalAnswer->mediaIdString().empty())
    throw MediaUploadError("the service gave no media id");
  if (stateOf(finalAnswer) == "pending") {
    auto waiting = waitForUploadCompletion(ref_, QString::fromStdString(mediaId),
                                           checkAfter(finalAnswer->processingInfo()));
    // The returned record is not used; a failed or endless processing arrives as an exception and
    // ends the upload.
    co_await waiting;
  }
  co_return QString::fromStdString(finalAnswer->mediaIdString());
}

// The final record when processing succeeded; nothing when it ended
// otherwise; an error when the service failed to process the medium or
// kept processing past the poll bound.
QCoro::Task<ProcessingInfo> waitForUploadCompletion(platform::state::Ref ref_, QString mediaId,
                                                    qint64 seconds) {
  // Sleeps before each request, the first included, using the delay the service last asked for.
  // The polls are bounded in number and each delay by checkAfter, so the total sleep cannot exceed
  // kMaxPolls times kMaxPollSeconds.
  for (int poll = 0; poll < MediaUploadService::kMaxPolls; ++poll) {
    auto sleeping = ref_.clock().sleep(std::chrono::seconds(seconds));
    co_await sleeping;
    // Read again: a change of sign-in applies to the next poll.
    auto reading = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await reading;
    // Progress is queried by repeating the finalize request with the same media id.
    auto finalize = client.getMediaApi().postMediaUploadByFINALIZE(mediaId.toStdString());
    const auto answer = (co_await finalize).data();
    const auto state = stateOf(answer);
    if (state == "succeeded") co_return answer->processingInfo();
    if (state == "failed") throw MediaUploadError("the service could not process the medium");
    // Also taken when the answer has no state, because an empty optional differs from any text.
    // Past this line the answer is therefore known to exist.
    if (state != "in_progress") co_return ProcessingInfo();
    seconds = checkAfter(answer->processingInfo());
  }
  throw MediaUploadError("the service did not finish processing the medium");
}

}  // namespace

// Not a coroutine itself: it passes on copies, so the returned task does not refer to this object.
QCoro::Task<QString> MediaUploadService::upload(QString path, MediaType type) const {
  return uploadWith(ref_, std::move(path), type);
}

const platform::state::Provider<MediaUploadService> mediaUploadService(
    [](const platform::state::Ref& ref) { return MediaUploadService(ref); },
    {QStringLiteral("MediaUploadService")});

}  // namespace plovix
