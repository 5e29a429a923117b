/*
 * Shows the download list and carries each entry from fetching to opening, saving or deletion. The
 * page watches the downloads collection, and setRows() matches its rows to DownloadItem widgets by
 * id. Each item asks the download manager for its file and redraws through show() when the manager
 * reports on its request; taps go through act(). Deletion starts from a swipe or the context menu
 * and is confirmed in askDelete(). The widget itself goes only when the collection reports its
 * rows without that entry.
 */
#include "plovix/components/download/widgets/download_page.h"

#include "platform/db/database.h"
#include "platform/logging/logger.h"
#include "platform/state/container.h"
#include "plovix/components/desktop/rail_icons.h"
#include "plovix/components/download/model/download_deletion.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/core/misc/language_change.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/app_records.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/velko_image.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace plovix {

using platform::downloads::DownloadManager;
using platform::downloads::DownloadProgress;
using platform::state::ProviderContainer;

namespace {

platform::Logger& log() { return platform::Logger::get(QStringLiteral("DownloadPage")); }

// A swipe starts once the pointer has moved this far sideways.
constexpr double kSwipeSlop = 8;
// Released past this part of the width, a swipe asks whether to delete.
constexpr double kDeleteThreshold = 0.4;
// Every slide takes this long, whether the card has a few points or its whole width to travel.
constexpr int kSlideMs = 200;

// The manager works in the data directory; the page's files are in its
// "downloads" folder.
const QString kDownloadsFolder = QStringLiteral("downloads");

// The returned name serves twice in show(): it picks the icon and becomes the button's object
// name, so changing it here changes both. DownloadAction::none gives an empty string, but show()
// makes no button for it.
QString glyphOf(DownloadAction action) {
  switch (action) {
    case DownloadAction::download:
      return QStringLiteral("download");
    case DownloadAction::retry:
      return QStringLiteral("replay");
    case DownloadAction::pause:
      return QStringLiteral("pause");
    case DownloadAction::resume:
      return QStringLiteral("play_arrow");
    case DownloadAction::open:
      return QStringLiteral("insert_drive_file");
    case DownloadAction::none:
      break;
  }
  return {};
}

// The label is also the object name, so rewording a button changes the name it is found by.
qel::QelButton* textButton(const QString& label, std::function<void()> onTap) {
  auto* b = qel::QelButton::text(nullptr, qel::QelButton::label(label), std::move(onTap));
  b->setObjectName(label);
  return b;
}

}  // namespace

// A 12-point ring: a faint full circle and the fraction over it, or a
// quarter arc when the fraction is not known.
class ProgressWidget::Ring : public QWidget {
 public:
  Ring() { setFixedSize(12, 12); }
  std::optional<double> fraction;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 2-point pen, which reaches 1 point to each side of its path:
    // the box runs from 1.5 to 10.5, the stroke from 0.5 to 11.5, inside the 12-point widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPen pen(QColor(128, 128, 128, 60), 2);
    p.setPen(pen);
    p.drawEllipse(box);
    pen.setColor(QColor(128, 128, 128));
    p.setPen(pen);
    const double span = fraction ? *fraction : 0.25;
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and counter-clockwise.
    // Starting at 90 * 16 puts the start at the top, and the minus sign runs it clockwise: a
    // fraction of 0.5 gives -2880, the right half of the ring.
    p.drawArc(box, 90 * 16, -static_cast<int>(span * 360 * 16));
  }
};

ProgressWidget::ProgressWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProgressWidget"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  icon_ = new TweetIcon(icons::material(QStringLiteral("menu")), 18, QColor(128, 128, 128));
  ring_ = new Ring;
  text_ = new QLabel;
  text_->setObjectName(QStringLiteral("progressText"));
  text_->setTextFormat(Qt::PlainText);
  row->addWidget(icon_);
  row->addWidget(ring_);
  row->addWidget(text_, 1);
}

QString ProgressWidget::text() const { return text_->text(); }

