/*
 * Draws and wires the small icon-and-count buttons of a tweet card, and opens the retweet menu and
 * the sheet of further actions. A concrete button is only a constructor: a factory fills an
 * Options value, and the shared base class measures, paints and handles the mouse from it. Taps
 * run delegate callbacks that receive the widget they came from. Menu and sheet answer later, when
 * the card may already be rebuilt, so tweet and delegates are copied into the callbacks and
 * widgets are held through QPointer.
 */
#include "plovix/components/tweet/widgets/tweet_action_buttons.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/authentication_state.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_menu.h"
#include "qel/widgets/popup_route.h"

#include <QFontMetrics>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plovix {

// The icon and the count are drawn by the button itself: every card has a
// row of these, and one widget each is what keeps a card quick to build.
TweetActionButton::TweetActionButton(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), base_(qel::spacingOf(this).base) {
  // The drawn count is read out as the button's name, as a label's text was.
  if (options_.value) setAccessibleName(options_.value->trimmed());
  // The cursor is chosen once, from the state and callbacks the button is built with.
  setCursor(tappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The label's pixel size follows iconSize, not iconDrawSize: an iconSize of 22 gives 18. Adding
// 0.5 before the cast rounds to the nearest pixel, and the lower bound of 1 is there because Qt
// rejects a size of zero or less. Bold text is wider, so measuring and painting both have to use
// this font.
QFont TweetActionButton::labelFont() const {
  QFont f = font();
  f.setPixelSize(std::max(1, static_cast<int>(options_.iconSize - 4 + 0.5)));
  f.setBold(options_.active);
  return f;
}

// Laid out as a row: the start inset, the icon, then the label between its
// own insets (or half the base spacing without one); half the base spacing
// above and below, each part centred in the row's height.
QSize TweetActionButton::sizeHint() const {
  // Each inset is cut to whole pixels on its own, and labelRect repeats the same casts. Change one
  // and the other must follow, or the label is clipped or shifted.
  const int start = static_cast<int>(options_.sizeDelta + 5);
  const int margin = static_cast<int>(base_ / 2);
  const int icon = static_cast<int>(std::ceil(options_.iconDrawSize));
  int width = start + icon, height = icon;
  if (options_.value) {
    const QFontMetrics metrics(labelFont());
    // With sizeDelta 2, base 16, an icon of 14 and a text 20 wide, the width is 7 + 14 + 7 + 20 +
    // 10 = 58. Without a label it would be 7 + 14 + 8 = 29.
    width += static_cast<int>(options_.sizeDelta + 5) +
             metrics
                 .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter,
                               *options_.value)
                 .width() +
             static_cast<int>(options_.sizeDelta + base_ / 2);
    height = std::max(height, metrics.height());
  } else {
    width += margin;
  }
  return {width, height + 2 * margin};
}

// Both boxes are laid out from the start edge: a right-to-left interface
// mirrors them, the icon on the right and the count to its left.
QRect TweetActionButton::iconRect() const {
  // Rounded up, so that a fractional draw size still fits in its box.
  const int icon = static_cast<int>(std::ceil(options_.iconDrawSize));
  const QRect fromStart(static_cast<int>(options_.sizeDelta + 5), (height() - icon) / 2, icon,
                        icon);
  // In a button 58 wide, an icon box of 14 starting at 7 moves to 37 when the layout runs right to
  // left.
  return QStyle::visualRect(layoutDirection(), rect(), fromStart);
}

QRect TweetActionButton::labelRect() const {
  const int icon = static_cast<int>(std::ceil(options_.iconDrawSize));
  const int start =
      static_cast<int>(options_.sizeDelta + 5) + icon + static_cast<int>(options_.sizeDelta + 5);
  const int end = static_cast<int>(options_.sizeDelta + base_ / 2);
  // In the 58 wide example the label starts at 28 and ends 10 before the edge, which leaves
  // exactly the 20 measured for the text. A narrower widget gives an empty box instead of a
  // negative width.
  const QRect fromStart(start, 0, std::max(0, width() - start - end), height());
  return QStyle::visualRect(layoutDirection(), rect(), fromStart);
}

// Adapts callbacks that expect a widget to the plain ones kept in Options. An empty callback is
// left empty rather than wrapped, because tappable() tests for exactly that. The button is not yet
// constructed when the lambdas capture `this`; they only store the pointer until a tap.
TweetActionButton::TweetActionButton(Options options, const TweetDelegates::RefCallback& onTap,
                                     const TweetDelegates::RefCallback& onTapActive,
                                     QWidget* parent)
    : TweetActionButton(
          [&] {
            // The callbacks live in the button: they never outlive it.
            if (onTap) options.onTap = [this, onTap] { onTap(this); };
            if (onTapActive) options.onTapActive = [this, onTapActive] { onTapActive(this); };
            return std::move(options);
          }(),
          parent) {}

std::optional<QString> TweetActionButton::labelText() const { return options_.value; }

// Only the callback of the current state counts: an active button without an onTapActive shows no
// hover, keeps the arrow cursor and lets clicks through.
bool TweetActionButton::tappable() const {
  return static_cast<bool>(options_.active ? options_.onTapActive : options_.onTap);
}

void TweetActionButton::tap() {
  const auto& f = options_.active ? options_.onTapActive : options_.onTap;
  if (f) f();
}

void TweetActionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (hovered_ && tappable()) {
    // Saved and restored so that the splash's brush, missing pen and antialiasing do not carry
    // over to the icon and the label.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor splash = options_.foregroundColor;
    splash.setAlphaF(0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(splash);
    // Pulled in by one pixel on each side to keep the smoothed edge inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.restore();
  }
  paintIconGlyph(p, iconRect(), options_.icon, options_.iconDrawSize, options_.iconColor);
  if (options_.value) {
    p.setFont(labelFont());
    // The icon's colour is set separately by the factories; activeColor reaches only the label.
    p.setPen(options_.active ? options_.activeColor : options_.foregroundColor);
    p.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *options_.value);
  }
}

void TweetActionButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void TweetActionButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void TweetActionButton::mousePressEvent(QMouseEvent* e) {
  // Accepting the press makes Qt send the matching release here. An ignored press travels on to
  // the parent widget, so a click on a button with nothing to do can still reach what lies behind
  // it.
  e->setAccepted(tappable() && e->button() == Qt::LeftButton);
}

void TweetActionButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !tappable()) return e->ignore();
  // Dragging off the button before letting go cancels the tap.
  if (rect().contains(e->position().toPoint())) tap();
}

namespace {

// Counts are written out in full, without grouping or shortening: 12345 stays "12345", and zero is
// shown as "0".
QString count(int64_t n) { return QString::number(n); }

// Turns a delegate callback into one without arguments that does nothing once `ref` is destroyed.
// An empty delegate gives an empty function, so callers can still test whether there is something
// to run.
std::function<void()> bind(QWidget* ref, const TweetDelegates::RefCallback& f) {
  if (!f) return {};
  QPointer<QWidget> guard(ref);
  return [guard, f] {
    if (guard) f(guard);
  };
}

// Icon and label start in the same colour; the factories override what differs afterwards, so this
// has to be called first.
TweetActionButton::Options baseOptions(double sizeDelta, QColor foreground) {
  TweetActionButton::Options o;
  o.foregroundColor = foreground;
  o.iconColor = foreground;
  o.sizeDelta = sizeDelta;
  return o;
}

// Favourite and bookmark: a filled glyph in the active colour once set,
// the outlined one otherwise.
TweetActionButton::Options toggleOptions(const QString& glyph, bool on, int64_t n, double sizeDelta,
                                         QColor foreground, QColor activeColor) {
  auto o = baseOptions(sizeDelta, foreground);
  // "favorite" becomes "favorite_border" while unset, so a glyph passed in here needs an outlined
  // twin with that suffix.
  o.icon = icons::material(on ? glyph : glyph + QStringLiteral("_border"));
  o.active = on;
  o.iconColor = on ? activeColor : foreground;
  o.activeColor = activeColor;
  o.value = count(n);
  return o;
}

TweetActionButton::Options retweetOptions(const LegacyTweetData& tweet, double sizeDelta,
                                          QColor foreground, QColor retweetColor) {
  auto o = baseOptions(sizeDelta, foreground);
  o.icon = icons::retweet();
  // Only the drawn icon shrinks; iconSize is untouched, so the count keeps the text size that
  // iconSize sets.
  o.iconDrawSize = 14;
  o.active = tweet.retweeted();
  o.iconColor = tweet.retweeted() ? retweetColor : foreground;
  o.activeColor = retweetColor;
  o.value = count(tweet.retweetCount());
  return o;
}

TweetActionButton::Options plainOptions(const QString& glyph, int64_t n, QColor foreground) {
  // The delta is fixed at 0, which makes the insets on both sides of the icon 5 pixels whatever
  // the card's style says.
  auto o = baseOptions(0, foreground);
  o.icon = icons::material(glyph);
  o.value = count(n);
  return o;
}

TweetActionButton::Options translateOptions(bool active, double sizeDelta, QColor foreground,
                                            QColor translateColor) {
  auto o = baseOptions(sizeDelta, foreground);
  o.icon = icons::material(QStringLiteral("translate"));
  o.active = active;
  o.activeColor = translateColor;
  // Blanks draw nothing but take up a label's width and height, so the button is spaced like its
  // neighbours with a count. Trimmed, they leave the accessible name empty.
  o.value = QStringLiteral("  ");
  return o;
}

TweetActionButton::Options moreActionsOptions(double sizeDelta, QColor color) {
  auto o = baseOptions(sizeDelta, color);
  o.icon = icons::material(QStringLiteral("more_vert"));
  o.iconDrawSize = 20 + sizeDelta;
  // Raised together with the drawn size, so the blank label's font, and with it the row height,
  // grows too: a delta of 2 gives a 22 pixel icon and an 18 pixel font.
  o.iconSize = 20 + sizeDelta;
  o.value = QStringLiteral(" ");
  return o;
}

TweetDelegates::RefCallback retweetMenu(const LegacyTweetData& tweet,
                                        const TweetDelegates& delegates) {
  return [tweet, delegates](QWidget* ref) { showRetweetMenu(ref, tweet, delegates); };
}

}  // namespace

