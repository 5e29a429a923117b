/*
 * Builds the top row of a card in one pass, in the TweetCardTopRow constructor. Optional pinned
 * and retweeter lines stand above the author's avatar, name, handle and time, with the actions
 * button or plain padding at the end. The tweet and the config decide which pieces exist, and
 * sizes are fixed from the theme found at construction, while a small event filter on each label
 * and icon keeps its colour on the current theme. Clickable pieces run the given delegates with
 * the row as `ref`, guarded by a lifetime ticket. The time is either fixed absolute text or a
 * label that refreshes itself.
 */
#include "plovix/components/tweet/widgets/tweet_card_top_row.h"

#include "plovix/components/tweet/model/relative_time.h"
#include "plovix/components/tweet/widgets/tweet_action_buttons.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/components/tweet/widgets/tweet_view_support.h"
#include "plovix/core/misc/string_utils.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/velko_image.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace plovix {

namespace {

// Keeps a widget's colours on the theme it is shown under. The theme is
// looked up when the widget is built, shown or moved, and when the theme or
// the palette Qt hands down changes (a move under another theme's root
// changes that palette), never per paint: a card scrolling in stays cheap.
class FollowTheme : public QObject {
 public:
  using Apply = std::function<void(const qel::ThemeData&)>;
  // The widget is both the watched object and the QObject parent, so the follower dies with it.
  // That is why callers drop the pointer from `new`, and why `apply` may capture the widget as a
  // raw pointer.
  FollowTheme(QWidget* widget, Apply apply)
      : QObject(widget), widget_(widget), apply_(std::move(apply)) {
    // A widget made without a parent is coloured once it has one: the
    // colours of the theme it would see alone are never shown.
    if (widget->parentWidget()) update();
    // Installed after the first update, so palette events sent while that first colour is set do
    // not come back through the filter.
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const auto t = e->type();
    if (watched == widget_ && (t == QEvent::Show || t == QEvent::ParentChange ||
                               t == QEvent::PaletteChange || t == qel::themeChangeEventType()))
      update();
    // The filter only listens. Returning true would swallow show, parent and palette events before
    // the widget itself sees them.
    return false;
  }

 private:
  void update() {
    auto theme = qel::themePtrOf(widget_);
    // Themes are compared by pointer, so the frequent Show and PaletteChange events cost one
    // lookup and no recolouring while the theme object stays the same.
    if (theme == applied_) return;
    // Must be stored before `apply_` runs: setting a colour can change the widget's palette and
    // bring a PaletteChange straight back here. The nested call then finds the theme already
    // applied and stops instead of recursing.
    applied_ = theme;
    apply_(*theme);
  }