// Icon and ring never show together: the ring is for downloading alone, the icon for states with a
// glyph. A download not yet started has neither, just its text.
void ProgressWidget::setView(const DownloadView& view) {
  text_->setText(view.text());
  QString glyph;
  switch (view.state) {
    case DownloadItemState::queued:
      glyph = QStringLiteral("menu");
      break;
    case DownloadItemState::failed:
      glyph = QStringLiteral("error");
      break;
    case DownloadItemState::paused:
      glyph = QStringLiteral("pause");
      break;
    case DownloadItemState::downloaded:
      glyph = QStringLiteral("done");
      break;
    default:
      break;
  }
  const bool downloading = view.state == DownloadItemState::downloading;
  ring_->fraction = view.fraction;
  ring_->setVisible(downloading);
  ring_->update();
  icon_->setVisible(!glyph.isEmpty());
  if (!glyph.isEmpty()) {
    // The icon widget is replaced as a whole, and index 0 puts the new one back in front of the
    // ring and the text. When there is no glyph the old icon stays, hidden, so icon_ always points
    // to a live widget.
    delete icon_;
    icon_ = new TweetIcon(icons::material(glyph), 18, QColor(128, 128, 128));
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, icon_);
  }
}

// Builds the widgets first and looks at the file last, because show() fills progress_ and
// actionBox_ and may put a banner on the page. The page must therefore have its banner widgets
// before it creates an item. The item keeps its own copy of the row.
DownloadItem::DownloadItem(ProviderContainer& container, const Download& row, DownloadPage* page)
    : container_(container), row_(row), page_(page), slide_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("DownloadItem"));
  manager_ = container.read(downloadManagerProvider);

  // The card slides over what the item paints below it while swiped.
  card_ = new QWidget;
  card_->setObjectName(QStringLiteral("card"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
  auto* card = new QHBoxLayout(card_);
  card->setContentsMargins(8, 8, 8, 8);
  card->setSpacing(12);
  qel::VelkoImage::Options image;
  image.imageUrl = row.image.value_or(QString());
  image.width = 64;
  image.height = 64;
  auto* thumbnail = new qel::VelkoImage(image);
  thumbnail->setFixedSize(64, 64);
  card->addWidget(thumbnail);
  auto* middle = new QVBoxLayout;
  auto* title = new QLabel(row.title.value_or(QString()));
  title->setObjectName(QStringLiteral("title"));
  title->setTextFormat(Qt::PlainText);
  QFont font = title->font();
  font.setWeight(QFont::Medium);
  title->setFont(font);
  middle->addWidget(title);
  progress_ = new ProgressWidget;
  middle->addWidget(progress_);
  card->addLayout(middle, 1);
  actionBox_ = new QWidget;
  actionBox_->setFixedWidth(64);
  auto* actionRow = new QHBoxLayout(actionBox_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  card->addWidget(actionBox_);

  slide_->setDuration(kSlideMs);
  // The animation moves the card through setOffset(), as a drag does, so both get the same
  // clamping and background handling.
  connect(slide_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setOffset(v.toDouble()); });
  // Watch the mouse (and the touches Qt turns into it) without taking the
  // presses from the buttons and the thumbnail inside: on this item and
  // every widget put in it, never on the whole application.
  watch(this);

  if (manager_) {
    // The signal carries the progress of whichever request changed, so each item picks out its own
    // by id. Using the item as context ends the connection when the item is destroyed.
    connect(manager_.get(), &DownloadManager::changed, this, [this](const DownloadProgress& p) {
      if (p.id == requestId_) show(DownloadView::of(p));
    });
  }
  // A complete file is not fetched again; otherwise the manager answers
  // the running request of this file, or starts one.
  const QString path = filePath();
  // isFile() rather than a mere existence test, so that a folder of the same name is not taken for
  // the finished download.
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    show({DownloadItemState::downloaded, 1.0, {}});
  } else {
    log().fine(QStringLiteral("downloads folder ") + container.read(downloadsPathProvider));
    request();
  }
}

