#pragma once

#include "platform/state/container.h"

class QWidget;

namespace plovix {

class PaginatedUsersPage;

// The paged users page of the user's followers.
PaginatedUsersPage* followersPage(platform::state::ProviderContainer& container,
                                  const QString& userId, QWidget* parent = nullptr);

}  // namespace plovix