// Both states open the same menu, which decides itself between retweet and unretweet. Both slots
// must be filled, since a tap looks only at the one for the current state.
RetweetButton::RetweetButton(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                             double sizeDelta, QColor foregroundColor, QColor retweetColor)
    : TweetActionButton(retweetOptions(tweet, sizeDelta, foregroundColor, retweetColor),
                        retweetMenu(tweet, delegates), retweetMenu(tweet, delegates)) {}

FavoriteButton::FavoriteButton(const LegacyTweetData& tweet,
                               const TweetDelegates::RefCallback& onFavorite,
                               const TweetDelegates::RefCallback& onUnfavorite, double sizeDelta,
                               QColor foregroundColor, QColor favoriteColor)
    : TweetActionButton(
          toggleOptions(QStringLiteral("favorite"), tweet.favorited(), tweet.favoriteCount(),
                        sizeDelta, foregroundColor, favoriteColor),
          onFavorite, onUnfavorite) {}

BookMarkButton::BookMarkButton(const LegacyTweetData& tweet,
                               const TweetDelegates::RefCallback& onBookMark,
                               const TweetDelegates::RefCallback& onUnBookMark, double sizeDelta,
                               QColor foregroundColor, QColor activeColor)
    : TweetActionButton(
          toggleOptions(QStringLiteral("bookmark"), tweet.bookMarked(), tweet.bookMarkCount(),
                        sizeDelta, foregroundColor, activeColor),
          onBookMark, onUnBookMark) {}

// Shows the same reply count as Replybutton, but a tap opens the tweet instead of composing an
// answer.
Repliesbutton::Repliesbutton(const LegacyTweetData& tweet,
                             const TweetDelegates::RefCallback& onShowTweet, QColor foregroundColor)
    : TweetActionButton(
          plainOptions(QStringLiteral("chat_bubble_outline"), tweet.replyCount(), foregroundColor),
          onShowTweet, {}) {}

Replybutton::Replybutton(const LegacyTweetData& tweet,
                         const TweetDelegates::RefCallback& onComposeReply, QColor foregroundColor)
    : TweetActionButton(plainOptions(QStringLiteral("reply"), tweet.replyCount(), foregroundColor),
                        onComposeReply, {}) {}

TranslateButton::TranslateButton(const TweetDelegates::RefCallback& onTranslate, bool active,
                                 double sizeDelta, QColor foregroundColor, QColor translateColor)
    : TweetActionButton(translateOptions(active, sizeDelta, foregroundColor, translateColor),
                        onTranslate, {}) {}