// The name and folder must be the same as those request() hands to start(), or the check for a
// finished file and the deletion would look in another place. The result is empty when there is no
// manager or it gives no path; callers treat that as no file.
QString DownloadItem::filePath() const {
  if (!manager_) return {};
  return manager_->filePathFor(row_.title.value_or(row_.id), kDownloadsFolder).value_or(QString());
}

// Starts the transfer, or starts it again after a failure. A negative id means that no request
// exists, and the item then goes straight to the failed state, whose action is retry.
void DownloadItem::request() {
  requestId_ = manager_ ? manager_->start(QUrl(row_.url.value_or(QString())),
                                          row_.title.value_or(row_.id), kDownloadsFolder)
                        : -1;
  if (requestId_ < 0) {
    show({DownloadItemState::failed, std::nullopt,
          QStringLiteral("Only http and https links can be downloaded")});
    return;
  }
  // The state is read here at once because a change signalled during start() would arrive while
  // requestId_ still held the previous id, and the handler in the constructor would ignore it.
  if (auto p = manager_->progress(requestId_)) show(DownloadView::of(*p));
}

// The single way to change what the item displays: it stores the view, updates the progress line,
// rebuilds the action button and reports a failure. The comparison with view_ must come before
// view_ is overwritten. Retrying a link that is refused again with the same error adds no second
// banner, while a failure after another state, or with another error, does.
void DownloadItem::show(const DownloadView& view) {
  const bool newFailure = view.state == DownloadItemState::failed &&
                          (view_.state != DownloadItemState::failed || view_.error != view.error);
  view_ = view;
  progress_->setView(view);
  const DownloadAction action = view.action();
  // This may run inside the click of that very button, by way of act() and request(), so the
  // button is left to the event loop and not deleted on the spot.
  if (action_) action_->deleteLater();
  action_ = nullptr;
  if (action != DownloadAction::none) {
    action_ = qel::QelButton::transparent(
        new TweetIcon(icons::material(glyphOf(action)), 32,
                      qel::toQColor(qel::themeOf(this).colorScheme.primary)),
        nullptr, [this] { act(); });
    action_->setObjectName(glyphOf(action));
    actionBox_->layout()->addWidget(action_);
  }
  if (newFailure && page_) page_->showBanner(view.error.isEmpty() ? view.text() : view.error);
}

// Decides by the view at the time of the tap. Pausing and resuming do not touch the view here; it
// changes when the manager reports the new state.
void DownloadItem::act() {
  switch (view_.action()) {
    case DownloadAction::download:
    case DownloadAction::retry:
      request();
      break;
    case DownloadAction::pause:
      if (manager_) manager_->pause(requestId_);
      break;
    case DownloadAction::resume:
      if (manager_) manager_->resume(requestId_);
      break;
    case DownloadAction::open:
      choose();
      break;
    case DownloadAction::none:
      break;
  }
}

