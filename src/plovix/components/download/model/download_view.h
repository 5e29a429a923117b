#pragma once
// What a download item shows: the live state of its request in the
// download manager, its progress line and its one action.

#include "platform/downloads/download_manager.h"
#include "platform/state/providers.h"

#include <QString>

#include <functional>
#include <optional>

namespace plovix {

enum class DownloadItemState { notStarted, queued, failed, downloading, paused, downloaded };
enum class DownloadAction { none, download, retry, pause, resume, open };

struct DownloadView {
  DownloadItemState state = DownloadItemState::notStarted;
  std::optional<double> fraction;  // known while downloading or paused
  QString error;

  static DownloadView of(const platform::downloads::DownloadProgress& progress);
  DownloadAction action() const;
  // "Downloading 46%", "Paused 12%", "Failed to download", ...
  QString text() const;
};

// The fraction as a percentage without decimals: 0.456 gives "46%".
QString formatProgress(double fraction);

// Only pictures and videos are opened with the system's handler.
bool opensWithSystemHandler(const QString& path);

// Opens a local file or folder with the system; false when it cannot.
using OpenLocalPath = std::function<bool(const QString& path)>;
extern const platform::state::Provider<OpenLocalPath> openLocalPathProvider;

}  // namespace plovix
