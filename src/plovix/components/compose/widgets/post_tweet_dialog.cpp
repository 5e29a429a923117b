/*
 * Sends a post from a button through a dialog and empties the compose page once the tweet exists.
 * The button is enabled from the controller's text, the compose state and the post state; a tap
 * builds the request, shows the dialog and waits for its answer. The dialog queues the post on the
 * notifier, redraws itself from each state of postTweetProvider and answers with a tweet or an
 * empty QVariant. Both sides read the same provider, so when the dialog goes away early the button
 * can wait for the outcome itself. An answer without a tweet leaves the page as it was.
 */
#include "plovix/components/compose/widgets/post_tweet_dialog.h"

#include "plovix/components/compose/provider/compose_provider.h"
#include "plovix/components/compose/widgets/compose_text_controller.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/core/services/message_service.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"

#include <QCoroFuture>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QVBoxLayout>

namespace plovix {

PostTweetDialog::PostTweetDialog(platform::state::ProviderContainer& container,
                                 PostTweetRequest request, std::function<void(QVariant)> close,
                                 QWidget* parent)
    : Themed<QWidget>(parent), container_(container), close_(std::move(close)) {
  setObjectName(QStringLiteral("postTweetDialog"));
  // Lets the dialog take the keyboard focus, which it needs for Esc to reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  auto* content = new QWidget;
  body_ = new QVBoxLayout(content);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(8);

  errorRow_ = new QWidget;
  auto* row = new QHBoxLayout(errorRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  // The red is a starting value; applyTheme replaces it with the theme's error colour.
  row->addWidget(new TweetIcon(icons::material(QStringLiteral("warning")), 24, Qt::red));
  row->addSpacing(8);
  auto* errorText = new QLabel(QStringLiteral("error while tweeting"));
  errorText->setObjectName(QStringLiteral("errorTitle"));
  row->addWidget(errorText);
  row->addStretch();
  body_->addWidget(errorRow_);

  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("message"));
  info_ = new QLabel;
  info_->setObjectName(QStringLiteral("additionalInfo"));
  for (auto* l : {message_, info_}) {
    // The texts come from the post's state, so any markup in them is shown as typed rather than
    // rendered.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    body_->addWidget(l);
  }
  progress_ = new QWidget;
  auto* p = new QHBoxLayout(progress_);
  p->setContentsMargins(0, 8, 0, 0);
  p->addStretch();
  p->addWidget(new qel::ProgressIndicator);
  p->addStretch();
  body_->addWidget(progress_);

  ok_ = qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("ok")),
                             [this] { requestPop(); });
  ok_->setObjectName(QStringLiteral("ok"));
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(ok_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 12);
  outer->setSpacing(16);
  outer->addWidget(content);
  outer->addLayout(actions);
  setMinimumWidth(320);
  setMaximumWidth(qel::QelDialog::maxWidth);

  // Held as a shared pointer, so the notifier is still there for the queued start, the closing
  // answer and the destructor.
  notifier_ = container_.read(postTweetProvider.notifier());
  // The subscription is a member: it ends with this dialog.
  subscription_ =
      container_.listen(postTweetProvider, [this](const PostTweetState& s) { show(s); });
  // Draws the state as it stands now. The rows and the ok button must be built by this point,
  // since show() uses them without a null check.
  show(notifier_->state());
  // The post starts after the first frame, with the values of this dialog.
  QMetaObject::invokeMethod(
      this,
      [this, request = std::move(request)]() mutable {
        // A dismissal can come between the constructor and this queued call. If the dialog is
        // already deleted, Qt drops the call, as the dialog is its context object.
        if (closed_) return;
        // Set before post(), so that a state reported from inside that call already counts as this
        // dialog's own in requestPop.
        started_ = true;
        notifier_->post(std::move(request));
      },
      Qt::QueuedConnection);
}

PostTweetDialog::~PostTweetDialog() {
  if (notifier_) notifier_->cancelConversion();
}