// Offers what can be done with a finished file. The path, title and services are copied into local
// values first and the button handlers capture those, not the item, so the dialog still works if
// the item goes while it is open. Without a navigator to show the dialog, the tap has no effect.
void DownloadItem::choose() {
  const QString path = filePath();
  const QString title = row_.title.value_or(row_.id);
  const OpenLocalPath open = container_.read(openLocalPathProvider);
  const SaveFilePath save = container_.read(saveFilePathProvider);
  const MessageService messages = container_.read(messageServiceProvider);
  try {
    container_.read(messageServiceProvider)
        .showDialogRaw([=](std::function<void(QVariant)> close) -> QWidget* {
          auto* openButton = textButton(QStringLiteral("Open"), [=] {
            // The type is checked first, so a file of another kind is never passed to the system.
            // Either way the dialog closes, with a message if nothing was opened.
            if (!opensWithSystemHandler(path))
              messages.showText(QStringLiteral("Only pictures and videos are opened here"));
            else if (!open(path))
              messages.showText(QStringLiteral("The file could not be opened"));
            close(QVariant());
          });
          auto* folderButton = textButton(QStringLiteral("Show in folder"), [=] {
            if (!open(QFileInfo(path).absolutePath()))
              messages.showText(QStringLiteral("The folder could not be opened"));
            close(QVariant());
          });
          auto* saveButton = textButton(QStringLiteral("Save"), [=] {
            const QString chosen =
                save ? save(nullptr, QStringLiteral("Save File"), title) : QString();
            if (chosen.isEmpty()) {
              log().info(QStringLiteral("User canceled the save operation"));
            } else {
              QFile::remove(chosen);
              if (QFile::copy(path, chosen))
                log().info(QStringLiteral("File saved successfully."));
              else
                messages.showText(QStringLiteral("The file could not be saved"));
            }
            close(QVariant());
          });
          auto* dialog =
              new qel::QelDialog({QStringLiteral("Choose"), nullptr, nullptr,
                                  QList<QWidget*>{openButton, folderButton, saveButton}});
          dialog->setObjectName(QStringLiteral("ChooseDialog"));
          return dialog;
        });
  } catch (const NoNavigatorError&) {
  }
}

DownloadItem::~DownloadItem() = default;

bool DownloadItem::event(QEvent* e) {
  // The base class goes first because the layout works during these events; setting the offset
  // before it would be undone.
  const bool handled = QWidget::event(e);
  // The layout has just placed the card at rest; keep it where the swipe is.
  if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) setOffset(offset_);
  return handled;
}

void DownloadItem::setOffset(double offset) {
  // The clamp stops the card at its resting place on one side and at full width on the other, and
  // also fits a fully swiped card to an item that has become narrower.
  offset_ = std::clamp(offset, 0.0, static_cast<double>(width()));
  // Towards the start: to the left, or to the right in a right-to-left page.
  const int x = static_cast<int>(std::lround(offset_));
  card_->move(layoutDirection() == Qt::RightToLeft ? x : -x, card_->y());
  // At rest the card keeps the page's own look; moved, it hides what it covers.
  const bool moved = offset_ > 0;
  // Runs only on the change between rest and moved, not on each step of a drag. The alpha is
  // forced to 255 because a translucent theme background would let the coloured layer and its icon
  // show through the card.
  if (card_->autoFillBackground() != moved) {
    if (moved) {
      QPalette p = card_->palette();
      QColor back = qel::toQColor(qel::themeOf(this).colorScheme.background);
      back.setAlpha(255);
      p.setColor(QPalette::Window, back);
      card_->setPalette(p);
    }
    card_->setAutoFillBackground(moved);
  }
  update();
}

// Starts from the present offset, so a slide that interrupts another goes on without a jump. The
// follow-up of the earlier slide is disconnected first; otherwise it would run at the end of this
// one too.
void DownloadItem::slideTo(double offset, std::function<void()> then) {
  slide_->stop();
  disconnect(slideDone_);
  slide_->setStartValue(offset_);
  slide_->setEndValue(offset);
  if (then) slideDone_ = connect(slide_, &QVariantAnimation::finished, this, std::move(then));
  slide_->start();
}

// In an item 400 points wide the limit is 160: released at 150 the card slides back, at 170 it
// slides on to 400 and the question appears. The offset leaves out the 8 points of slop, so the
// pointer itself must travel more than 168.
void DownloadItem::swipeEnded() {
  if (offset_ <= width() * kDeleteThreshold) {
    slideTo(0);
    return;
  }
  // Past the threshold the card goes all the way and the question is
  // asked; the answer brings it back: a deleted row leaves the list when
  // the collection says so, never by the swipe itself.
  slideTo(width(), [this] { askDelete([this] { slideTo(0); }); });
}

