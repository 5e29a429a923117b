/*
 * Draws a tweet as a card: a column of rows, one of which may hold the quoted tweet as a smaller
 * nested card. Theme changes and provider changes lead to rebuild(), which takes the tweet held by
 * the notifier, or the one given at construction, makes delegates for it and replaces the whole
 * content widget. The look of the old translation row is handed to the new one, so that it can
 * animate from there. Card and quote first show their own tweet and seed the notifier with it
 * later, under a flag that keeps their listeners from rebuilding.
 */
#include "plovix/components/tweet/widgets/tweet_card.h"

#include "platform/logging/logger.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/tweet_view_support.h"
#include "plovix/components/widgets/translated_text.h"
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/db/app_records.h"
#include "plovix/global.h"
#include "qel/animations/curves.h"
#include "qel/misc/rounded_box.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/velko_image.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace plovix {

namespace {

// Runs `read` on the container and gives `fallback` if there is no container or the read throws a
// std::exception. The fallback has the type `read` returns, so callers wrap a value in
// std::optional where they must tell a failed read from a real one.
template <class F>
auto readOr(platform::state::ProviderContainer* c, F read, decltype(read(*c)) fallback) {
  if (!c) return fallback;
  try {
    return read(*c);
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

// Gathers what the rows need from the providers and the theme into one value. Each provider is
// read on its own, so one that fails costs just its own field and the card can still be built,
// even with a null container.
CardContext CardContext::resolve(platform::state::ProviderContainer* c, const QWidget* view) {
  CardContext ctx;
  ctx.container = c;
  const QLocale locale = view->locale();
  const auto translate = readOr(
      c, [](auto& k) { return std::optional(k.read(translatePreferencesProvider)); },
      std::optional<TranslatePreferences>());
  // Without readable preferences the language keeps its default, and the same value later decides
  // both the row plan and whether translation is offered.
  if (translate) ctx.translateLanguage = translate->activeTranslateLanguage(locale);
  ctx.listMaxLines = static_cast<int>(readOr(
      c, [](auto& k) { return k.read(*preferencesProvider(QString())).getInt("list_max_line", 0); },
      qint64(0)));
  const auto display = readOr(
      c, [](auto& k) { return std::optional(k.read(displayPreferencesProvider)); },
      std::optional<DisplayPreferences>());
  if (display) {
    ctx.topRow.fontSizeDelta = display->fontSizeDelta();
    ctx.topRow.absoluteTweetTime = display->absoluteTweetTime;
  }
  ctx.topRow.alwaysUse24HourFormat = readOr(
      c, [](auto& k) { return k.read(generalPreferencesProvider).alwaysUse24HourFormat; }, false);
  ctx.topRow.languageCode = relativeTimeLanguage(locale);
  ctx.topRow.relativeTimeLocales = readOr(
      c, [](auto& k) { return k.read(relativeTimeLocalesProvider); },
      std::shared_ptr<const RelativeTimeLocales>());
  const auto auth = readOr(
      c, [](auto& k) { return std::optional(k.read(authenticationStateProvider)); },
      std::optional<AuthenticationState>());
  if (auth && auth->user()) ctx.topRow.signedInName = auth->user()->name();
  // The context holds a pointer to the clock, not a clock of its own, so a container passed in
  // here must outlive whatever uses the context.
  ctx.topRow.clock = c ? &c->clock() : &platform::Clock::system();
  const auto& theme = qel::themeOf(view);
  const QColor fg = withOpacity(theme.colorScheme.onSurface, 0.6);
  // The order is that of TweetButtonColors: foreground, favorite, retweet, translate. These fixed
  // colours stand unless the theme provider can be read below, which replaces the last three.
  ctx.colors = {fg, QColor(0xE0, 0x24, 0x5E), QColor(0x17, 0xBF, 0x63),
                qel::toQColor(theme.colorScheme.primary)};
  const auto velko = readOr(
      c, [](auto& k) { return std::optional(k.read(velkoThemeProvider)); },
      std::optional<qel::VelkoTheme>());
  if (velko)
    ctx.colors = {fg, qel::toQColor(velko->colors.favorite), qel::toQColor(velko->colors.retweet),
                  qel::toQColor(velko->colors.translate)};
  ctx.topRow.moreButtonColor = fg;
  return ctx;
}

// --- translation row -------------------------------------------------------------

TweetCardTranslation::TweetCardTranslation(QWidget* body, int gap, QWidget* parent)
    : QWidget(parent), body_(body), gap_(gap) {
  // As high as its content (or the gap), never stretched by the card.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The row takes ownership of the body. A null body is valid and means there is no translation to
  // show; the row is then just a gap.
  if (body_) body_->setParent(this);
}

// Must be called while the row still has its size, since both the height and the picture are taken
// from the live widget. Grabbing renders the row and its children, so it is done just when there
// is something to see.
TranslationLook TweetCardTranslation::look() {
  return {shown(), height(), shown() ? grab() : QPixmap()};
}

bool TweetCardTranslation::running() const {
  return animation_ && animation_->state() == QAbstractAnimation::Running;
}

// Animates from the look of the row this one replaces. Nothing happens if both show a translation
// or neither does, so a translation replaced by another appears at once, at full height.
void TweetCardTranslation::changeFrom(const TranslationLook& before) {
  if (before.shown == shown()) return;
  before_ = before;
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(qel::animationOf(this).shortMs());
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { step(v.toDouble()); });
  // Ends on exactly 1 whatever the last value was, so the fade effect is removed and the height is
  // the final one.
  connect(animation_, &QVariantAnimation::finished, this, [this] { step(1); });
  // Sets the starting height and opacity before the first tick; otherwise the row could be laid
  // out or painted once in its final state.
  step(0);
  animation_->start();
}

// Applies one moment of the animation, with t from 0 to 1. The body's opacity is set here, while
// the height and the old picture follow from t_ when the row is next measured and painted.
void TweetCardTranslation::step(double t) {
  t_ = t;
  if (body_ && t < 1) {
    if (!fade_) {
      fade_ = new QGraphicsOpacityEffect(body_);
      body_->setGraphicsEffect(fade_);
    }
    fade_->setOpacity(qel::easeOutCurve().valueForProgress(t));
  } else if (fade_) {
    // Only while it fades: an effect kept would be painted through on
    // every frame of what lies inside.
    body_->setGraphicsEffect(nullptr);
    // Qt deletes the effect when another, or null, is set, so the pointer has to be cleared with
    // it; a later step would otherwise use a deleted object.
    fade_ = nullptr;
  }
  // Makes the enclosing layout ask for the height again, which is what moves the rows below as
  // this one opens or closes.
  updateGeometry();
  update();
}

// The height at rest: the gap without a body, otherwise what the body needs at this width, which
// for wrapped text depends on the width.
int TweetCardTranslation::targetHeight(int width) const {
  if (!body_) return gap_;
  return body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
}

// Moves from the old row's height to the target along the eased time. From a gap of 8 to a text of
// 48, an eased value of 0.5 gives 8 + 40 * 0.5 = 28; closing from 48 to 8 passes through the same
// 28.
int TweetCardTranslation::heightForWidth(int width) const {
  const int target = targetHeight(width);
  if (t_ >= 1) return target;
  const double eased = qel::easeOutCubicCurve().valueForProgress(t_);
  return static_cast<int>(std::lround(before_.height + (target - before_.height) * eased));
}

QSize TweetCardTranslation::sizeHint() const {
  // The hint's height is computed for the current width, so it matches the wrapped text; the
  // body's preferred width serves until the row has one.
  const int w = width() > 0 ? width() : (body_ ? body_->sizeHint().width() : 0);
  return {body_ ? body_->sizeHint().width() : 0, heightForWidth(w)};
}

void TweetCardTranslation::resizeEvent(QResizeEvent*) {
  // The text keeps its own height; what the row has not yet opened to is
  // cut off below.
  if (body_) body_->setGeometry(0, 0, width(), targetHeight(width()));
}

void TweetCardTranslation::paintEvent(QPaintEvent*) {
  // The translation that goes fades out where it was.
  if (t_ >= 1 || before_.look.isNull()) return;
  QPainter p(this);
  // The mirror of the fade-in in step(): at an eased value of 0.25 the old picture is still drawn
  // at 0.75. The picture is taken just for a row that loses its translation, so it has no new text
  // beneath it.
  p.setOpacity(1.0 - qel::easeOutCurve().valueForProgress(t_));
  p.drawPixmap(0, 0, before_.look);
}

// Has to run before the old content is hidden and dropped. An empty result, on the first build or
// when the old content had no translation row, means the new row starts without an animation.
std::optional<TranslationLook> translationLookOf(TweetCardContent* content,
                                                 const LegacyTweetData& next) {
  if (!content) return std::nullopt;
  auto* row = qobject_cast<TweetCardTranslation*>(content->row(TweetCardElement::translation));
  if (!row) return std::nullopt;
  // The same test by which the content decides whether to give its translation row a body; the two
  // must agree, or the picture would be missing or taken for nothing.
  const bool nextShown = next.translation() && next.translation()->isTranslated();
  // Its picture only when it is about to fade out.
  if (row->shown() && !nextShown) return row->look();
  return TranslationLook{row->shown(), row->height(), {}};
}

// --- content ---------------------------------------------------------------------

TweetCardContent::TweetCardContent(Options o, const CardContext& ctx, QWidget* parent)
    : QWidget(parent) {
  using E = TweetCardElement;
  // The plan settles which rows appear, in what order and with which gaps and padding. The loop
  // below makes a widget for each and adds it to the column.
  plan_ = planCardRows(o.tweet, o.config, ctx.translateLanguage, o.outerPadding, o.innerPadding);
  const auto& theme = qel::themeOf(parent ? parent : this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto& tweet = o.tweet;
  const double fsd = ctx.topRow.fontSizeDelta;
  for (const CardRow& r : plan_.rows) {
    QWidget* w = nullptr;
    switch (r.element) {
      case E::topRow:
        w = new TweetCardTopRow(tweet, o.delegates, o.outerPadding, o.innerPadding, o.config, this,
                                ctx.topRow, this);
        break;
      case E::text: {
        TwitterTextOptions t;
        t.text = tweet.text();
        t.entities = tweet.entities();
        t.style = theme.textTheme.styleOr(qel::TextRole::bodyMedium)
                      .withSizeDelta(plovix::style(E::text, o.config).sizeDelta + fsd);
        // The preferred line limit holds for cards in a list; elsewhere the value stays 0.
        t.maxLines = o.isFromList ? ctx.listMaxLines : 0;
        t.urlToIgnore = tweet.quoteUrl();
        t.selectable = o.selectable;
        t.delegates = o.delegates;
        t.onHashtagTap = defaultOnHashtagTap;
        t.onUrlTap = defaultOnUrlTap;
        t.onUrlLongPress = defaultOnUrlLongPress;
        t.onUserMentionTap = defaultOnUserMentionTap;
        t.direction = tweet.isRtlLanguage() ? Qt::RightToLeft : Qt::LeftToRight;
        w = new TwitterText(std::move(t));
        break;
      }
      // The row is made even when nothing is translated, so that a later rebuild finds it and can
      // animate the change. The space below belongs to the row either way: with an inner padding
      // of 4 chosen for the bottom, an untranslated row is a gap of 4 and a translated one has 4
      // as its bottom margin.
      case E::translation: {
        const double bottom = plan_.translationBottomInner   ? o.innerPadding
                              : plan_.translationBottomOuter ? o.outerPadding
                                                             : 0;
        const bool shown = tweet.translation() && tweet.translation()->isTranslated();
        QWidget* box = nullptr;
        if (shown) {
          box = new QWidget;
          auto* l = new QVBoxLayout(box);
          l->setContentsMargins(static_cast<int>(o.outerPadding), static_cast<int>(o.innerPadding),
                                static_cast<int>(o.outerPadding), static_cast<int>(bottom));
          l->addWidget(new TranslatedText(tweet.translation()->text(), tweet.entities(),
                                          tweet.quoteUrl(),
                                          plovix::style(E::translation, o.config).sizeDelta + fsd,
                                          o.selectable, ctx.translateLanguage, box));
        }
        auto* row = new TweetCardTranslation(box, static_cast<int>(std::lround(bottom)));
        // Done before the row joins the column, so its first layout already uses the starting
        // height.
        if (o.translationBefore) row->changeFrom(*o.translationBefore);
        w = row;
        break;
      }
      case E::media:
        // The media block needs the provider container for its players.
        if (ctx.container) {
          w = new TweetCardMedia(*ctx.container, tweet, o.delegates, o.index);
        } else {
          // An empty widget of no height stands in, so the row is still registered and its planned
          // gaps are kept.
          w = new QWidget;
          w->setFixedHeight(0);
        }
        break;
      case E::quote:
        // The quote's constructor dereferences tweet.quote() unchecked, so the plan may contain
        // this row just for a tweet that has a quote.
        w = new TweetCardQuote(tweet, o.index, o.selectable, o.isFromList, ctx, this);
        break;
      case E::linkPreview:
        w = new QWidget;  // the preview has no data to show
        w->setFixedHeight(0);
        break;
      case E::details: {
        const QDateTime local = tweet.createdAt().toLocalTime();
        qel::TextStyle s = theme.textTheme.styleOr(qel::TextRole::bodySmall)
                               .withSizeDelta(plovix::style(E::details, o.config).sizeDelta);
        auto* label =
            new QLabel(absoluteTweetTime(local, ctx.topRow.alwaysUse24HourFormat, locale()));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(s.toFont(font()));
        qel::setTextColor(label, withOpacity(theme.textTheme.styleOr(qel::TextRole::bodyLarge)
                                                 .color.value_or(theme.colorScheme.onSurface),
                                             0.5));
        label->setContentsMargins(0, static_cast<int>(theme.spacing.small), 0,
                                  static_cast<int>(theme.spacing.small));
        w = label;
        break;
      }
      case E::actionsRow: {
        const bool translateShown = tweet.translatable(ctx.translateLanguage) ||
                                    tweet.quoteTranslatable(ctx.translateLanguage);
        bool active = tweet.translation().has_value() || tweet.isTranslating();
        // The button also counts as active when the quote has or is getting a translation. That
        // state is read from the quote's own provider, because the copy inside the outer tweet
        // does not follow it. The lookup is skipped when the outer tweet already settles the
        // answer.
        if (!active && tweet.quote() && tweet.quote()->translatable(ctx.translateLanguage) &&
            ctx.container) {
          const auto q = ctx.container->read(*tweetProvider(tweet.quote()->originalId()));
          active = q && (q->translation() || q->isTranslating());
        }
        auto* box = new QWidget;
        auto* l = new QHBoxLayout(box);
        // The left margin is 8 less than the right: an outer padding of 16 gives 8 on the left and
        // 16 on the right.
        l->setContentsMargins(static_cast<int>(o.outerPadding - 8), 0,
                              static_cast<int>(o.outerPadding), 0);
        l->addWidget(buildTweetCardActions(tweet, o.delegates, o.config.actions(),
                                           plovix::style(E::actionsRow, o.config), translateShown,
                                           active, ctx.colors));
        w = box;
        break;
      }
      default:
        break;
    }
    // An element with no case above yields no widget and is skipped together with its gaps.
    if (!w) continue;
    w->setObjectName(QStringLiteral("row_") + toString(r.element));
    rows_[r.element] = w;
    // Gaps and insets are layout items, not widgets: each widget costs the
    // card a polish and a show as it scrolls in.
    if (r.gapBefore > 0) column->addSpacing(static_cast<int>(std::lround(r.gapBefore)));
    // Padding from the plan is horizontal. Rows without it span the full width, and the
    // translation and actions rows set their own insets inside.
    if (r.padded) {
      auto* pad = new QVBoxLayout;
      pad->setContentsMargins(static_cast<int>(o.outerPadding), 0, static_cast<int>(o.outerPadding),
                              0);
      column->addLayout(pad);
      pad->addWidget(w);
    } else {
      column->addWidget(w);
    }
    if (r.gapAfter > 0) column->addSpacing(static_cast<int>(std::lround(r.gapAfter)));
  }
}

// Null when the plan left the element out. The widget belongs to the content and goes with it, so
// the pointer must not be kept across a rebuild.
QWidget* TweetCardContent::row(TweetCardElement element) const {
  const auto it = rows_.find(element);
  return it == rows_.end() ? nullptr : it->second;
}

// --- card ------------------------------------------------------------------------------

TweetCard::TweetCard(LegacyTweetData tweet, Options options, QWidget* parent)
    : Themed<QWidget>(parent), tweet_(std::move(tweet)), options_(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  // The same insets by which paintEvent() shrinks the painted box; changed in one place alone, the
  // content would no longer sit flush in the box.
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(0);
  setAttribute(Qt::WA_StyledBackground, false);
}

TweetCard::TweetCard(LegacyTweetData tweet, QWidget* parent)
    : TweetCard(std::move(tweet), Options(), parent) {}

// Ends the tickets held by the provider callbacks, so one that still arrives returns before it
// touches the card.
TweetCard::~TweetCard() { lifetime_.end(); }

// The notifier's state wins once it has one, since it carries later changes such as a translation;
// until then the tweet given at construction is shown.
LegacyTweetData TweetCard::shownTweet() const {
  if (notifier_ && notifier_->state()) return *notifier_->state();
  return tweet_;
}

// Connects the card to its providers once. The container is looked up from the widget's
// surroundings, so this runs from applyTheme() and not from the constructor; if none is found, the
// next call tries again and the card meanwhile shows its own tweet.
void TweetCard::start() {
  if (container_) return;
  container_ = platform::state::ProviderScope::containerOf(this);
  if (!container_) return;
  notifier_ = container_->read(tweetProvider(tweet_.originalId())->notifier());
  subscription_ = container_->listen(
      *tweetProvider(tweet_.originalId()),
      [this, ticket = lifetime_.ticket()](const std::optional<LegacyTweetData>&) {
        // seeding_ is set while the card itself writes its tweet into the notifier; without the
        // check that write would rebuild content which already shows it.
        if (!ticket || seeding_) return;
        // Comes before the rebuild, which binds the new delegates to notifier_; in the other order
        // the buttons would act on the old notifier.
        followCurrentNotifier();
        rebuild();
      });
}

void TweetCard::followCurrentNotifier() {
  // A change the provider watches (the translation settings, the session)
  // builds a new notifier: the actions go to that one, seeded with the tweet.
  auto current = container_->read(tweetProvider(tweet_.originalId())->notifier());
  if (current == notifier_) return;
  notifier_ = std::move(current);
  // Before the first frame is done nothing is seeded here, as finishFirstFrame() will seed
  // whichever notifier is then current. A state that already exists is left alone.
  if (firstFrameDone_ && !notifier_->state()) {
    seeding_ = true;
    notifier_->initialize(tweet_);
    seeding_ = false;
  }
}

bool TweetCard::event(QEvent* e) {
  // Moved under a parent, a card is handed the palette before the locale:
  // built then, it would be built again at the end of the move, where the
  // locale has changed. The first content waits for that end.
  if (e->type() == QEvent::PaletteChange && !content_) return QWidget::event(e);
  return Themed<QWidget>::event(e);
}

// Builds the first content and, later, rebuilds it just when the theme object, the locale or the
// layout direction differs from what the content was built with.
void TweetCard::applyTheme() {
  start();
  auto theme = qel::themePtrOf(this);
  if (content_ && theme == builtTheme_ && locale() == builtLocale_ &&
      layoutDirection() == builtDirection_)
    return;
  builtTheme_ = std::move(theme);
  builtLocale_ = locale();
  builtDirection_ = layoutDirection();
  rebuild();
}

// Replaces the content as a whole. The tweet comes first because the delegates, the translation
// look and the rows are all derived from it, and the old content must still be there when its
// translation row is read.
void TweetCard::rebuild() {
  const LegacyTweetData shown = shownTweet();
  delegates_ = options_.createDelegates ? options_.createDelegates(shown, notifier_)
                                        : defaultTweetDelegates(shown, notifier_);
  const CardContext ctx = CardContext::resolve(container_, this);
  const auto& spacing = qel::spacingOf(this);
  auto translationBefore = translationLookOf(content_, shown);
  if (content_) {
    content_->hide();
    // Deletion is deferred because a rebuild can be set off by a button inside this very content,
    // whose event handler may still be running.
    content_->deleteLater();
  }
  // Text is selectable just where a tap does not open the tweet, so the two gestures do not
  // compete.
  content_ = new TweetCardContent({shown, delegates_, spacing.base, spacing.small, options_.config,
                                   options_.index, !static_cast<bool>(delegates_.onShowTweet),
                                   options_.isFromList, std::move(translationBefore)},
                                  ctx, this);
  layout()->addWidget(content_);
  setCursor(delegates_.onShowTweet ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TweetCard::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const auto& theme = builtTheme_ ? *builtTheme_ : qel::themeOf(this);
  const QColor color = options_.color.value_or(
      qel::toQColor(theme.cardTheme.color.value_or(theme.colorScheme.surface)));
  qel::paintRoundedBox(p, rect().adjusted(6, 4, -6, -4), e->rect(), color,
                       withOpacity(theme.colorScheme.onSurface, 0.06), theme.shape.radius(),
                       devicePixelRatioF());
  // Queued once, from the first paint, so that seeding and storing the height happen after the
  // card has been painted and has its laid-out size. With the card as context object, Qt drops the
  // call if the card is destroyed first.
  if (!firstFrameQueued_) {
    firstFrameQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { finishFirstFrame(); }, Qt::QueuedConnection);
  }
}

void TweetCard::finishFirstFrame() {
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  if (notifier_) {
    // The content already shows this tweet: seeding it changes nothing seen.
    seeding_ = true;
    notifier_->initialize(tweet_);
    seeding_ = false;
  }
  // The height is stored under the tweet's id(), while the provider is keyed by originalId(); the
  // two keys are not interchangeable.
  measuredHeight_ = height();
  if (auto* container = platform::state::ProviderScope::containerOf(this))
    if (const auto database = container->read(localDatabaseProvider))
      database->setCardHeight(tweet_.id(), measuredHeight_);
  platform::Logger::get(QStringLiteral("TweetCard"))
      .fine(QStringLiteral("[tweet_card] height: ") + QString::number(measuredHeight_) +
            QStringLiteral(" , id:") + tweet_.id());
}

// A press the card has no use for is left unaccepted, so Qt passes it on to the parent widget.
void TweetCard::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton && delegates_.onShowTweet;
  e->setAccepted(pressed_);
}

void TweetCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // A click needs a press and a release inside the card; dragging out before letting go cancels
  // it. The exchange clears the flag either way. The delegate is tested again below because a
  // rebuild may have replaced it since the press.
  const bool click = std::exchange(pressed_, false) && rect().contains(e->position().toPoint());
  if (click && delegates_.onShowTweet) delegates_.onShowTweet(this);
}

// --- quote -------------------------------------------------------------------------------

TweetCardQuote::TweetCardQuote(const LegacyTweetData& outer, std::optional<int> index,
                               bool selectable, bool isFromList, const CardContext& context,
                               QWidget* parent)
    : QWidget(parent),
      quote_(*outer.quote()),
      index_(index),
      selectable_(selectable),
      isFromList_(isFromList),
      context_(context) {
  auto* layout = new QVBoxLayout(this);
  // Leaves one pixel on each side for the border that paintEvent() draws.
  layout->setContentsMargins(1, 1, 1, 1);
  if (context_.container) {
    // The notifier is found by the quote's original id, not the outer tweet's, so a translation of
    // the quote rebuilds the quote without the card around it.
    notifier_ = context_.container->read(tweetProvider(quote_.originalId())->notifier());
    subscription_ = context_.container->listen(
        *tweetProvider(quote_.originalId()),
        [this, ticket = lifetime_.ticket()](const std::optional<LegacyTweetData>&) {
          if (!ticket || seeding_) return;
          followCurrentNotifier();
          rebuild();
        });
    // Seeded once its first frame is out.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (notifier_ && !seeded_) {
            seeded_ = true;
            seeding_ = true;
            notifier_->initialize(quote_);
            seeding_ = false;
          }
        },
        Qt::QueuedConnection);
  }
  // Unlike the card, the quote builds its content in the constructor, with the container and
  // settings handed to it. When the outer card rebuilds, a new quote is made.
  rebuild();
}

