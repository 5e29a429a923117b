/*
 * Turns a transfer's progress into what a download item displays, and opens local files with the
 * system. DownloadView::of() reduces the manager's report to a state, a fraction and an error;
 * action() and text() then derive the button and the line from those alone.
 */
#include "plovix/components/download/model/download_view.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QUrl>

#include <cmath>

namespace plovix {

using platform::downloads::DownloadState;

DownloadView DownloadView::of(const platform::downloads::DownloadProgress& p) {
  DownloadView v;
  // A total of 0 leaves the fraction unset and avoids a division by zero. 30 of 120 bytes gives
  // 0.25; 130 of 120 is held at 1.0.
  if (p.total > 0) v.fraction = std::clamp(double(p.received) / double(p.total), 0.0, 1.0);
  switch (p.state) {
    case DownloadState::queued:
      v.state = DownloadItemState::queued;
      break;
    case DownloadState::running:
      v.state = DownloadItemState::downloading;
      break;
    case DownloadState::paused:
      v.state = DownloadItemState::paused;
      break;
    case DownloadState::completed:
      v.state = DownloadItemState::downloaded;
      break;
    case DownloadState::failed:
      v.state = DownloadItemState::failed;
      v.error = p.error;
      break;
    // A cancelled request counts as never begun, so action() offers a fresh download.
    case DownloadState::cancelled:
      v.state = DownloadItemState::notStarted;
      break;
  }
  return v;
}

DownloadAction DownloadView::action() const {
  switch (state) {
    case DownloadItemState::notStarted:
      return DownloadAction::download;
    case DownloadItemState::queued:
      return DownloadAction::none;
    case DownloadItemState::failed:
      return DownloadAction::retry;
    case DownloadItemState::downloading:
      return DownloadAction::pause;
    case DownloadItemState::paused:
      return DownloadAction::resume;
    case DownloadItemState::downloaded:
      return DownloadAction::open;
  }
  return DownloadAction::none;
}

QString formatProgress(double fraction) {
  // Rounds to the nearest whole number, so 0.996 already reads "100%" while the transfer is still
  // running.
  return QString::number(std::lround(fraction * 100)) + QStringLiteral("%");
}

QString DownloadView::text() const {
  switch (state) {
    case DownloadItemState::notStarted:
      return QStringLiteral("Not started");
    case DownloadItemState::queued:
      return QStringLiteral("Queued");
    case DownloadItemState::failed:
      return QStringLiteral("Failed to download");
    case DownloadItemState::downloading:
      return fraction ? QStringLiteral("Downloading ") + formatProgress(*fraction)
                      : QStringLiteral("Downloading");
    case DownloadItemState::paused:
      // Without a known fraction this reads "Paused 0%", whereas a running download leaves the
      // number out.
      return QStringLiteral("Paused ") + formatProgress(fraction.value_or(0));
    case DownloadItemState::downloaded:
      return QStringLiteral("Downloaded");
  }
  return {};
}

bool opensWithSystemHandler(const QString& path) {
  // MatchExtension judges by the name and does not read the content: "a.png" gives image/png,
  // while a name without an extension gives a general type and false.
  const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
  return type.startsWith(QLatin1String("image/")) || type.startsWith(QLatin1String("video/"));
}

const platform::state::Provider<OpenLocalPath> openLocalPathProvider(
    [](const platform::state::Ref&) {
      return OpenLocalPath(
          [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    });

}  // namespace plovix