// Covers the widget and all widgets below it. Installing the same filter again only moves it to
// the front, so watching a widget twice does not deliver its events twice.
void DownloadItem::watch(QObject* widget) {
  widget->installEventFilter(this);
  for (QObject* child : widget->children())
    if (child->isWidgetType()) watch(child);
}

// Follows a press through its moves to the release and decides whether it is a swipe. Returning
// true keeps the event from the widget it was meant for; returning false lets buttons and the
// thumbnail work as usual. pressAt_ is set only while a press may still become a swipe, and
// swiping_ once it has.
bool DownloadItem::eventFilter(QObject* watched, QEvent* e) {
  const auto type = e->type();
  if (type == QEvent::ChildAdded) {
    // The action button changes with the state, after the item is made.
    QObject* child = static_cast<QChildEvent*>(e)->child();
    if (child->isWidgetType()) watch(child);
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // A context menu is a child of the item too, and so gets watched, but it is a window of its own,
  // for which isAncestorOf() is false; presses in it start no swipe.
  if (!w || !(w == this || isAncestorOf(w))) return false;
  const auto* me = static_cast<QMouseEvent*>(e);
  const QPointF global = me->globalPosition();
  if (type == QEvent::MouseButtonPress) {
    // Each press starts afresh, whatever the last one left behind. The state test is zero only for
    // a stopped animation, so a card that is still sliding cannot be grabbed.
    pressAt_.reset();
    swiping_ = false;
    if (me->button() == Qt::LeftButton && !slide_->state()) pressAt_ = global;
    return false;
  }
  if (!pressAt_) return false;
  const QPointF moved = global - *pressAt_;
  // Positive: towards the start.
  const double towardsStart = layoutDirection() == Qt::RightToLeft ? moved.x() : -moved.x();
  if (type == QEvent::MouseMove) {
    // With the pointer 10 points to the left and 3 down in a left-to-right page, this becomes a
    // swipe; 10 to the right, or 10 to the left and 12 down, drops the press until the next one.
    if (!swiping_ && std::abs(moved.x()) > kSwipeSlop) {
      // Only a sideways move towards the start swipes; any other drag (out
      // of the thumbnail, for one) belongs to the views inside.
      if (std::abs(moved.x()) < std::abs(moved.y()) || towardsStart <= 0) {
        pressAt_.reset();
        return false;
      }
      swiping_ = true;
      // The pressed button is let go without a click.
      if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setDown(false);
    }
    // The slop is taken off so that the card starts from rest and does not jump: 10 points of
    // travel give an offset of 2. Moving back past the start is clamped to 0, and the swipe goes
    // on.
    if (swiping_) setOffset(towardsStart - kSwipeSlop);
    // A move that may still become a swipe is kept from the views inside.
    return swiping_ || std::abs(moved.x()) >= std::abs(moved.y());
  }
  pressAt_.reset();
  // A release without a swipe passes on, so an ordinary click reaches its button.
  if (!swiping_) return false;
  swiping_ = false;
  swipeEnded();
  return true;  // the press's button is not clicked by a swipe
}

// The card is a child widget and so is drawn over this; only the strip it has uncovered can be
// seen.
void DownloadItem::paintEvent(QPaintEvent*) {
  if (offset_ <= 0) return;
  // Under the card: the primary colour, a delete icon 32 points from the end.
  const auto& scheme = qel::themeOf(this).colorScheme;
  QPainter p(this);
  p.fillRect(rect(), qel::toQColor(scheme.primary));
  const QFont font = materialIconFont(24);
  p.setFont(font);
  p.setPen(qel::toQColor(scheme.onPrimary));
  const int side = 24;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Left to right and 400 wide, the icon spans 344 to 368, which leaves 32 points to the edge;
  // right to left it spans 32 to 56.
  const QRect icon(rtl ? 32 : width() - 32 - side, (height() - side) / 2, side, side);
  // The icon font replaces the whole word with its glyph by a ligature, so the text must stay the
  // icon's exact name and is not a label to translate.
  p.drawText(icon, Qt::AlignCenter, QStringLiteral("delete"));
}

void DownloadItem::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // No callback is needed here: the card has not moved, so nothing has to be brought back after
  // the answer.
  menu.addAction(QStringLiteral("Delete"), this, [this] { askDelete(); });
  menu.exec(event->globalPos());
}