TweetCardQuote::~TweetCardQuote() { lifetime_.end(); }

void TweetCardQuote::followCurrentNotifier() {
  auto current = context_.container->read(tweetProvider(quote_.originalId())->notifier());
  if (current == notifier_) return;
  notifier_ = std::move(current);
  // Until the queued call has run, seeding is left to it; after that, a new notifier without a
  // state gets the quote here.
  if (seeded_ && !notifier_->state()) {
    seeding_ = true;
    notifier_->initialize(quote_);
    seeding_ = false;
  }
}

LegacyTweetData TweetCardQuote::shownQuote() const {
  return notifier_ && notifier_->state() ? *notifier_->state() : quote_;
}

void TweetCardQuote::rebuild() {
  const LegacyTweetData shown = shownQuote();
  // The quote uses the default delegates even when the card around it was given its own way to
  // create them.
  delegates_ = defaultTweetDelegates(shown, notifier_);
  const auto& spacing = qel::spacingOf(parentWidget() ? parentWidget() : this);
  auto translationBefore = translationLookOf(content_, shown);
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // The nested content uses tighter paddings than the card: with a small spacing of 8, 8 outside
  // and 4 inside.
  content_ = new TweetCardContent(
      {shown, delegates_, spacing.small, spacing.small / 2, TweetCardConfig::quoteConfig(), index_,
       selectable_, isFromList_, std::move(translationBefore)},
      context_, this);
  layout()->addWidget(content_);
}

// Just the outline is drawn; the transparent fill lets the card's colour show through.
void TweetCardQuote::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const auto& theme = qel::themeOf(this);
  qel::paintRoundedBox(p, rect(), e->rect(), Qt::transparent, qel::toQColor(theme.dividerColor),
                       theme.shape.radius(), devicePixelRatioF());
}

// Accepting the press keeps it from the card beneath, so a tap on the quote opens the quoted tweet
// and not the outer one.
void TweetCardQuote::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton && delegates_.onShowTweet;
  e->setAccepted(pressed_);
}

void TweetCardQuote::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool click = std::exchange(pressed_, false) && rect().contains(e->position().toPoint());
  if (click && delegates_.onShowTweet) delegates_.onShowTweet(this);
}

}  // namespace plovix