namespace {
TweetActionButton::Options whiteOptions(const QString& glyph, QColor foreground,
                                        std::optional<QString> label) {
  // White applies to the icon alone; the label and the hover splash keep the foreground colour.
  // Passing no label selects the narrower layout, which ends half the base spacing after the icon.
  auto o = baseOptions(2, foreground);
  o.icon = icons::material(glyph);
  o.iconColor = Qt::white;
  o.value = std::move(label);
  return o;
}
}  // namespace

// An empty delegate is passed on as an empty callback. Wrapping it regardless would give a
// callable that makes the button look tappable and then fails when it calls the empty function.
DownloadButton::DownloadButton(const MediaData& media,
                               const TweetDelegates::MediaCallback& onDownloadMedia, double,
                               QColor foregroundColor)
    : TweetActionButton(
          whiteOptions(QStringLiteral("file_download"), foregroundColor, QStringLiteral(" ")),
          onDownloadMedia ? TweetDelegates::RefCallback([media, onDownloadMedia](QWidget* ref) {
            onDownloadMedia(ref, media);
          })
                          : TweetDelegates::RefCallback(),
          {}) {}

ShowButton::ShowButton(const TweetDelegates::RefCallback& onShowTweet, double,
                       QColor foregroundColor)
    : TweetActionButton(
          whiteOptions(QStringLiteral("subdirectory_arrow_right"), foregroundColor, std::nullopt),
          onShowTweet, {}) {}

MoreActionsButton::MoreActionsButton(const TweetDelegates::RefCallback& onTap, double sizeDelta,
                                     QColor color)
    : TweetActionButton(moreActionsOptions(sizeDelta, color), onTap, {}) {}

void showRetweetMenu(QWidget* button, const LegacyTweetData& tweet,
                     const TweetDelegates& delegates) {
  auto* nav = qel::Navigator::of(button);
  if (!nav) return;
  // The menu is placed in the navigator's coordinates, along the button's lower edge. QRect's
  // right and bottom are the last pixel inside: a 58 by 30 button at (100, 200) in a 400 by 800
  // navigator gives 100, 229, 243 and 571.
  const QRect r(button->mapTo(nav, QPoint(0, 0)), button->size());
  const qel::RelativeRect position{static_cast<double>(r.left()), static_cast<double>(r.bottom()),
                                   static_cast<double>(nav->width() - r.right()),
                                   static_cast<double>(nav->height() - r.bottom())};
  const QColor fg = qel::toQColor(qel::themeOf(button).colorScheme.onSurface);
  QList<QWidget*> items{new qel::QelPopupMenuListTile(
      new TweetIcon(icons::retweet(), 18, fg),
      tweet.retweeted() ? QStringLiteral("unretweet") : QStringLiteral("retweet"), 0)};
  if (delegates.onComposeQuote)
    items.push_back(new qel::QelPopupMenuListTile(new TweetIcon(icons::edit(), 18, fg),
                                                  QStringLiteral("quote tweet"), 1));
  // The button is both parent of the watcher and context of the connection, so destroying it while
  // the menu is open also drops the pending answer.
  auto* watcher = new QFutureWatcher<QVariant>(button);
  QPointer<QWidget> guard(button);
  // Kept from the moment the menu is built, so the action run matches the label the user saw.
  const bool retweeted = tweet.retweeted();
  QObject::connect(
      watcher, &QFutureWatcher<QVariant>::finished, button, [watcher, guard, delegates, retweeted] {
        watcher->deleteLater();
        if (!guard) return;
        const QVariant v = watcher->result();
        // Without a valid value there is no choice to act on, and no callback runs.
        if (!v.isValid()) return;
        // These numbers are the values given to the tiles above: 0 is retweet or unretweet,
        // anything else is the quote. A new entry needs its own value and its own case here.
        const auto& f = v.toInt() == 0 ? (retweeted ? delegates.onUnretweet : delegates.onRetweet)
                                       : delegates.onComposeQuote;
        if (f) f(guard);
      });
  // Set after connecting, so that a future which finishes at once is not missed.
  watcher->setFuture(qel::showQelMenu(button, items, position));
}

