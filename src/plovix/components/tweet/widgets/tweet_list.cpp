/*
 * Shows tweets as a scrolling list of cards and supplies a height for cards that are not built
 * yet. That height comes from the database, or from an estimate of text, media and quoted tweet at
 * the screen's width when the stored value is zero. The list keeps its place by tweet id: across
 * new data, and, with a storage key, across list objects through a map shared within the process.
 * The icon-and-text row used for list messages is here as well.
 */
#include "plovix/components/tweet/widgets/tweet_list.h"

#include "platform/logging/logger.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/widgets/twitter_text_spans.h"
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/db/app_records.h"
#include "plovix/global.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/segments.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextLayout>

#include <map>

namespace plovix {

namespace {

constexpr double kWideRatio = 16.0 / 9.0;
constexpr double kUnknownHeight = 300;

// Per-card lines (heights, estimates, layout ranges): fine level only.
const platform::Logger& listLog() { return platform::Logger::get(QStringLiteral("TweetList")); }

// The reading positions of lists with a storage key, for the run.
std::map<QString, QString>& pageStorage() {
  static std::map<QString, QString> storage;
  return storage;
}

// Media at least as wide in shape as the screen keeps its own ratio; taller media takes the
// screen's, held to 16:9 at most. The height is capped at 80% of the screen's. On a 400 by 800
// screen, ratio 1.6 gives 352 / 1.6 = 220. On 800 by 400, ratio 1 becomes 16:9, so 752 gives 423,
// capped at 320.
double mediaSpanHeight(const MediaData& media, const HeightEstimateContext& c) {
  const double w = c.screen.width() - 48;
  const double r = c.screen.width() / c.screen.height();
  const double a = media.aspectRatioDouble();
  const double ratio = a >= r ? a : std::min(r, kWideRatio);
  return std::min(w / ratio, 0.8 * c.screen.height());
}

}  // namespace

// --- height estimate ------------------------------------------------------------

double estimateMediaHeight(const LegacyTweetData& tweet, const HeightEstimateContext& c) {
  const auto type = tweet.mediaType();
  if (!type || tweet.media().isEmpty()) return 0;
  const double w = c.screen.width() - 48;
  double h;
  // Several images share one 16:9 box whatever the crop setting, 198 high on a screen 400 wide. A
  // single image gets that box when cropping is on.
  if (*type == MediaType::image && tweet.media().size() > 1) return w / kWideRatio;
  if (*type == MediaType::image && c.cropImage)
    h = w / kWideRatio;
  else
    h = mediaSpanHeight(tweet.media().first(), c);
  listLog().fine(QStringLiteral("[_getPlovixHight] media h:") + QString::number(h));
  return h;
}

double estimateTextHeight(const LegacyTweetData& tweet, const HeightEstimateContext& c) {
  // The list's own spans: the quote's link is counted, as the card hides it
  // only after the estimate.
  const auto spans = buildTwitterTextSpans(tweet.text(), tweet.entities(), std::nullopt);
  QString text;
  QList<QTextLayout::FormatRange> formats;
  for (const auto& span : spans) {
    if (span.isEntity()) {
      QTextCharFormat bold;
      bold.setFontWeight(QFont::Bold);
      // The bold range starts at the length so far, so it has to be recorded before the span is
      // appended below.
      formats.append({static_cast<int>(text.size()), static_cast<int>(span.text.size()), bold});
    }
    text += span.text;
  }
  QTextLayout layout(text, c.font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(tweet.isRtlLanguage() ? Qt::RightToLeft : Qt::LeftToRight);
  layout.setTextOption(option);
  layout.setFormats(formats);
  const double w = c.screen.width() - 48;
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width decides how much text this line takes, so it is set before the next line is
    // created.
    line.setLineWidth(w);
    ++lines;
  }
  layout.endLayout();
  const double lineHeight = c.lineHeight > 0 ? c.lineHeight : QFontMetricsF(c.font).lineSpacing();
  const double h = lines * lineHeight;
  if (listLog().isLoggable(platform::LogLevel::fine))
    listLog().fine(QStringLiteral("[line count] ") + QString::number(lines) +
                   QStringLiteral(" [line height] ") + QString::number(lineHeight) +
                   QStringLiteral(" [line text] ") + text +
                   QStringLiteral(" [_getPlovixHight] text h:") + QString::number(h));
  return h;
}

// The fixed part is 2 * (58 + delta), with delta 4 per font size step. For fontSizeDeltaId 1 and a
// text height of 60 the result is 60 + 62 + 62 = 184; a quote adds 49 plus its own text and media.
// A quote within the quote is not counted.
double estimateTweetHeight(const LegacyTweetData& tweet, const HeightEstimateContext& c) {
  const double delta = 4.0 * c.fontSizeDeltaId;
  double e = 0;
  if (tweet.hasText()) e += estimateTextHeight(tweet, c);
  if (!tweet.media().isEmpty()) e += estimateMediaHeight(tweet, c);
  e += delta + 58;
  if (const auto& quote = tweet.quote()) {
    e += delta + 45;
    if (quote->hasText()) e += estimateTextHeight(*quote, c);
    if (!quote->media().isEmpty()) e += estimateMediaHeight(*quote, c);
  }
  return e + delta + 58;
}

// The sources are optional: without a screen, a container or readable preferences the context
// keeps its defaults. The font size is stored before the media preferences are read, so it
// survives if that second read throws.
HeightEstimateContext estimateContextOf(const QWidget* view) {
  HeightEstimateContext c;
  if (const QScreen* screen = view->screen()) c.screen = screen->geometry().size();
  c.font = qel::themeOf(view).textTheme.styleOr(qel::TextRole::bodyMedium).toFont(view->font());
  if (auto* container = platform::state::ProviderScope::containerOf(view)) {
    try {
      c.fontSizeDeltaId =
          static_cast<int>(container->read(displayPreferencesProvider).fontSizeDeltaId);
      c.cropImage = container->read(mediaPreferencesProvider).cropImage;
    } catch (const std::exception&) {
    }
  }
  return c;
}

// A stored 412 is used as it is, and no container, database or record gives 300. Text is laid out
// for an estimate just when the stored height is 0.
double placeholderHeight(const LegacyTweetData& tweet, int position, const QWidget* context) {
  std::optional<double> stored;
  if (auto* container = platform::state::ProviderScope::containerOf(context))
    if (const auto database = container->read(localDatabaseProvider))
      stored = database->cardHeight(tweet.id());
  double h = stored.value_or(kUnknownHeight);
  if (h == 0) {
    h = estimateTweetHeight(tweet, estimateContextOf(context));
    listLog().fine(QStringLiteral("[plovix] ") + tweet.id() + QStringLiteral("  height: ") +
                   QString::number(h) + QStringLiteral(" , index:") + QString::number(position));
  }
  return h;
}

QWidget* defaultTweetBuilder(const LegacyTweetData& tweet, int position, bool, QWidget*) {
  TweetCard::Options options;
  options.index = position;
  options.isFromList = true;
  return new TweetCard(tweet, options);
}

// --- list -------------------------------------------------------------------------------

TweetList::TweetList(Options options, QWidget* parent)
    : LazyList(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("tweetList"));
  if (!options_.tweetBuilder) options_.tweetBuilder = defaultTweetBuilder;
  const int base = static_cast<int>(qel::spacingOf(this).base);
  setItemSpacing(base);
  setItemMargins(QMargins(base, base, base, base));
  setCacheExtent(700);
  setOnPageBackground(true);
  setFrameSeparation(options_.frameSeparation);
  setBeginSegments(options_.beginSlivers);
  setEndSegments(options_.endSlivers);
  setBuilder([this](int i) {
    return options_.tweetBuilder(options_.tweets[i], i, options_.frameSeparation, this);
  });
  setEstimate([this](int i) {
    return static_cast<int>(std::lround(placeholderHeight(options_.tweets[i], i, this)));
  });
  connect(this, &LazyList::layoutFinished, this, &TweetList::onLayout);
  // Set after the builder and the estimate, which take indexes below this count, and before
  // restore(), which scrolls among the counted items.
  setItemCount(static_cast<int>(options_.tweets.size()));
  restore();
}

