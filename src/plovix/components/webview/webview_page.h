#pragma once
// The in-app web view page (route "webview"): one http or https address with
// back, forward, reload and share.

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace plovix {

struct WebViewState {
  QString currentUrl;
  bool canGoBack = false;
  bool canGoForward = false;
  std::optional<QString> title;
  bool loading = false;
  int progress = 0;

  bool hasTitle() const { return title.has_value(); }
  bool operator==(const WebViewState&) const = default;
  QString toString() const;
};

enum class WebViewAction { back, forward, reload, share };

class WebviewPage : public QWidget {
  Q_OBJECT
 public:
  explicit WebviewPage(const QString& initialUrl, QWidget* parent = nullptr);
  const WebViewState& state() const { return state_; }
  void act(WebViewAction action);

 private:
  void setState(WebViewState state);

  WebViewState state_;
  QWidget* view_ = nullptr;  // the engine's view, when it runs here
};

}  // namespace plovix
