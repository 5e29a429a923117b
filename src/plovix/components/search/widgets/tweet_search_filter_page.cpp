/*
 * Builds a form over a filter notifier and keeps the two in step. An edit in a widget calls a
 * setter on the notifier; the notifier's listener, onState, then writes the whole filter back into
 * the widgets, so the notifier's state is the one source of truth. Lists and switches are matched
 * to filter values purely by position, so the order in which the constructor creates them must
 * agree with the order in onState. Submitting passes the current filter to the save callback and
 * then runs the close callback.
 */
#include "plovix/components/search/widgets/tweet_search_filter_page.h"

#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/widgets/filter/filter_inputs.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace plovix {

namespace {

using N = TweetSearchFilterNotifier;
using Add = void (N::*)(const QString&);
using Remove = void (N::*)(int);
using Toggle = void (N::*)(bool);

}  // namespace

TweetSearchFilter::TweetSearchFilter(platform::state::ProviderContainer& container,
                                     std::optional<TweetSearchFilterData> initialFilter,
                                     std::function<void(const TweetSearchFilterData&)> onSaved,
                                     std::function<void()> close, QWidget* parent)
    : QWidget(parent), onSaved_(std::move(onSaved)), close_(std::move(close)) {
  setObjectName(QStringLiteral("TweetSearchFilter"));
  const auto provider = tweetSearchFilterProvider(initialFilter);
  // The callback is empty because the subscription itself is what counts: it is taken before the
  // notifier is read and held as a member, so the provider has a listener for as long as the page
  // exists. Changes reach the page through the listener added at the end.
  keepAlive_ = container.listen(*provider, [](const TweetSearchFilterData&) {});
  notifier_ = container.read(provider->notifier());
  const TweetSearchFilterData start = notifier_->state();
  // Looks up notifier_ through the page at each call. The widget callbacks below take copies of
  // this small lambda, so they stay usable after the constructor's locals are gone.
  auto call = [this](auto&& f) { f(*notifier_); };

  search_ = qel::QelButton::transparent(new GlyphLabel(QString(QChar(0xe8b6))), nullptr,
                                        [this] { submit(); });
  search_->setObjectName(QStringLiteral("search"));
  auto* title = new QLabel(QStringLiteral("advanced query"));
  title->setTextFormat(Qt::PlainText);
  auto* appBar = new qel::VelkoSliverAppBar(title, {search_}, false);

  // The note shows while the filter is set but searches for nothing.
  note_ = new QWidget;
  note_->setObjectName(QStringLiteral("invalid_note"));
  auto* noteRow = new QHBoxLayout(note_);
  noteRow->setContentsMargins(0, 0, 0, 0);
  noteRow->addWidget(
      new GlyphLabel(QString(QChar(0xe88e)), qel::ThemeColor::role(&qel::ColorScheme::primary)));
  auto* noteText =
      new qel::ThemedText(QStringLiteral("a general / included search query is required"),
                          qel::TextRole::titleSmall, Qt::AlignLeading | Qt::AlignVCenter);
  // The effect is set on the text alone, so the glyph beside it keeps full opacity. The label
  // takes ownership of the effect.
  auto* opacity = new QGraphicsOpacityEffect(noteText);
  opacity->setOpacity(0.7);
  noteText->setGraphicsEffect(opacity);
  noteRow->addWidget(noteText, 1);

  // Makes a text field bound to one setter, given as a member pointer. Typing and clearing both
  // end in that setter, clearing with a null string. The inner callbacks capture by copy, since
  // they outlive this lambda and its arguments.
  auto field = [&](const QString& label, const QString& text, void (N::*set)(const QString&)) {
    qel::ClearableTextField::Options o;
    o.text = text;
    o.onChanged = [call, set](const QString& t) { call([&](N& n) { (n.*set)(t); }); };
    o.onClear = [call, set] { call([&](N& n) { (n.*set)(QString()); }); };
    o.decoration.labelText = label;
    return new qel::ClearableTextField(o);
  };
  author_ = field(QStringLiteral("tweet author"), start.tweetAuthor(), &N::setTweetAuthor);
  author_->setObjectName(QStringLiteral("tweet_author"));
  replyingTo_ = field(QStringLiteral("replying to"), start.replyingTo(), &N::setReplyingTo);
  replyingTo_->setObjectName(QStringLiteral("replying_to"));

  auto* resultsRow = new QWidget;
  auto* resultsLayout = new QHBoxLayout(resultsRow);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  resultsLayout->addWidget(new qel::ThemedText(QStringLiteral("results"), qel::TextRole::bodyLarge,
                                               Qt::AlignLeading | Qt::AlignVCenter),
                           1);
  resultType_ = new QComboBox;
  resultType_->setObjectName(QStringLiteral("result_type"));
  // The box works by index: an index is cast straight to the enum and back, so the items must
  // stand in the order of the enum's values. The start value is set before the signal is
  // connected.
  resultType_->addItem(QStringLiteral("mixed (default)"),
                       static_cast<int>(TweetSearchResultType::mixed));
  resultType_->addItem(QStringLiteral("popular"), static_cast<int>(TweetSearchResultType::popular));
  resultType_->addItem(QStringLiteral("recent"), static_cast<int>(TweetSearchResultType::recent));
  resultType_->setCurrentIndex(static_cast<int>(start.resultType()));
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so when
  // onState updates the box it does not call the notifier again.
  connect(resultType_, &QComboBox::activated, this, [call](int index) {
    call([&](N& n) { n.setResultType(static_cast<TweetSearchResultType>(index)); });
  });
  resultsLayout->addWidget(resultType_);

  // Each call appends to entries_, so the order of calls fixes the index by which onState later
  // finds the list. A new list needs its values added at the same place there.
  auto list = [&](const QString& label, const QList<QString>& entries, Add add, Remove remove) {
    entries_.append(boundFilterList(notifier_, label, entries, add, remove));
    return entries_.last();
  };
  // Appends to switches_ under the same rule of order. The enabled flag passed in comes from the
  // start state: a switch begins disabled when its counterpart on the other card is on.
  auto toggle = [&](const QString& text, bool value, bool enabled, Toggle set) {
    auto* tile = new FilterSwitchTile(
        text, value, [call, set](bool v) { call([&](N& n) { (n.*set)(v); }); }, enabled);
    switches_.append(tile);
    return tile;
  };

  // The general fields keep the inner padding of the list entries below.
  auto* generalBody = new QWidget;
  auto* generalColumn = new QVBoxLayout(generalBody);
  const int inner = static_cast<int>(qel::spacingOf(this).base);
  generalColumn->setContentsMargins(inner, 0, inner, inner);
  for (auto* w : QList<QWidget*>{author_, qel::verticalSpacer(), replyingTo_, qel::verticalSpacer(),
                                 resultsRow})
    generalColumn->addWidget(w);
  auto* general = new qel::ExpansionCard(QStringLiteral("general"), {generalBody}, false);
  // A braced list is evaluated from left to right, so the calls inside it fill entries_ 0 to 3 and
  // switches_ 0 to 2 in the order written.
  auto* includes =
      new qel::ExpansionCard(QStringLiteral("includes"),
                             {list(QStringLiteral("keyword / phrase"), start.includesPhrases(),
                                   &N::addIncludingPhrase, &N::removeIncludingPhrase),
                              qel::verticalSpacer(),
                              list(QStringLiteral("hashtag"), start.includesHashtags(),
                                   &N::addIncludingHashtag, &N::removeIncludingHashtag),
                              qel::verticalSpacer(),
                              list(QStringLiteral("user mention"), start.includesMentions(),
                                   &N::addIncludingMention, &N::removeIncludingMention),
                              qel::verticalSpacer(),
                              list(QStringLiteral("url"), start.includesUrls(), &N::addIncludingUrl,
                                   &N::removeIncludingUrls),
                              qel::verticalSpacer(),
                              toggle(QStringLiteral("retweets"), start.includesRetweets(),
                                     !start.excludesRetweets(), &N::setIncludesRetweets),
                              toggle(QStringLiteral("images"), start.includesImages(),
                                     !start.excludesImages(), &N::setIncludesImages),
                              toggle(QStringLiteral("video"), start.includesVideo(),
                                     !start.excludesVideo(), &N::setIncludesVideo)},
                             false);
  // Must stay a separate statement after the includes card: it fills entries_ 4 to 6 and switches_
  // 3 to 5. There is no url list on this side, which makes seven lists in all.
  auto* excludes =
      new qel::ExpansionCard(QStringLiteral("excludes"),
                             {list(QStringLiteral("keyword / phrase"), start.excludesPhrases(),
                                   &N::addExcludingPhrase, &N::removeExcludingPhrase),
                              qel::verticalSpacer(),
                              list(QStringLiteral("hashtag"), start.excludesHashtags(),
                                   &N::addExcludingHashtag, &N::removeExcludingHashtag),
                              qel::verticalSpacer(),
                              list(QStringLiteral("user mention"), start.excludesMentions(),
                                   &N::addExcludingMention, &N::removeExcludingMention),
                              qel::verticalSpacer(),
                              toggle(QStringLiteral("retweets"), start.excludesRetweets(),
                                     !start.includesRetweets(), &N::setExcludesRetweets),
                              toggle(QStringLiteral("images"), start.excludesImages(),
                                     !start.includesImages(), &N::setExcludesImages),
                              toggle(QStringLiteral("video"), start.excludesVideo(),
                                     !start.includesVideo(), &N::setExcludesVideo)},
                             false);

  fillFilterPage(this, {appBar, note_, general, qel::verticalSpacer(), includes,
                        qel::verticalSpacer(), excludes});

  // Added last because onState uses the button, the note, the fields and both lists, all of which
  // must exist by then.
  listenerId_ =
      notifier_->addListener([this](const TweetSearchFilterData& f) { onState(f); }, true);
}

