#pragma once

#include "platform/state/container.h"

class QWidget;

namespace plovix {

class PaginatedUsersPage;

// The paged users page of the user's following.
PaginatedUsersPage* followingPage(platform::state::ProviderContainer& container,
                                  const QString& userId, QWidget* parent = nullptr);

}  // namespace plovix
