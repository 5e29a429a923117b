/*
 * Thin helpers that look up the local database and the message service through the caller's ref at
 * each call, so callers need not include those services themselves.
 */
#include "plovix/components/list/provider/local_services.h"

#include "plovix/core/services/message_service.h"
#include "plovix/global.h"

namespace plovix {

std::shared_ptr<LocalDatabase> localListsDatabase(const platform::state::Ref& ref) {
  return ref.read(localDatabaseProvider);
}

void showLocalListsToast(const platform::state::Ref& ref, const QString& text) {
  ref.read(messageServiceProvider).showInfoToast(text);
}

void showLocalListsLoading(const platform::state::Ref& ref, const QString& text) {
  ref.read(messageServiceProvider).showLoading(text);
}

QCoro::Task<void> closeLocalListsLoading(const platform::state::Ref& ref) {
  // The overlay is closed before this returns.
  const MessageService toasts = ref.read(messageServiceProvider);
  // The service is held by value in the coroutine's frame, so it is still there when the wait
  // resumes.
  co_await toasts.closeShowLoading();
}

}  // namespace plovix