QWidget* buildTweetCardActions(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                               const QList<TweetCardActionElement>& actions,
                               const TweetCardElementStyle& style, bool translateShown,
                               bool translateActive, const TweetButtonColors& colors) {
  using A = TweetCardActionElement;
  // The row has no parent yet: the caller receives it and has to place or delete it. The buttons
  // become its children when they are added to its layout.
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("tweetCardActions"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const double delta = style.sizeDelta;
  const QColor fg = colors.foreground;
  for (const A action : actions) {
    TweetActionButton* button = nullptr;
    switch (action) {
      case A::retweet:
        button = new RetweetButton(tweet, delegates, delta, fg, colors.retweet);
        break;
      case A::favorite:
        button = new FavoriteButton(tweet, delegates.onFavorite, delegates.onUnfavorite, delta, fg,
                                    colors.favorite);
        break;
      case A::showReplies:
        button = new Repliesbutton(tweet, delegates.onShowTweet, fg);
        break;
      case A::reply:
        button = new Replybutton(tweet, delegates.onComposeReply, fg);
        break;
      case A::bookmark:
        button = new BookMarkButton(tweet, delegates.onBookMark, delegates.onUnBookMark, delta, fg,
                                    colors.favorite);
        break;
      case A::reserved5:
      case A::reserved6:
      case A::reserved7:
        // Nobody else holds the row at this point, so it is deleted, with the buttons already in
        // it, before the exception leaves.
        delete row;
        throw std::logic_error("action not implemented");
      case A::translate:
        // The button stays null, so neither a widget nor the gap before it is added.
        if (!translateShown) break;
        button = new TranslateButton(delegates.onTranslate, translateActive, delta, fg,
                                     colors.translate);
        break;
      case A::spacer:
        layout->addStretch(1);
        break;
    }
    if (button) {
      // The name carries the enum's number, so renumbering the actions changes the names by which
      // the buttons can be found.
      button->setObjectName(QStringLiteral("action_%1").arg(static_cast<int>(action)));
      // Room between the buttons, as wide as a label, keeps the row calm.
      if (layout->count() > 0) layout->addSpacing(12);
      layout->addWidget(button);
    }
  }
  layout->addStretch(0);
  // A row without a spacer of its own gets its free room at the end, which keeps the buttons
  // together at the start edge.
  if (!actions.contains(A::spacer)) layout->addStretch(1);
  return row;
}

QWidget* buildTweetCardActionsButton(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                                     const TweetCardElementStyle& style, QWidget* content,
                                     QColor color) {
  const LegacyTweetData t = tweet;
  const TweetDelegates d = delegates;
  // The card's content may be gone by the time of the tap; the sheet then receives null for it.
  QPointer<QWidget> contentGuard(content);
  auto* button = new MoreActionsButton(
      [t, d, contentGuard](QWidget* ref) { showTweetActionsBottomSheet(ref, d, t, contentGuard); },
      style.sizeDelta, color);
  button->setObjectName(QStringLiteral("moreActions"));
  return button;
}

// Builds the sheet's entries as plain data, in display order. The two flags after the title are
// enabled and destructive. Apart from delete, an entry is listed even when its delegate is empty;
// its act is then empty and the tile skips it.
QList<SheetEntry> tweetActionsSheetEntries(QWidget* ref, const TweetDelegates& d,
                                           const LegacyTweetData& tweet, QWidget* content,
                                           bool ownTweet) {
  const qel::S& s = qel::S::current();
  QList<SheetEntry> out;
  auto call = [ref](const TweetDelegates::RefCallback& f) { return bind(ref, f); };
  // Both conditions are needed: the tweet must be the user's own, and the delegate must be able to
  // delete.
  if (ownTweet && d.onDelete)
    out.push_back({icons::material(QStringLiteral("delete")), QStringLiteral("delete"), true, true,
                   call(d.onDelete)});
  out.push_back({icons::material(QStringLiteral("open_in_browser")), s.openInBrowser(), true, false,
                 call(d.onOpenTweetExternally)});
  // A tweet without text keeps this entry, but disabled, so the order of the sheet does not
  // change.
  out.push_back({icons::material(QStringLiteral("content_copy")), s.copy(), tweet.hasText(), false,
                 call(d.onCopyText)});
  out.push_back(
      {icons::material(QStringLiteral("share")), s.share(), true, false, call(d.onShareTweet)});
  QPointer<QWidget> guard(ref), contentGuard(content);
  // This delegate also takes the tweet and the content, so bind does not fit. Only a destroyed
  // `ref` stops the call; the content is passed on even when it has become null.
  std::function<void()> toImage;
  if (d.onShareTweetToImage)
    toImage = [guard, contentGuard, f = d.onShareTweetToImage, tweet] {
      if (guard) f(guard, tweet, contentGuard);
    };
  out.push_back({icons::material(QStringLiteral("image")), s.shareByImage(), true, false, toImage});
  const QString at = QStringLiteral(" @") + tweet.user().screenName();
  out.push_back(
      {icons::material(QStringLiteral("volume_off")), s.mute() + at, true, false, call(d.onMute)});
  out.push_back(
      {icons::material(QStringLiteral("lock")), s.block() + at, true, false, call(d.onBlock)});
  out.push_back(
      {icons::material(QStringLiteral("flag")), s.reportTweet(), true, false, call(d.onReport)});
  return out;
}

namespace {
// A sheet entry that destroys: its title in the theme's error colour and
// bold, as its icon.
class DestructiveTile final : public qel::QelListTile {
 public:
  using QelListTile::QelListTile;

 protected:
  void applyTheme() override {
    // The base class goes first: the error style has to be the last one set on the title, or the
    // ordinary theme would win.
    QelListTile::applyTheme();
    if (!titleText()) return;
    const auto& theme = qel::themeOf(this);
    qel::TextStyle style =
        theme.textTheme.styleOr(qel::TextRole::titleSmall).withColor(theme.colorScheme.error);
    style.fontWeight = 700;
    style.height = 1.0;
    titleText()->setStyle(style);
  }
};
}  // namespace

QList<QWidget*> tweetActionsSheetChildren(QWidget* ref, const TweetDelegates& delegates,
                                          const LegacyTweetData& tweet, QWidget* content,
                                          bool ownTweet) {
  const auto& theme = qel::themeOf(ref);
  QList<QWidget*> children;
  // Blank strips of the base spacing open and close the list. The widgets made here have no
  // parent, so whoever takes the list takes them over.
  auto* top = new QWidget;
  top->setFixedHeight(static_cast<int>(theme.spacing.base));
  children.push_back(top);
  QPointer<QWidget> guard(ref);
  for (const auto& entry : tweetActionsSheetEntries(ref, delegates, tweet, content, ownTweet)) {
    // This colours the icon only; the matching title colour comes from DestructiveTile.
    const QColor color = entry.destructive ? qel::toQColor(theme.colorScheme.error)
                                           : qel::toQColor(theme.colorScheme.onSurface);
    // Copied because the entry exists only for its turn of the loop, while the tile keeps the
    // callback.
    auto act = entry.act;
    qel::QelListTile::Options options{.leading = new TweetIcon(entry.icon, 22, color),
                                      .title = entry.title,
                                      .onTap =
                                          [act, guard] {
                                            if (act) act();
                                            // Tested after the action has run, since the action
                                            // itself may have destroyed `ref`; only then is the
                                            // navigator asked to pop.
                                            if (guard)
                                              if (auto* nav = qel::Navigator::of(guard)) nav->pop();
                                          },
                                      .enabled = entry.enabled};
    QWidget* tile = entry.destructive ? new DestructiveTile(std::move(options))
                                      : new qel::QelListTile(std::move(options));
    children.push_back(tile);
  }
  auto* bottom = new QWidget;
  bottom->setFixedHeight(static_cast<int>(theme.spacing.base));
  children.push_back(bottom);
  return children;
}

void showTweetActionsBottomSheet(QWidget* ref, const TweetDelegates& delegates,
                                 const LegacyTweetData& tweet, QWidget* content) {
  // Stays false without a provider container or a signed-in user, and the sheet then offers no
  // delete entry.
  bool own = false;
  if (auto* c = platform::state::ProviderScope::containerOf(ref)) {
    const auto state = c->read(authenticationStateProvider);
    own = state.user() && state.user()->id() == tweet.user().id();
  }
  qel::showQelBottomSheet(ref, tweetActionsSheetChildren(ref, delegates, tweet, content, own));
}

}  // namespace plovix
