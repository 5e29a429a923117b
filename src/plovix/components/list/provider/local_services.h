#pragma once
// What the pages of local lists need from the running program: the local
// database and the toasts with the loading overlay.

#include "platform/state/core.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace plovix {

class LocalDatabase;

// Null when the program has no database open.
std::shared_ptr<LocalDatabase> localListsDatabase(const platform::state::Ref& ref);

// The one overlay of the window.
void showLocalListsToast(const platform::state::Ref& ref, const QString& text);
void showLocalListsLoading(const platform::state::Ref& ref, const QString& text);
QCoro::Task<void> closeLocalListsLoading(const platform::state::Ref& ref);

}  // namespace plovix
