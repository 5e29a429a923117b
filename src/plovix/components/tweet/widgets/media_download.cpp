/*
 * Fetches one media item of a tweet and hands it to the user, or leaves a long clip to the
 * download list. downloadMedia runs as a coroutine: it checks the link, then branches on media
 * type and length, and both fetching branches end in offer. queueLong and offer report failure by
 * throwing, and the single catch in downloadMedia logs it and shows it. The widget may be
 * destroyed during a network wait, so it is looked at again after each one before a dialog opens.
 */
#include "plovix/components/tweet/widgets/media_download.h"

#include "platform/downloads/download_manager.h"
#include "platform/files/safe_file_name.h"
#include "platform/http/http_client.h"
#include "platform/http/web_url.h"
#include "platform/logging/logger.h"
#include "platform/state/container.h"
#include "plovix/api/twitter/data/media_data.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_view_support.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/app_records.h"
#include "plovix/global.h"
#include "qel/l10n/l10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QWidget>

namespace plovix {

namespace {

platform::Logger& log() { return platform::Logger::get(QStringLiteral("MediaDownload")); }

// Offers the file in the save dialog and copies it where the user says;
// false when the user cancels.
bool offer(const platform::state::ProviderContainer& c, QWidget* ref, const QString& path,
           const QString& name) {
  const auto chooser = c.read(saveFilePathProvider);
  // Without a chooser the path stays empty, which counts as a cancel.
  const QString chosen = chooser ? chooser(ref, QStringLiteral("Save File"), name) : QString();
  if (chosen.isEmpty()) {
    log().info(QStringLiteral("User canceled the save operation"));
    return false;
  }
  // QFile::copy refuses to overwrite, so a file already at the chosen path has to go first.
  QFile::remove(chosen);
  if (!QFile::copy(path, chosen))
    throw std::runtime_error("cannot write " + QFileInfo(chosen).fileName().toStdString());
  log().info(QStringLiteral("File saved successfully."));
  return true;
}

void queueLong(platform::state::ProviderContainer& c, const MediaData& media) {
  const MessageService messages = c.read(messageServiceProvider);
  // Checked before the start tip, so a closed list yields only the failure message.
  const auto database = c.read(localDatabaseProvider);
  if (!database) throw std::runtime_error("the download list is not open");
  QueuedMedia queued;
  queued.url = media.bestUrl();
  // For media without a video part the preview image and the duration keep their defaults.
  if (const auto* video = media.video()) {
    queued.image = video->thumbnail().bestUrl();
    if (video->duration())
      queued.durationSeconds = static_cast<double>(video->duration()->count() / 1000);
  }
  messages.showText(qel::S::current().downloadStartTip());
  // The start tip is already on screen here; a second message follows only when the item was
  // queued before or has to wait.
  const QueueResult result = queueDownload(*database, queued, c.clock());
  if (result == QueueResult::alreadyQueued)
    messages.showText(QStringLiteral("Already in the download Manager"));
  else if (result == QueueResult::waiting)
    messages.showText(downloadsWaitingText());
}

}  // namespace

// The media is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<void> downloadMedia(QWidget* ref, MediaData media) {
  platform::state::ProviderContainer* c = containerOf(ref);
  if (!c) co_return;
  // Read before the first wait, so the catch block can report a failure without going back to the
  // widget.
  const MessageService messages = c->read(messageServiceProvider);
  QPointer<QWidget> view(ref);
  const QString url = media.bestUrl();
  // A url that yields no file name falls back to "media"; the result is sanitised because it
  // becomes part of paths on disk.
  const QString name =
      platform::sanitisedBaseName(platform::filenameFromUrl(url).value_or(QStringLiteral("media")));
  if (!platform::isWebUrl(QUrl(url))) {
    messages.showText(QStringLiteral("Only http and https links are downloaded"));
    co_return;
  }
  try {
    if (media.type() == MediaType::image) {
      messages.showText(QStringLiteral("Start downloading"));
      platform::http::Headers headers;
      headers.set("referer", (c->read(serviceSettingsProvider).webOrigin + "/home").toUtf8());
      headers.set("user-agent",
                  "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, "
                  "like Gecko) Chrome/100.0.4896.75 Safari/537.36");
      auto client = c->read(appHttpClientProvider);
      auto pending = client->get(url, {}, headers);
      const platform::http::Response response = co_await pending;
      // A private temporary file: a fixed name in a shared folder could be
      // planted or read by others.
      QTemporaryFile file(QDir(QDir::tempPath())
                              .filePath(QFileInfo(name).completeBaseName() +
                                        QStringLiteral("_XXXXXX.") + QFileInfo(name).suffix()));
      // The flush matters: offer copies the file by its path, and bytes still in the buffer would
      // be missing from the copy.
      if (!file.open() || file.write(response.body) != response.body.size() || !file.flush())
        throw std::runtime_error("cannot write the temporary file");
      if (!view) co_return;
      // The answer is not needed here, as the temporary file is removed on leaving the block
      // either way.
      offer(*c, view, file.fileName(), name);
      co_return;
    }
    // Whole-number division: 120999 gives 120 and is fetched at once, 121000 gives 121 and is
    // queued. An unknown duration counts as 0, so it is fetched directly too.
    const qint64 seconds =
        media.video() && media.video()->duration() ? media.video()->duration()->count() / 1000 : 0;
    if (seconds > 120) {
      queueLong(*c, media);
      co_return;
    }
    const auto manager = c->read(downloadManagerProvider);
    const auto target = manager ? platform::pathInside(manager->directory(), name) : std::nullopt;
    if (!target) throw std::runtime_error("no place for the file");
    messages.showText(QStringLiteral("Start downloading"));
    auto pending = c->read(simpleHttpClientProvider)->get(url);
    const platform::http::Response response = co_await pending;
    // QSaveFile puts the data under the final name only on commit, so a failed write leaves no
    // half-written clip there.
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size() ||
        !file.commit())
      throw std::runtime_error("cannot write " + name.toStdString());
    // With the widget gone no dialog opens, and the finished clip stays in the data folder.
    if (!view) co_return;
    // A cancelled save keeps the file in the data folder.
    if (offer(*c, view, *target, name) && !QFile::remove(*target))
      log().info(QStringLiteral("cannot delete ") + *target);
  } catch (const std::exception& e) {
    log().warning(QStringLiteral("download failed"), std::current_exception());
    messages.showText(QStringLiteral("Download failed: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace plovix
