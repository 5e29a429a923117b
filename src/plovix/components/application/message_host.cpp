/*
 * Shows a snack bar with an optional action, a toast and a loading veil as child widgets on top of
 * a window. The calls that show something set its text and visibility first and then run place(),
 * which positions the widgets and raises those not hidden; an event filter on the window runs it
 * again. The snack bar and the toast have separate lifetimes, so the hide timer of one does not
 * affect the other.
 */
#include "plovix/components/application/message_host.h"

#include "platform/async/clock.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace plovix {

namespace {
QLabel* overlayLabel(QWidget* parent, const char* style) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setStyleSheet(QString::fromLatin1(style));
  // An explicit hide keeps the label hidden when the window is shown, which would otherwise show
  // its children too.
  label->hide();
  return label;
}
}  // namespace

MessageHost::MessageHost(QWidget* window, platform::Clock& clock)
    : QObject(window), window_(window), clock_(clock) {
  setObjectName(QStringLiteral("messageHost"));
  message_ = overlayLabel(window, "background:#323232;color:white;padding:12px;border-radius:6px;");
  toast_ = overlayLabel(window,
                        "background:rgba(50,50,50,230);color:white;padding:10px 16px;"
                        "border-radius:16px;");
  toast_->setObjectName(QStringLiteral("toast"));
  loading_ = overlayLabel(window, "background:rgba(0,0,0,110);color:white;font-size:16px;");
  action_ = new QPushButton(window);
  action_->setObjectName(QStringLiteral("snackBarAction"));
  action_->setFlat(true);
  action_->setCursor(Qt::PointingHandCursor);
  action_->setStyleSheet(QStringLiteral(
      "QPushButton{color:#8AB4F8;background:transparent;border:none;font-weight:bold;"
      "padding:4px 8px;}"));
  action_->hide();
  connect(action_, &QPushButton::clicked, this, [this] { triggerAction(); });
  // Installed last, because adding a child to the window triggers place(), which needs all four
  // widgets to exist.
  window->installEventFilter(this);
}

void MessageHost::showMessage(const QString& text, std::chrono::milliseconds duration,
                              std::optional<SnackBarAction> action) {
  message_->setText(text);
  message_->show();
  onAction_ = action ? action->onPressed : std::function<void()>();
  if (action) {
    action_->setText(action->label);
    action_->show();
  } else {
    action_->hide();
  }
  place();
  // Renewing voids the ticket of the previous message's timer. With 4 s each, a message shown at 0
  // s and replaced at 3 s is not cut off at 4 s; the second one goes at 7 s.
  auto ticket = lifetime_.renew();
  clock_.singleShot(duration, platform::guarded(ticket, [this] { hideMessage(); }));
}

void MessageHost::hideMessage() {
  lifetime_.renew();
  message_->hide();
  action_->hide();
  onAction_ = nullptr;
}

void MessageHost::showToast(const QString& text, std::chrono::milliseconds duration) {
  toast_->setText(text);
  toast_->show();
  place();
  auto ticket = toastLifetime_.renew();
  clock_.singleShot(duration, platform::guarded(ticket, [this] { hideToast(); }));
}

void MessageHost::hideToast() {
  toastLifetime_.renew();
  toast_->hide();
}

QString MessageHost::currentToast() const {
  return toast_->isHidden() ? QString() : toast_->text();
}

QString MessageHost::currentAction() const {
  return action_->isHidden() ? QString() : action_->text();
}

void MessageHost::triggerAction() {
  // Taken out first, because hideMessage() clears onAction_. The action runs last, so a message
  // that it shows itself is not hidden again.
  auto run = std::move(onAction_);
  hideMessage();
  if (run) run();
}

void MessageHost::showLoading(const QString& text) {
  loading_->setText(text.isEmpty() ? QStringLiteral("loading...") : text);
  // Remembers the request while a dialog keeps the veil hidden: with one dialog open nothing
  // appears now, and dialogClosed() shows the veil when the count falls from 1 to 0.
  loadingWanted_ = true;
  loading_->setVisible(openDialogs_ == 0);
  place();
}

void MessageHost::closeLoading() {
  loadingWanted_ = false;
  loading_->hide();
}

void MessageHost::dialogOpened() {
  ++openDialogs_;
  loading_->hide();
}

void MessageHost::dialogClosed() {
  // A surplus close leaves the count at 0; at -1 the next dialog would bring it to 0 and be taken
  // for none.
  openDialogs_ = std::max(0, openDialogs_ - 1);
  if (openDialogs_ == 0 && loadingWanted_) {
    loading_->show();
    place();
  }
}

QString MessageHost::currentMessage() const {
  // isHidden() reflects the label's own flag, so the text is reported even while the window itself
  // is not on screen.
  return message_->isVisible() || !message_->isHidden() ? message_->text() : QString();
}

bool MessageHost::loadingShown() const { return !loading_->isHidden(); }

bool MessageHost::eventFilter(QObject* watched, QEvent* e) {
  // A child added later would lie above the overlays, so place() raises them again.
  if (watched == window_ && (e->type() == QEvent::Resize || e->type() == QEvent::ChildAdded))
    place();
  return QObject::eventFilter(watched, e);
}

void MessageHost::place() {
  const QRect r = window_->rect();
  loading_->setGeometry(r);
  // A window 1000 wide gives min(968, 560) = 560 with the left edge at 220; one 400 wide gives
  // 368, which leaves 16 on each side.
  const int w = std::min(r.width() - 32, 560);
  const int h = message_->heightForWidth(w) + 4;
  const QRect box((r.width() - w) / 2, r.height() - h - 24, w, std::max(h, 44));
  message_->setGeometry(box);
  // The toast sits above the snack bar's place, as wide as its text.
  const QMargins pad = toast_->contentsMargins();
  // With no margins and a text 200 wide this gives 234; in a window 400 wide it is capped at 336,
  // and longer text wraps.
  const int tw = std::min(
      toast_->fontMetrics().horizontalAdvance(toast_->text()) + pad.left() + pad.right() + 34,
      r.width() - 64);
  const int th = toast_->heightForWidth(tw);
  toast_->setGeometry((r.width() - tw) / 2, box.top() - th - 24, tw, th);
  if (!action_->isHidden()) {
    const QSize hint = action_->sizeHint();
    action_->setGeometry(box.right() - hint.width() - 8, box.center().y() - hint.height() / 2,
                         hint.width(), hint.height());
  }
  // The last one raised lies on top: the veil covers the whole window and must stay below the
  // messages, and the action button lies inside the snack bar's box, so it must come after it.
  if (!loading_->isHidden()) loading_->raise();
  if (!message_->isHidden()) message_->raise();
  if (!toast_->isHidden()) toast_->raise();
  if (!action_->isHidden()) action_->raise();
}

void MessageHostOverlay::showToast(const QString& text) {
  if (host_) host_->showToast(text);
}

void MessageHostOverlay::showLoading(const QString& text) {
  if (host_) host_->showLoading(text);
}

void MessageHostOverlay::dismiss() {
  // Ends only the loading veil; a toast or snack bar stays until its own timer hides it.
  if (host_) host_->closeLoading();
}

}  // namespace plovix