  QWidget* widget_;
  Apply apply_;
  qel::ThemePtr applied_;
};

// A text role's colour, or the surface's text colour when the role has none.
QColor textColor(const qel::ThemeData& theme, qel::TextRole role, double opacity) {
  return withOpacity(theme.textTheme.styleOr(role).color.value_or(theme.colorScheme.onSurface),
                     opacity);
}

void followTextColor(QLabel* label, qel::TextRole role, double opacity) {
  new FollowTheme(label, [label, role, opacity](const qel::ThemeData& theme) {
    qel::setTextColor(label, textColor(theme, role, opacity));
  });
}

TweetIcon* themedIcon(IconGlyphRef glyph, double size,
                      std::function<QColor(const qel::ThemeData&)> color) {
  // The icon starts without a parent and with an invalid colour. Its real colour arrives with the
  // ParentChange event, once a layout places it in a widget.
  auto* icon = new TweetIcon(std::move(glyph), size, QColor());
  new FollowTheme(icon, [icon, color = std::move(color)](const qel::ThemeData& theme) {
    icon->setColor(color(theme));
  });
  return icon;
}

// `ref` only lends its font as the base for the style; it does not become the parent. The label
// stays unparented until a layout takes it, and gets its colour then.
QLabel* plainLabel(const QString& text, const qel::TextStyle& style, qel::TextRole colorRole,
                   double opacity, QWidget* ref) {
  auto* label = new QLabel(text);
  // Names written by users pass through here. QLabel's default is to detect rich text, so a name
  // holding "<b>" would otherwise be read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.toFont(ref->font(), text));
  followTextColor(label, colorRole, opacity);
  return label;
}

// Calls back on a left click that no child took.
class TapArea : public QWidget {
 public:
  explicit TapArea(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    if (onTap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Without a callback the press is ignored, so Qt offers it to the parent widget, and the release
  // goes to whichever widget accepted the press. With one, accepting it here keeps the click from
  // also reaching the parent.
  void mousePressEvent(QMouseEvent* e) override { e->setAccepted(static_cast<bool>(onTap_)); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (onTap_ && e->button() == Qt::LeftButton) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// A round placeholder under the avatar picture, so a card without a loaded
// picture still shows where the author is.
class AvatarBox : public QWidget {
 public:
  AvatarBox(const QString& url, double radius, QString initial)
      : radius_(radius), initial_(std::move(initial)) {
    // Rounded rather than cut: a radius of 20.3 gives 40.6 and so a side of 41.
    const int side = static_cast<int>(std::lround(radius * 2));
    setFixedSize(side, side);
    avatar_ = new qel::VelkoCircleAvatar(url, radius, nullptr, this);
    avatar_->setGeometry(0, 0, side, side);
    // Covers the picture inside as well. Clicks fall through to the TapArea around the avatar,
    // which opens the author.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The picture covers the placeholder once it is there.
    if (avatar_->shownImage()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& theme = qel::themeOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(theme.colorScheme.primary, 0.18));
    p.drawEllipse(QRectF(rect()));
    QFont f = font();
    // The letter is as many pixels high as the radius, half the circle: 20 in a circle 40 wide.
    f.setPixelSize(static_cast<int>(radius_));
    f.setBold(true);
    p.setFont(f);
    p.setPen(qel::toQColor(theme.colorScheme.primary));
    p.drawText(rect(), Qt::AlignCenter, initial_);
  }

 private:
  double radius_;
  QString initial_;
  qel::VelkoCircleAvatar* avatar_;
};

}  // namespace

CreatedAtRelativeTime::CreatedAtRelativeTime(QDateTime createdAt, QString languageCode,
                                             platform::Clock& clock,
                                             std::shared_ptr<const RelativeTimeLocales> locales,
                                             QWidget* parent)
    : QLabel(parent),
      createdAt_(std::move(createdAt)),
      languageCode_(std::move(languageCode)),
      locales_(std::move(locales)),
      clock_(clock) {
  setTextFormat(Qt::PlainText);
  setLayoutDirection(Qt::LeftToRight);
  refresh();
  // Decided once, here. A label that starts without the timer does not gain one later; it then
  // changes only through refresh() or a new language.
  if (refreshesEveryMinute(createdAt_, clock_.now())) {
    timer_ = clock_.periodic(std::chrono::seconds(60), [this, ticket = lifetime_.ticket()] {
      if (ticket) refresh();
    });
  }
}

// Tickets end before the timer is cancelled, so a tick that still arrives finds its ticket dead
// and does not touch a label being torn down.
CreatedAtRelativeTime::~CreatedAtRelativeTime() {
  lifetime_.end();
  timer_.cancel();
}

void CreatedAtRelativeTime::changeEvent(QEvent* e) {
  // A newly chosen language reaches the label as its new locale.
  if (e->type() == QEvent::LocaleChange) {
    // The code given to the constructor holds until the first locale change; from then on the
    // label's own locale decides. Locales that map to the same code leave the text alone.
    const QString code = relativeTimeLanguage(locale());
    if (code != languageCode_) {
      languageCode_ = code;
      refresh();
    }
  }
  QLabel::changeEvent(e);
}

void CreatedAtRelativeTime::refresh() {
  // One shared empty set stands in for a null `locales_`, so both branches below are references
  // and no set is copied or built on a refresh.
  static const RelativeTimeLocales none;
  setText(relativeTimePhrase(createdAt_, clock_.now(), languageCode_, locales_ ? *locales_ : none));
}

// The 24-hour choice overrides only the time; the date follows the locale in both cases. For five
// past nine in the evening it gives "21:05", while the other branch leaves it to the locale: "9:05
// PM" in US English, but still "21:05" in German.
QString absoluteTweetTime(const QDateTime& local, bool use24Hour, const QLocale& locale) {
  const QString time = use24Hour ? local.toString(QStringLiteral("HH:mm"))
                                 : locale.toString(local.time(), QLocale::ShortFormat);
  return time + QStringLiteral(" · ") + locale.toString(local.date(), QLocale::ShortFormat);
}

TweetCardTopRow::TweetCardTopRow(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                                 double outerPadding, double innerPadding,
                                 const TweetCardConfig& config, QWidget* content,
                                 const TopRowContext& ctx, QWidget* parent)
    : QWidget(parent) {
  using E = TweetCardElement;
  // Fonts, sizes and spacing are read from this theme now and do not follow a later one. Only
  // colours do, so a theme with other sizes needs a new row.
  const auto& theme = qel::themeOf(parent ? parent : this);
  const auto build = [&](E e) { return shouldBuild(e, tweet, config); };
  const bool pinned = build(E::pinned), retweeter = build(E::retweeter), avatar = build(E::avatar),
             name = build(E::name), handle = build(E::handle),
             actionsButton = build(E::actionsButton);
  const double fsd = ctx.fontSizeDelta;
  // Turns a delegate into a click handler. An empty delegate stays an empty function, which
  // TapArea takes as not clickable: no hand cursor and no accepted press. Otherwise the delegate
  // is copied, since the `delegates` reference need not outlive the constructor, and the ticket
  // stops a call after the row is gone.
  auto call = [this](const TweetDelegates::RefCallback& f) -> std::function<void()> {
    if (!f) return {};
    return [this, ticket = lifetime_.ticket(), f] {
      if (ticket) f(this);
    };
  };

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(static_cast<int>(outerPadding), 0, 0, 0);
  row->setSpacing(0);
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->setContentsMargins(0, 0, 0, 0);
  // The top padding belongs to the left column alone, so the actions button, aligned to the top of
  // the outer row, starts at the very edge.
  left->addSpacing(static_cast<int>(outerPadding));
  // Used only for the gaps below the pinned and retweeter lines: they get one when avatar, name
  // and handle are all built, so a partial author line gets none from here.
  const bool authorLine = avatar && name && handle;
  // Width of the icon column in the pinned and retweeter lines, twice a radius of 20 plus the font
  // delta: a delta of 2 gives 44. Icons sit at its far side, so the texts of both lines start at
  // the same place.
  const int avatarBox = static_cast<int>((20 + fsd) * 2);
  const auto textTheme = theme.textTheme;
  const qel::TextStyle body = textTheme.styleOr(qel::TextRole::bodyMedium);
  const qel::TextStyle small = textTheme.styleOr(qel::TextRole::bodySmall);
  const qel::TextStyle large = textTheme.styleOr(qel::TextRole::bodyLarge);

  // Lays out one line above the author: icon column, text, then stretch. The whole line is the tap
  // target, including the empty part after the text.
  auto sideLine = [&](QWidget* icon, QLabel* text, std::function<void()> onTap) {
    auto* line = new TapArea(std::move(onTap));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(static_cast<int>(theme.spacing.base));
    auto* box = new QWidget;
    box->setFixedWidth(avatarBox);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(icon, 0, Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(box);
    // Sized to its text so that it sits at the line's start in either direction:
    // a label aligns by its own text's direction, not the interface's.
    h->addWidget(text);
    h->addStretch(1);
    return line;
  };

  if (pinned) {
    const auto s = plovix::style(E::pinned, config);
    auto* text = plainLabel(QStringLiteral("pinned"), body.withSizeDelta(s.sizeDelta),
                            qel::TextRole::bodyMedium, 0.8, this);
    // The icon matches the text: with no size in the theme and a delta of 2 it is 14 + 2 = 16. The
    // empty callback makes this line inert, so a press on it passes to the parent.
    left->addWidget(sideLine(
        themedIcon(
            icons::material(QStringLiteral("push_pin")), body.fontSize.value_or(14) + s.sizeDelta,
            [](const qel::ThemeData& t) { return withOpacity(t.colorScheme.onSurface, 0.8); }),
        text, {}));
    if (retweeter || authorLine) left->addSpacing(static_cast<int>(innerPadding));
  }
  // The config can ask for the line while the tweet has no retweeter; the second test guards the
  // dereferences below.
  if (retweeter && tweet.retweeter()) {
    const auto s = plovix::style(E::retweeter, config);
    const QString who =
        (!ctx.signedInName.isEmpty() && tweet.retweeter()->name() == ctx.signedInName)
            ? QStringLiteral("You")
            : tweet.retweeter()->name();
    retweeter_ = plainLabel(who + QStringLiteral(" Retweeted"), small.withSizeDelta(s.sizeDelta),
                            qel::TextRole::bodySmall, 0.7, this);
    left->addWidget(sideLine(themedIcon(icons::retweet(), small.fontSize.value_or(12),
                                        [](const qel::ThemeData& t) {
                                          return textColor(t, qel::TextRole::bodySmall, 0.5);
                                        }),
                             retweeter_, call(delegates.onShowRetweeter)));
    if (authorLine) left->addSpacing(static_cast<int>(innerPadding));
  }

  auto* author = new TapArea(call(delegates.onShowUser));
  auto* ah = new QHBoxLayout(author);
  ah->setContentsMargins(0, 0, 0, 0);
  ah->setSpacing(0);
  if (avatar) {
    const auto& image = tweet.user().profileImage();
    // A missing profile image, or one without its bigger form, leaves the URL empty; the initial
    // is passed in either case for the placeholder.
    const QString url = image && image->bigger() ? image->bigger()->toString() : QString();
    const QString initial = initialOf(tweet.user().name());
    ah->addWidget(new AvatarBox(url, avatarRadius(config, fsd), initial), 0, Qt::AlignTop);
    ah->addSpacing(static_cast<int>(outerPadding));
  }
  auto* names = new QVBoxLayout;
  names->setContentsMargins(0, 0, 0, 0);
  names->setSpacing(0);
  if (name && !tweet.user().name().isEmpty()) {
    const auto s = plovix::style(E::name, config);
    qel::TextStyle ns = body.withSizeDelta(s.sizeDelta);
    ns.height = 1.0;
    ns.fontWeight = 600;
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(2);
    name_ = plainLabel(tweet.user().name() + QLatin1Char(' '), ns, qel::TextRole::bodyMedium, 1.0,
                       this);
    nameRow->addWidget(name_);
    if (tweet.user().isVerified())
      nameRow->addWidget(
          themedIcon(icons::material(QStringLiteral("verified")), 16 + s.sizeDelta,
                     [](const qel::ThemeData& t) { return qel::toQColor(t.colorScheme.primary); }));
    nameRow->addStretch(1);
    names->addLayout(nameRow);
  }
  if (name && handle) names->addSpacing(static_cast<int>(innerPadding / 2));
  if (handle) {
    const auto s = plovix::style(E::handle, config);
    qel::TextStyle hs = large.withSizeDelta(s.sizeDelta);
    hs.height = 1.0;
    constexpr auto role = qel::TextRole::bodyLarge;
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    handle_ = plainLabel(qel::ltrIsolate(QStringLiteral("@") + tweet.user().screenName()), hs, role,
                         0.5, this);
    auto* dot = plainLabel(QStringLiteral(" · "), hs, role, 0.5, this);
    const QDateTime local = tweet.createdAt().toLocalTime();
    QLabel* time = nullptr;
    if (ctx.absoluteTweetTime) {
      time = plainLabel(absoluteTweetTime(local, ctx.alwaysUse24HourFormat, locale()), hs, role,
                        0.5, this);
    } else {
      // The label keeps a reference to the clock, not a copy, so a clock passed in the context
      // must outlive the row. A null one falls back to the system clock.
      auto* rel = new CreatedAtRelativeTime(local, ctx.languageCode,
                                            ctx.clock ? *ctx.clock : platform::Clock::system(),
                                            ctx.relativeTimeLocales);
      // This label is not made by plainLabel, so its font and colour are set here to match the
      // handle and the dot.
      rel->setFont(hs.toFont(font()));
      followTextColor(rel, role, 0.5);
      time = rel;
    }
    time->setObjectName(QStringLiteral("tweetTime"));
    time_ = time;
    // The line is always laid out left to right; a right-to-left interface
    // reverses its pieces and keeps them at its start, beside the avatar.
    auto* lineBox = new QWidget;
    lineBox->setLayoutDirection(Qt::LeftToRight);
    lineBox->setLayout(line);
    line->setContentsMargins(0, 0, 0, 0);
    QList<QWidget*> pieces{handle_, dot, time};
    // Read once, so a change of direction needs a new row. Left to right gives handle, dot, time,
    // stretch; right to left gives stretch, time, dot, handle, which pushes the group to the right
    // edge.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (rightToLeft) {
      std::reverse(pieces.begin(), pieces.end());
      line->addStretch(1);
    }
    // The handle does not grow past its text but may shrink in a narrow card, down to 40 pixels. A
    // shorter one keeps its full width: a hint of 120 gives a minimum of 40, a hint of 25 gives
    // 25.
    handle_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    handle_->setMinimumWidth(std::min(handle_->sizeHint().width(), 40));
    for (auto* p : pieces) line->addWidget(p);
    if (!rightToLeft) line->addStretch(1);
    names->addWidget(lineBox);
  }
  ah->addLayout(names, 1);
  left->addWidget(author);
  left->addSpacing(static_cast<int>(innerPadding));
  row->addLayout(left, 1);
  // The button closes the row without extra padding after it; when there is none, the outer
  // padding takes its place.
  if (actionsButton)
    row->addWidget(
        buildTweetCardActionsButton(tweet, delegates, plovix::style(E::actionsButton, config),
                                    content, ctx.moreButtonColor),
        0, Qt::AlignTop);
  else
    row->addSpacing(static_cast<int>(outerPadding));
}

QString TweetCardTopRow::retweeterText() const {
  return retweeter_ ? retweeter_->text() : QString();
}

}  // namespace plovix