void PostTweetDialog::show(const PostTweetState& state) {
  errorRow_->setVisible(state.isError());
  message_->setVisible(state.message().has_value());
  message_->setText(state.message().value_or(QString()));
  // The extra line appears only beside a message; without one it stays hidden even though its text
  // is set.
  info_->setVisible(state.message() && state.additionalInfo());
  info_->setText(state.additionalInfo().value_or(QString()));
  progress_->setVisible(state.isInProgress());
  // While the post runs the button gets an empty action as well as being disabled. Before the post
  // starts a tap can get through, and requestPop turns it down.
  ok_->setOnTap(state.isInProgress() ? qel::QelButton::Action() : [this] { requestPop(); });
  ok_->setEnabled(!state.isInProgress());
  // Rows come and go with the state, so the dialog is sized again to what is left.
  adjustSize();
}

QString PostTweetDialog::shownText() const {
  QStringList parts;
  // isHidden() reads the row's own flag, so this also works before the dialog is on screen, when
  // isVisible() would be false for every row.
  if (!errorRow_->isHidden()) parts << QStringLiteral("error while tweeting");
  if (!message_->isHidden()) parts << message_->text();
  if (!info_->isHidden()) parts << info_->text();
  return parts.join(QLatin1Char('\n'));
}

bool PostTweetDialog::requestPop() {
  // Until its own post starts, the state shown is the previous post's.
  if (closed_ || !started_ || notifier_->state().isInProgress()) return false;
  // Set before close_ is called, so that anything it sets off finds the dialog closed and cannot
  // answer a second time.
  closed_ = true;
  const auto& tweet = notifier_->state().tweet();
  close_(tweet ? QVariant::fromValue(*tweet) : QVariant());
  return true;
}

// Unlike requestPop this cannot refuse, even in mid-post, and it returns the answer instead of
// calling close_. When the state has no tweet yet the answer is empty, and onTap then looks at
// isInProgress() to decide whether to go on waiting.
QVariant PostTweetDialog::answerOnDismiss() {
  if (closed_) return {};
  closed_ = true;
  // Taken away before its post started: it never starts.
  if (!started_) return {};
  const auto& tweet = notifier_->state().tweet();
  return tweet ? QVariant::fromValue(*tweet) : QVariant();
}

void PostTweetDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& theme = qel::themeOf(this);
  p.setPen(Qt::NoPen);
  p.setBrush(qel::toQColor(theme.colorScheme.surface));
  p.drawRoundedRect(QRectF(rect()), theme.shape.radius() * 2, theme.shape.radius() * 2);
}

void PostTweetDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Esc is used up here even when the pop is refused, so it does not travel on to a parent
    // widget.
    requestPop();
    return;
  }
  QWidget::keyPressEvent(e);
}

void PostTweetDialog::applyTheme() {
  const auto& theme = qel::themeOf(this);
  const auto large = theme.textTheme.styleOr(qel::TextRole::bodyLarge);
  info_->setFont(large.toFont(font()));
  for (auto* label : findChildren<QLabel*>()) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, qel::toQColor(theme.colorScheme.onSurface));
    label->setPalette(pal);
  }
  QFont title = theme.textTheme.styleOr(qel::TextRole::titleMedium).toFont(font());
  message_->setFont(title);
  // No member keeps this label, so it is found by the object name given in the constructor; the
  // two must stay the same.
  if (auto* e = findChild<QLabel*>(QStringLiteral("errorTitle"))) e->setFont(title);
  if (auto* icon = errorRow_->findChild<TweetIcon*>())
    icon->setColor(qel::toQColor(theme.colorScheme.error));
}

// --- post button -------------------------------------------------------------------

namespace {
// The final state of the post under way.
QCoro::Task<std::optional<PostTweetState>> endOfPost(
    platform::state::ProviderContainer& container) {
  // QPromise cannot be copied, so the listener and this frame share one. The first state that is
  // no longer in progress becomes its single result.
  auto promise = std::make_shared<QPromise<std::optional<PostTweetState>>>();
  promise->start();
  QFuture<std::optional<PostTweetState>> ended = promise->future();
  // Held by this coroutine's frame: it ends with the wait.
  auto subscription = container.listen(postTweetProvider, [promise](const PostTweetState& s) {
    // Later states, such as those of another post, must not be added to a promise that has
    // finished.
    if (s.isInProgress() || promise->future().isFinished()) return;
    promise->addResult(s);
    promise->finish();
  });
  co_return co_await ended;
}
}  // namespace

