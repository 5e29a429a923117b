#pragma once
// The people found for a query, as the "People" tab of the results page
// and as the page of "user_search": the user list, then by state the
// loading rows, the more-loading indicator, "no users found" or the error
// with retry; the next page loads as the list nears its end.

#include "platform/state/container.h"
#include "plovix/components/search/provider/user_search_provider.h"

#include <QWidget>

namespace qel {
class LoadMoreHandler;
}

namespace plovix {

class LegacyUserList;

class UserSearchPage : public QWidget {
  Q_OBJECT
 public:
  // Searches for `query` ("" when none) once, after the first frame.
  UserSearchPage(platform::state::ProviderContainer& container, std::optional<QString> query,
                 QWidget* parent = nullptr);
  ~UserSearchPage() override;

  LegacyUserList* list() const { return list_; }

 private:
  void onState(const UserSearchState& state);

  std::shared_ptr<UserSearchNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  int listenerId_ = -1;
  LegacyUserList* list_ = nullptr;
  qel::LoadMoreHandler* loadMore_ = nullptr;
  int shown_ = -1;
};

}  // namespace plovix
