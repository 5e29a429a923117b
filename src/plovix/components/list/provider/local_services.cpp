#include "plovix/components/list/provider/local_services.h"

#include "plovix/core/services/message_service.h"
#include "plovix/global.h"

namespace plovix {

std::shared_ptr<LocalDatabase> localListsDatabase(const platform::state::Ref&) {
  return localDatabase;
}

void showLocalListsToast(const platform::state::Ref&, const QString& text) {
  ToastUtils::showInfoToast(text);
}

void showLocalListsLoading(const platform::state::Ref&, const QString& text) {
  ToastUtils::showLoading(text);
}

QCoro::Task<void> closeLocalListsLoading(const platform::state::Ref&) {
  return ToastUtils::closeShowLoading();
}

}  // namespace plovix
