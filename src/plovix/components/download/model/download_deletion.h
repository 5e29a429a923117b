#pragma once
// Deleting a download from the download page: its row, its transfer, and
// every file it made, or nothing at all.

#include <QString>

namespace platform::downloads {
class DownloadManager;
}

namespace plovix {

class LocalDatabase;

enum class DownloadDeleted {
  done,
  rowWaits,  // another program holds the database: the row goes once it lets go
  failed,    // the row could not be removed: nothing was touched
};

// The row leaves the collection first; then the download's request is
// cancelled, so a transfer under way stops and its part file goes (and a
// file it finishes meanwhile), and the finished file goes.
DownloadDeleted deleteDownload(platform::downloads::DownloadManager* manager, int requestId,
                               LocalDatabase* database, const QString& rowId,
                               const QString& filePath);

}  // namespace plovix
