#include "plovix/components/download/model/download_deletion.h"

#include "platform/downloads/download_manager.h"
#include "platform/downloads/part_file.h"
#include "platform/logging/logger.h"
#include "plovix/db/local_database.h"

#include <QFile>

namespace plovix {

DownloadDeleted deleteDownload(platform::downloads::DownloadManager* manager, int requestId,
                               LocalDatabase* database, const QString& rowId,
                               const QString& filePath) {
  DownloadDeleted result = DownloadDeleted::done;
  if (database) {
    try {
      // A held database takes the removal once it lets go.
      if (!database->database().writeSoon(
              [downloads = database->downloads(), rowId]() mutable { downloads.remove(rowId); }))
        result = DownloadDeleted::rowWaits;
    } catch (const std::exception&) {
      platform::Logger::get(QStringLiteral("DownloadPage"))
          .warning(QStringLiteral("unable to delete a download's record"),
                   std::current_exception());
      return DownloadDeleted::failed;
    }
  }
  // A running transfer is stopped by its worker, which removes what it
  // saved; what no request holds is removed here.
  const bool running = manager && requestId > 0 && manager->progress(requestId).has_value();
  if (running) manager->cancel(requestId);
  if (!filePath.isEmpty()) {
    QFile::remove(filePath);
    if (!running) {
      QFile::remove(platform::downloads::partPath(filePath));
      QFile::remove(platform::downloads::validatorPath(filePath));
    }
  }
  return result;
}

}  // namespace plovix