// The notifier is shared and can outlive the page, while the listener holds a bare pointer to it,
// so the listener has to go first. The id stays at -1 until one has been added.
TweetSearchFilter::~TweetSearchFilter() {
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

// Writes the full filter into the widgets on each change, whichever widget caused it.
void TweetSearchFilter::onState(const TweetSearchFilterData& filter) {
  search_->setEnabled(filter.isValid());
  // An empty filter hides the note though the button is off; a filter with something set that is
  // still not valid shows it; a valid one hides it.
  note_->setVisible(!filter.isEmpty() && !filter.isValid());
  author_->setText(filter.tweetAuthor());
  replyingTo_->setText(filter.replyingTo());
  resultType_->setCurrentIndex(static_cast<int>(filter.resultType()));
  // Same order as the list calls in the constructor. The loop below indexes this by position in
  // entries_, so it needs at least as many items.
  const QList<QList<QString>> lists{filter.includesPhrases(),  filter.includesHashtags(),
                                    filter.includesMentions(), filter.includesUrls(),
                                    filter.excludesPhrases(),  filter.excludesHashtags(),
                                    filter.excludesMentions()};
  for (int i = 0; i < entries_.size(); ++i) entries_[i]->setEntries(lists[i]);
  const QList<bool> values{filter.includesRetweets(), filter.includesImages(),
                           filter.includesVideo(),    filter.excludesRetweets(),
                           filter.excludesImages(),   filter.excludesVideo()};
  // The twin sits three places away, wrapping at six: includes images is 1 and its twin 4, while
  // excludes video is 5 and (5 + 3) % 6 gives 2, includes video.
  for (int i = 0; i < switches_.size(); ++i) {
    switches_[i]->setValue(values[i]);
    // A switch is on offer only while its twin on the other side is off.
    switches_[i]->setTileEnabled(!values[(i + 3) % 6]);
  }
}

// Public, so it can be called without the button and checks validity itself. The filter is copied
// first, and is handed over before the page closes. Either callback may be empty and is then
// skipped.
void TweetSearchFilter::submit() {
  const TweetSearchFilterData filter = notifier_->state();
  if (!filter.isValid()) return;
  if (onSaved_) onSaved_(filter);
  if (close_) close_();
}

}  // namespace plovix
