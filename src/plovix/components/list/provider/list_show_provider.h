#pragma once
// The signed-in user's lists of the service, for the lists page.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/family.h"
#include "plovix/api/twitter/data/twitter_list_data.h"

#include <QCoroTask>
#include <QList>

namespace ketrion {
class TweetListApiUtilsResponse;
}

namespace plovix {

class ListShowState {
 public:
  enum class Kind { loading, data, noData, error };
  static ListShowState loading() { return ListShowState(Kind::loading); }
  static ListShowState data(QList<TwitterListData> subscriptions) {
    ListShowState s(Kind::data);
    s.subscriptions_ = std::move(subscriptions);
    return s;
  }
  static ListShowState noData() { return ListShowState(Kind::noData); }
  static ListShowState error() { return ListShowState(Kind::error); }

  Kind kind() const { return kind_; }
  bool is(Kind k) const { return kind_ == k; }
  const QList<TwitterListData>& subscriptions() const { return subscriptions_; }
  // Always empty: the lists come in one page.
  const QString& subscriptionsCursor() const { return cursor_; }
  bool hasMoreSubscriptions() const {
    return kind_ == Kind::data && !cursor_.isEmpty() && cursor_ != QStringLiteral("0");
  }
  bool operator==(const ListShowState&) const = default;
  QString toString() const;

 private:
  explicit ListShowState(Kind kind) : kind_(kind) {}
  Kind kind_;
  QList<TwitterListData> subscriptions_;
  QString cursor_;
};

using ListsPage = std::shared_ptr<const ketrion::TweetListApiUtilsResponse>;
// The lists of the management timeline's last record; nothing when that
// record carries no list group.
std::optional<QList<TwitterListData>> listsOfManagementPage(const ListsPage& page);

class ListShowNotifier : public platform::state::StateNotifier<ListShowState>,
                         public platform::LoggerMixin {
 public:
  ListShowNotifier(platform::state::Ref ref, QString userId);
  // Both list requests together; either failing shows the error.
  QCoro::Task<void> load();
  void loadMoreSubscriptions() {}
  const QString& userId() const { return userId_; }
  void dispose() override;

 private:
  platform::state::Ref ref_;
  QString userId_;
  platform::Lifetime lifetime_;
};

extern const platform::state::Family<platform::state::StateNotifierProvider<ListShowNotifier>,
                                     QString>
    listShowProvider;

}  // namespace plovix