// Asks for confirmation and deletes only on a clear yes. `answered`, if given, runs after any
// answer, and also at once when there is no navigator to show the dialog, so a card swiped away
// still comes back.
void DownloadItem::askDelete(std::function<void()> answered) {
  try {
    auto asking =
        container_.read(messageServiceProvider)
            .showDialog<bool>([](std::function<void(QVariant)> close) -> QWidget* {
              auto* dialog = new qel::QelDialog(
                  {QStringLiteral("Delete"), nullptr, nullptr,
                   QList<QWidget*>{
                       textButton(QStringLiteral("Cancel"), [close] { close(QVariant()); }),
                       textButton(QStringLiteral("Delete"), [close] { close(QVariant(true)); })}});
              dialog->setObjectName(QStringLiteral("DeleteDialog"));
              return dialog;
            });
    // The coroutine gets everything as parameters, which live in its own frame. Captures would
    // belong to the lambda object, which is gone after this statement while the coroutine still
    // waits for the answer.
    [](QCoro::Task<std::optional<bool>> asking, DownloadItem* item,
       platform::Lifetime::Ticket alive, std::function<void()> answered) -> QCoro::Task<void> {
      const std::optional<bool> answer = co_await asking;
      // The item may have been destroyed while the dialog was open; `item` and the callback, which
      // also uses the item, must not be touched then.
      if (!alive) co_return;
      // Cancel closes with an empty value, which does not equal true and so deletes nothing.
      if (answer == true) item->deleteNow();
      if (answered) answered();
    }(std::move(asking), this, lifetime_.ticket(), std::move(answered));
  } catch (const NoNavigatorError&) {
    if (answered) answered();
  }
}

// Leaves the widget alone in every case. On success there is nothing to say, since the row's
// departure reaches setRows() through the page's subscription; the other results are told to the
// user.
void DownloadItem::deleteNow() {
  auto database = container_.read(localDatabaseProvider);
  switch (deleteDownload(manager_.get(), requestId_, database.get(), row_.id, filePath())) {
    case DownloadDeleted::done:
      break;
    case DownloadDeleted::rowWaits:
      container_.read(messageServiceProvider).showText(downloadsWaitingText());
      break;
    case DownloadDeleted::failed:
      container_.read(messageServiceProvider).showText(QStringLiteral("unable to save the change"));
      break;
  }
}

// Builds the app bar, the banner box, the list and the empty message, then subscribes to the
// collection. The subscription comes last because setRows() uses the list and the empty message,
// and new items may use the banners. Without a database the page stays on its empty message.
DownloadPage::DownloadPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DownloadPage"));
  followTitle(this, &qel::S::downloadManager);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new qel::VelkoSliverAppBar(
      new qel::ThemedText(qel::S::current().downloadManager(), qel::TextRole::titleLarge,
                          Qt::AlignLeft | Qt::AlignVCenter),
      {}, false));
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bannerBox_ = new QWidget;
  bannerBox_->setObjectName(QStringLiteral("banners"));
  auto* bannerRow = new QHBoxLayout(bannerBox_);
  bannerRow->setContentsMargins(12, 8, 12, 8);
  banners_ = new QVBoxLayout;
  bannerRow->addLayout(banners_, 1);
  auto* closeBanners = qel::QelButton::transparent(
      new TweetIcon(icons::material(QStringLiteral("close")), 20, QColor(128, 128, 128)), nullptr,
      [this] { clearBanners(); });
  closeBanners->setObjectName(QStringLiteral("closeBanners"));
  bannerRow->addWidget(closeBanners, 0, Qt::AlignTop);
  bannerBox_->hide();
  bodyColumn->addWidget(bannerBox_);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* listWidget = new QWidget;
  list_ = new QVBoxLayout(listWidget);
  list_->setContentsMargins(8, 12, 8, 12);
  list_->setSpacing(8);
  // The stretch stays the last entry of the list and takes up the spare height, so a few items sit
  // at the top and are not spread out.
  list_->addStretch();
  scroll->setWidget(listWidget);
  bodyColumn->addWidget(scroll, 1);
  scroll_ = scroll;
  // An empty list says so rather than showing a blank page.
  empty_ = new qel::SliverFillInfoMessage(
      new qel::ThemedText(QStringLiteral("no downloads"), qel::TextRole::titleLarge), std::nullopt);
  empty_->setObjectName(QStringLiteral("noDownloads"));
  bodyColumn->addWidget(empty_, 1);
  showEmpty(true);
  column->addWidget(new qel::VelkoScaffold(body, true), 1);

  // The callback is tied to the page's lifetime ticket because it captures the page.
  if (auto database = container.read(localDatabaseProvider)) {
    subscription_ = std::make_unique<platform::db::Subscription>(
        database->downloads().filter().watch(platform::guarded(
            lifetime_.ticket(), [this](const std::vector<Download>& rows) { setRows(rows); })));
  }
}