TweetList::~TweetList() = default;

// The first visible tweet is remembered by id because its index may shift: with five tweets added
// in front, position 2 becomes 7 and is scrolled to. If that tweet is gone, no scroll follows. The
// id is read before the tweets are replaced, since the position indexes the old list.
void TweetList::setTweets(const QList<LegacyTweetData>& tweets) {
  const auto first = firstVisiblePosition();
  const QString keep = first ? options_.tweets[*first].id() : QString();
  options_.tweets = tweets;
  setItemCount(static_cast<int>(tweets.size()));
  if (!keep.isEmpty()) scrollToTweet(keep);
}

// The built range includes both ends. With offset 500 and cards ending at 320 and 640, the second
// is the answer. Null means that nothing is built or that the built cards end above the offset.
std::optional<int> TweetList::firstVisiblePosition() const {
  const auto range = builtRange();
  if (!range) return std::nullopt;
  for (int i = range->first; i <= range->second; ++i)
    if (itemRect(i).bottom() >= offset()) return i;
  return std::nullopt;
}

bool TweetList::scrollToTweet(const QString& id) {
  for (int i = 0; i < options_.tweets.size(); ++i)
    if (options_.tweets[i].id() == id) {
      scrollToIndex(i);
      return true;
    }
  return false;
}

