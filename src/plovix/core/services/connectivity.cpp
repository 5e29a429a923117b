/*
 * Reduces Qt's network information to one connection kind and keeps it as observable state.
 * platformConnectivity wraps the system service in two functions, a single check and a
 * subscription. ConnectivityNotifier subscribes in its constructor and runs the check when
 * initialize is called.
 */
#include "plovix/core/services/connectivity.h"

#include "platform/logging/handle_error.h"

#include <QNetworkInformation>

namespace plovix {

QString toString(ConnectivityResult kind) {
  // Indexed by the enum's value, so the order must follow ConnectivityResult: wifi is 1 and gives
  // "ConnectivityResult.wifi".
  static const char* names[] = {"bluetooth", "wifi", "ethernet", "mobile", "none", "vpn", "other"};
  return QStringLiteral("ConnectivityResult.") + QLatin1String(names[int(kind)]);
}

namespace {

QNetworkInformation* networkInformation() {
  // instance() is null until a backend is loaded and stays null if loading fails, in which case
  // the next call tries again.
  if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
  return QNetworkInformation::instance();
}

ConnectivityResult kindOf(QNetworkInformation* info) {
  if (!info) return ConnectivityResult::other;
  // Tested before the medium, so a lost connection gives none whatever medium is still reported.
  if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
    return ConnectivityResult::none;
  switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
      return ConnectivityResult::wifi;
    case QNetworkInformation::TransportMedium::Ethernet:
      return ConnectivityResult::ethernet;
    case QNetworkInformation::TransportMedium::Cellular:
      return ConnectivityResult::mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
      return ConnectivityResult::bluetooth;
    // An unknown medium ends here as well; no case gives vpn.
    default:
      return ConnectivityResult::other;
  }
}

}  // namespace

ConnectivitySource platformConnectivity() {
  ConnectivitySource source;
  // Without a backend there is nothing to ask: no check, rather than one
  // that fails each time.
  if (networkInformation())
    source.check = []() -> QCoro::Task<ConnectivityResult> {
      co_return kindOf(networkInformation());
    };
  source.subscribe = [](std::function<void(ConnectivityResult)> onKind,
                        std::function<void(std::exception_ptr)>) -> std::function<void()> {
    auto* info = networkInformation();
    // Returns a cancel that does nothing, so the caller can call it like a real one.
    if (!info) return [] {};
    // Reads both values anew on either signal, because the kind depends on medium and reachability
    // together.
    auto report = [info, onKind] { onKind(kindOf(info)); };
    auto a = QObject::connect(info, &QNetworkInformation::transportMediumChanged, report);
    auto b = QObject::connect(info, &QNetworkInformation::reachabilityChanged, report);
    return [a, b] {
      QObject::disconnect(a);
      QObject::disconnect(b);
    };
  };
  return source;
}

ConnectivityNotifier::ConnectivityNotifier(ConnectivitySource source)
    : StateNotifier(ConnectivityResult::mobile), source_(std::move(source)) {
  // cancel_ then stays empty, which is why the destructor tests it.
  if (!source_.subscribe) return;
  cancel_ = source_.subscribe(
      platform::guarded(lifetime_.ticket(), [this](ConnectivityResult kind) { setState(kind); }),
      [](std::exception_ptr error) { platform::logErrorHandler(error); });
}

// Ends the subscription, whose callback holds a plain pointer to this object.
ConnectivityNotifier::~ConnectivityNotifier() {
  if (cancel_) cancel_();
}

QCoro::Task<void> ConnectivityNotifier::initialize() {
  if (!source_.check) {
    platform::logIgnoredError(QStringLiteral("no network information on this system"));
    co_return;
  }
  // Taken before the wait, as the notifier may be destroyed while the check is pending; the state
  // is touched only if the ticket still holds.
  auto ticket = lifetime_.ticket();
  auto kind = co_await platform::handleError(source_.check(), platform::logErrorHandler);
  if (ticket && kind) setState(*kind);
}

const platform::state::StateNotifierProvider<ConnectivityNotifier> connectivityProvider(
    [](const platform::state::Ref&) { return std::make_shared<ConnectivityNotifier>(); },
    {QStringLiteral("ConnectivityProvider")});

}  // namespace plovix
