#pragma once
// The current trends under the search field: placeholder rows while they
// load, a card per trend that opens the search for it, or a message when
// there are none or they could not be fetched.

#include "platform/state/container.h"
#include "plovix/components/trends/provider/trends_provider.h"
#include "qel/widgets/list_tile.h"

#include <QWidget>

#include <optional>

namespace qel {
class QelAnimatedSwitcher;
}

namespace plovix {

class TrendCard : public qel::QelListCard {
  Q_OBJECT
 public:
  explicit TrendCard(GuideTrendPtr trend, QWidget* parent = nullptr);
  const GuideTrendPtr& trend() const { return trend_; }

 private:
  GuideTrendPtr trend_;
};

class TrendsList : public QWidget {
  Q_OBJECT
 public:
  explicit TrendsList(platform::state::ProviderContainer& container, QWidget* parent = nullptr);

  QList<TrendCard*> cards() const;

 private:
  enum class Body { loading, error, empty, data };
  void onState(const TrendsState& state);

  platform::state::ProviderSubscription subscription_;
  qel::QelAnimatedSwitcher* switcher_;
  std::optional<Body> shown_;
};

}  // namespace plovix