// Makes one attempt per list, as the flag is set before the lookup. A list without a storage key
// has nothing to restore.
void TweetList::restore() {
  if (restored_ || !options_.storageKey) return;
  restored_ = true;
  const auto it = pageStorage().find(*options_.storageKey);
  if (it != pageStorage().end()) scrollToTweet(it->second);
}

void TweetList::onLayout(int first, int last) {
  // Child indices: card i is child 2i, the gaps lie between.
  const int firstChild = 2 * first, lastChild = 2 * last;
  listLog().fine(QStringLiteral("didFinishLayout firstIndex:") + QString::number(firstChild) +
                 QStringLiteral(", lastIndex:") + QString::number(lastChild));
  if (options_.storageKey) {
    // The id is saved rather than the index, so the place can be found again after tweets were
    // added. With no card in view the earlier entry stays.
    if (const auto visible = firstVisiblePosition())
      pageStorage()[*options_.storageKey] = options_.tweets[*visible].id();
  }
  if (options_.onLayoutFinished) options_.onLayoutFinished(firstChild, lastChild);
}

// --- info message --------------------------------------------------------------------

TweetListInfoMessage::TweetListInfoMessage(QWidget* icon, QWidget* text, QWidget* parent)
    : Themed<QWidget>(parent) {
  setObjectName(QStringLiteral("tweetListInfoMessage"));
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  iconBox_ = new QWidget;
  auto* iconLayout = new QHBoxLayout(iconBox_);
  iconLayout->setContentsMargins(0, 0, 0, 0);
  iconLayout->addWidget(icon, 0, Qt::AlignCenter);
  row->addWidget(iconBox_);
  row->addWidget(text, 1);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new qel::FadeIn(inner));
}

void TweetListInfoMessage::applyTheme() {
  const auto& spacing = qel::spacingOf(this);
  double fontSizeDelta = 0;
  if (auto* container = platform::state::ProviderScope::containerOf(this)) {
    try {
      fontSizeDelta = container->read(displayPreferencesProvider).fontSizeDelta();
    } catch (const std::exception&) {
    }
  }
  // A font size delta of 2 makes the box 44 wide; without settings it is 40. The icon is centred
  // in it.
  iconBox_->setFixedWidth(static_cast<int>((20 + fontSizeDelta) * 2));
  // The inner row sits inside the fade widget, so it is reached through the icon box's parent;
  // layout() below is the outer one.
  if (auto* row = qobject_cast<QHBoxLayout*>(iconBox_->parentWidget()->layout()))
    row->setSpacing(static_cast<int>(spacing.base));
  layout()->setContentsMargins(static_cast<int>(2 * spacing.base), static_cast<int>(spacing.small),
                               static_cast<int>(2 * spacing.base), static_cast<int>(spacing.small));
}

}  // namespace plovix