DownloadPage::~DownloadPage() = default;

// Brings the widgets in line with the rows while keeping each item whose id is still there, so its
// request, view and swipe survive. With items A and B and rows C and A, A moves to `kept`, C is
// created, and B, left over in items_, is removed. A kept item goes on using the row it was built
// from.
void DownloadPage::setRows(const std::vector<Download>& rows) {
  std::map<QString, DownloadItem*> kept;
  for (const Download& row : rows) {
    auto it = items_.find(row.id);
    DownloadItem* item = nullptr;
    if (it != items_.end()) {
      item = it->second;
      items_.erase(it);
    } else {
      item = new DownloadItem(container_, row, this);
    }
    kept[row.id] = item;
  }
  for (auto& [id, item] : items_) {
    // Possibly inside the item's own deletion: it goes once that is over.
    list_->removeWidget(item);
    item->hide();
    item->deleteLater();
  }
  items_ = std::move(kept);
  // Row order: take every item out and put them back in the rows' order.
  for (const auto& [id, item] : items_) list_->removeWidget(item);
  int index = 0;
  // The map is sorted by id, so the order has to come from the rows. Inserting from index 0
  // upwards keeps the items ahead of the stretch.
  for (const Download& row : rows) list_->insertWidget(index++, items_.at(row.id));
  showEmpty(rows.empty());
}

void DownloadPage::showEmpty(bool empty) {
  empty_->setVisible(empty);
  scroll_->setVisible(!empty);
}

// Reads the layout, not the map, so the result is in display order. The stretch has no widget, and
// the cast leaves it out.
QList<DownloadItem*> DownloadPage::items() const {
  QList<DownloadItem*> out;
  for (int i = 0; i < list_->count(); ++i)
    if (auto* item = qobject_cast<DownloadItem*>(list_->itemAt(i)->widget())) out << item;
  return out;
}

DownloadItem* DownloadPage::item(const QString& id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

// Messages pile up, one label each, until the close button clears them all together.
void DownloadPage::showBanner(const QString& text) {
  auto* label = new QLabel(text);
  // Error text is shown literally; by default QLabel would render text that looks like markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  banners_->addWidget(label);
  bannerBox_->show();
}

QStringList DownloadPage::banners() const {
  QStringList out;
  for (int i = 0; i < banners_->count(); ++i)
    if (auto* label = qobject_cast<QLabel*>(banners_->itemAt(i)->widget())) out << label->text();
  return out;
}

// takeAt() hands over the layout entry but does not delete its widget, so both are deleted here.
// It returns null once the layout is empty, which ends the loop.
void DownloadPage::clearBanners() {
  while (QLayoutItem* item = banners_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  bannerBox_->hide();
}

}  // namespace plovix
