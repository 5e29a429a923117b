#pragma once
// The kind of network connection, kept up to date from the platform.

#include "platform/async/lifetime.h"
#include "platform/state/providers.h"

#include <functional>

namespace plovix {

enum class ConnectivityResult { bluetooth, wifi, ethernet, mobile, none, vpn, other };
QString toString(ConnectivityResult kind);
// Only Wi-Fi counts: a wired connection does not.
inline bool isWifi(ConnectivityResult kind) { return kind == ConnectivityResult::wifi; }

// The platform's connectivity service: the current kind (no check when there
// is no service to ask), and a stream of changes (each report, or an error)
// until the returned cancel is called.
struct ConnectivitySource {
  std::function<QCoro::Task<ConnectivityResult>()> check;
  std::function<std::function<void()>(std::function<void(ConnectivityResult)> onKind,
                                      std::function<void(std::exception_ptr)> onError)>
      subscribe;
};
// Over the system's network information.
ConnectivitySource platformConnectivity();

class ConnectivityNotifier : public platform::state::StateNotifier<ConnectivityResult> {
 public:
  // Starts as mobile and listens to every change.
  explicit ConnectivityNotifier(ConnectivitySource source = platformConnectivity());
  ~ConnectivityNotifier() override;
  // Asks for the current kind; a failure is logged and keeps the state.
  QCoro::Task<void> initialize();

 private:
  ConnectivitySource source_;
  platform::Lifetime lifetime_;
  std::function<void()> cancel_;
};

extern const platform::state::StateNotifierProvider<ConnectivityNotifier> connectivityProvider;

}  // namespace plovix