PostTweetButton::PostTweetButton(platform::state::ProviderContainer& container,
                                 ComposeTextController* controller, OnPosted onPosted,
                                 QWidget* parent)
    : Themed<QWidget>(parent),
      container_(container),
      controller_(controller),
      onPosted_(std::move(onPosted)) {
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  button_ = qel::QelButton::transparent(
      new TweetIcon(icons::material(QStringLiteral("send")), 24, QColor()), nullptr,
      [this] { onTap(); });
  button_->setObjectName(QStringLiteral("postButton"));
  l->addWidget(button_);
  // Text, compose state and post state each decide whether posting is possible, so a change in any
  // of them runs refresh().
  connect(controller, &ComposeTextController::changed, this, [this] { refresh(); });
  subscription_ = container_.listen(composeProvider, [this](const ComposeState&) { refresh(); });
  postSubscription_ =
      container_.listen(postTweetProvider, [this](const PostTweetState&) { refresh(); });
  refresh();
}

bool PostTweetButton::enabledForPost() const {
  // Without a controller there is no text to send, so even attached media does not enable the
  // button.
  if (!controller_) return false;
  // One post at a time: a second tap meanwhile would be answered by the first.
  if (container_.read(postTweetProvider.notifier())->posting() &&
      container_.read(postTweetProvider).isInProgress())
    return false;
  const QString text = controller_->text();
  const bool hasMedia = container_.read(composeProvider).hasMedia();
  // The counter's limit plays no part: whether a long text is accepted is
  // the service's answer.
  return hasMedia || !text.trimmed().isEmpty();
}

void PostTweetButton::refresh() {
  const bool on = enabledForPost();
  button_->setOnTap(on ? qel::QelButton::Action([this] { onTap(); }) : qel::QelButton::Action());
  if (auto* icon = qobject_cast<TweetIcon*>(button_->iconWidget())) {
    const auto& theme = qel::themeOf(this);
    QColor c = qel::toQColor(theme.colorScheme.primary);
    if (!on) c.setAlphaF(0.35);
    icon->setColor(c);
  }
}

QCoro::Task<void> PostTweetButton::onTap() {
  // Asked again because onTap is public and can be called without going through the button's
  // action.
  if (!enabledForPost()) co_return;
  // Taken before the first wait and tested after each one, as this button may be deleted while the
  // coroutine is suspended.
  const auto ticket = lifetime_.ticket();
  if (auto* focus = window()->focusWidget()) focus->clearFocus();
  const ComposeState state = container_.read(composeProvider);
  PostTweetRequest request = PostTweetRequest::fromCompose(controller_->text(), state);
  // The dialog's builder captures the container and the request, not this button, so it does not
  // depend on the button's life.
  auto& container = container_;
  auto dialogs = container.read(messageServiceProvider);
  auto showing = dialogs.showDialogRaw([&container, request](std::function<void(QVariant)> close) {
    return new PostTweetDialog(container, request, std::move(close));
  });
  QVariant answer;
  try {
    answer = co_await showing;
  } catch (const std::exception&) {
    // The dialog could not give an answer, so the page keeps its text and media.
    co_return;
  }
  if (!ticket) co_return;
  if (!answer.canConvert<LegacyTweetData>()) {
    // Taken away while its post went on (a page change): the post's outcome
    // still counts, or the page would keep a tweet already sent.
    if (!container_.read(postTweetProvider.notifier())->state().isInProgress()) co_return;
    // Nothing suspends between the check above and this call, and a QCoro task runs at once up to
    // its first wait. The listener is therefore in place before the post can end.
    auto ending = endOfPost(container_);
    const std::optional<PostTweetState> end = co_await ending;
    // A post that ended without a tweet leaves the compose page filled, ready for another try.
    if (!ticket || !end || !end->tweet()) co_return;
    answer = QVariant::fromValue(*end->tweet());
  }
  const LegacyTweetData tweet = answer.value<LegacyTweetData>();
  // Runs while the compose state and the text are still in place; they are emptied just after.
  if (onPosted_) onPosted_(tweet);
  container_.read(composeProvider.notifier())->clear();
  // The text lives in the controller, apart from the compose state, so it is emptied separately.
  // The controller may be gone after the waits.
  if (controller_) controller_->setText(QString());
  // Back to the navigator's first page.
  if (!ticket) co_return;
  if (auto* navigator = qel::Navigator::of(this))
    while (navigator->canPop()) navigator->pop();
}

}  // namespace plovix
