#pragma once

#include "platform/state/container.h"

class QWidget;

namespace plovix {

class PaginatedUsersPage;

// The members of a list, titled with its name followed by " members".
PaginatedUsersPage* listMembersPage(platform::state::ProviderContainer& container,
                                    const QString& listId, const QString& name,
                                    QWidget* parent = nullptr);

}  // namespace plovix
