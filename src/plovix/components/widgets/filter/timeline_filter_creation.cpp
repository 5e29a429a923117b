/*
 * Edits a timeline filter that lives in a notifier, not in the widgets. Each input calls an update
 * method there, and state changes come back through onState(), which refreshes the save button,
 * the name error, the switches and the keyword lists. Widgets and values are matched by position,
 * so the order in which the inputs are built and the order of the lists in onState() must change
 * together. Saving passes the notifier's state to the filter store, while a way back that could
 * lose changes goes through requestBack(), which asks first.
 */
#include "plovix/components/widgets/filter/timeline_filter_creation.h"

#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/widgets/filter/filter_inputs.h"
#include "plovix/core/services/message_service.h"
#include "plovix/core/services/text_dialog.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/spacers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace plovix {

namespace {

constexpr int kMaxNameLength = 30;

using N = TimelineFilterCreationNotifier;
using Add = TimelineFilter (N::*)(const QString&);
using Remove = TimelineFilter (N::*)(int);

}  // namespace

TimelineFilterCreation::TimelineFilterCreation(platform::state::ProviderContainer& container,
                                               std::optional<TimelineFilter> initialTimelineFilter,
                                               Actions actions, QWidget* parent)
    : QWidget(parent),
      container_(container),
      initial_(std::move(initialTimelineFilter)),
      actions_(std::move(actions)) {
  // Without an initial filter the page starts from the empty one. initial_ itself is left unset
  // then, because save() uses it to choose between adding and updating.
  const TimelineFilter start = initial_ ? *initial_ : TimelineFilter::empty();
  const auto provider = timelineFilterCreationProvider(start);
  // The listener does nothing; the subscription keeps the provider's entry in use for as long as
  // the page lives, and is taken before the notifier is read.
  keepAlive_ = container_.listen(*provider, [](const TimelineFilter&) {});
  notifier_ = container_.read(provider->notifier());
  // Captures only `this`, so the copies held by the inputs' callbacks stay valid after the
  // constructor returns.
  auto call = [this](auto&& f) { f(*notifier_); };

  save_ = qel::QelButton::transparent(qel::QelButton::label(QStringLiteral("✓")), nullptr,
                                      [this] { save(); });
  save_->setObjectName(QStringLiteral("save"));
  auto* title = new QLabel(QStringLiteral("timeline filter creation"));
  auto* appBar = new qel::VelkoSliverAppBar(title, {save_}, false);
  appBar->setLeadingAction([this] { requestBack(); });
  appBar_ = appBar;

  name_ = new QLineEdit(start.name());
  name_->setObjectName(QStringLiteral("name"));
  name_->setMaxLength(kMaxNameLength);
  nameError_ = new QLabel(QStringLiteral("enter a name"));
  nameError_->setObjectName(QStringLiteral("nameError"));
  QPalette errorPalette = nameError_->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(0xB3, 0x26, 0x1E));
  nameError_->setPalette(errorPalette);
  // Name edits go one way, from the field to the notifier. onState() never writes to the field, so
  // typing does not disturb the cursor.
  connect(name_, &QLineEdit::textChanged, this,
          [call](const QString& text) { call([&](N& n) { n.updateName(text); }); });

  // Appends each list as it is made. Braced lists are evaluated left to right, so the nested calls
  // below fill entries_ in written order: includes at 0 to 2, excludes at 3 to 5.
  auto list = [&](const QString& label, const QList<QString>& entries, Add add, Remove remove) {
    entries_.append(boundFilterList(notifier_, label, entries, add, remove));
    return entries_.last();
  };
  // Records the switches by the same rule: image, gif and video at 0 to 2, replies and retweets at
  // 3 and 4.
  auto toggle = [this, call](const QString& text, bool value, TimelineFilter (N::*update)(bool)) {
    auto* tile = new FilterSwitchTile(
        text, value, [call, update](bool v) { call([&](N& n) { (n.*update)(v); }); });
    switches_.append(tile);
    return tile;
  };
  const auto& in = start.includes();
  const auto& ex = start.excludes();
  auto* includes = new qel::ExpansionCard(
      QStringLiteral("includes"),
      {toggle(QStringLiteral("image(s)"), in.image(), &N::updateIncludeImages),
       toggle(QStringLiteral("gif"), in.gif(), &N::updateIncludeGif),
       toggle(QStringLiteral("video"), in.video(), &N::updateIncludeVideo), qel::verticalSpacer(),
       list(QStringLiteral("keyword / phrase"), in.phrases(), &N::addIncludingPhrase,
            &N::removeIncludingPhrase),
       qel::verticalSpacer(),
       list(QStringLiteral("hashtags"), in.hashtags(), &N::addIncludingHashtags,
            &N::removeIncludingHashtags),
       qel::verticalSpacer(),
       list(QStringLiteral("mentions"), in.mentions(), &N::addIncludingMentions,
            &N::removeIncludingMentions),
       qel::verticalSpacer()},
      false);
  // Must be built after the includes card, since its inputs take the indexes that follow.
  auto* excludes = new qel::ExpansionCard(
      QStringLiteral("excludes"),
      {toggle(QStringLiteral("replies"), ex.replies(), &N::updateExcludeReplies),
       toggle(QStringLiteral("retweets"), ex.retweets(), &N::updateExcludeRetweets),
       qel::verticalSpacer(),
       list(QStringLiteral("keyword / phrase"), ex.phrases(), &N::addExcludingPhrase,
            &N::removeExcludingPhrase),
       qel::verticalSpacer(),
       list(QStringLiteral("hashtags"), ex.hashtags(), &N::addExcludingHashtags,
            &N::removeExcludingHashtags),
       qel::verticalSpacer(),
       list(QStringLiteral("mentions"), ex.mentions(), &N::addExcludingMentions,
            &N::removeExcludingMentions),
       qel::verticalSpacer()},
      false);

  fillFilterPage(this, {appBar, name_, nameError_, qel::verticalSpacer(), includes,
                        qel::verticalSpacer(), excludes});

  // Comes last because onState() uses the button, the label and both input lists, which must all
  // exist before it can run.
  listenerId_ = notifier_->addListener([this](const TimelineFilter& f) { onState(f); }, true);
}

TimelineFilterCreation::~TimelineFilterCreation() {
  // The notifier is shared and may outlive the page, while the listener holds a bare `this`. The
  // id is still -1 if no listener was added.
  if (listenerId_ >= 0) notifier_->removeListener(listenerId_);
}

void TimelineFilterCreation::onState(const TimelineFilter& filter) {
  save_->setEnabled(notifier_->valid());
  nameError_->setVisible(filter.name().isEmpty());
  // Same order as entries_: index 3, for example, is the excluded phrases in both.
  const QList<QList<QString>> lists{filter.includes().phrases(),  filter.includes().hashtags(),
                                    filter.includes().mentions(), filter.excludes().phrases(),
                                    filter.excludes().hashtags(), filter.excludes().mentions()};
  // Each state change pushes all six lists, but setEntries() returns early for an equal one, so
  // typing a name rebuilds no chips.
  for (int i = 0; i < entries_.size(); ++i) entries_[i]->setEntries(lists[i]);
  const QList<bool> flags{filter.includes().image(), filter.includes().gif(),
                          filter.includes().video(), filter.excludes().replies(),
                          filter.excludes().retweets()};
  // setValue() does not call the tile's callback, so this refresh does not feed back into the
  // notifier.
  for (int i = 0; i < switches_.size(); ++i) switches_[i]->setValue(flags[i]);
}

void TimelineFilterCreation::save() {
  // Checked here too, as save() is public and can be called without going through the button,
  // which is disabled for an invalid filter.
  if (!notifier_->valid()) return;
  // A copy, so the store and onSaved get the same filter even if the notifier's state changes in
  // between.
  const TimelineFilter filter = notifier_->state();
  auto store = container_.read(timelineFilterProvider.notifier());
  if (initial_) {
    store->updateTimelineFilter(filter);
  } else {
    store->addTimelineFilter(filter);
  }
  if (actions_.onSaved) actions_.onSaved(filter);
  // Closing comes last, since it may take the page down; nothing here touches a member afterwards.
  if (actions_.close) actions_.close();
}

// A QCoro task starts at the call and runs on even if the returned task is dropped, which is how
// the callers in this class use it. Without changes it therefore closes the page before returning.
QCoro::Task<void> TimelineFilterCreation::requestBack() {
  if (asking_) co_return;
  if (!notifier_->modified()) {
    if (actions_.close) actions_.close();
    co_return;
  }
  // Taken before the wait, as the page may be destroyed while the question is open.
  auto ticket = lifetime_.ticket();
  asking_ = true;
  const auto dialogs = container_.read(messageServiceProvider);
  // Stays empty if the dialog cannot be shown, which counts as a no further down.
  std::optional<bool> discard;
  try {
    auto asked = dialogs.showDialog<bool>([](std::function<void(QVariant)> close) {
      return buildTextDialog(QStringLiteral("discard changes?"), QString(),
                             {{QStringLiteral("cancel"), QVariant()},
                              {QStringLiteral("discard"), QVariant(true), true}},
                             close);
    });
    discard = co_await asked;
  } catch (const NoNavigatorError&) {
    // Nobody can be asked: the edits stay.
  }
  // Must precede the next line, which writes to a member and would touch a destroyed page.
  if (!ticket) co_return;
  // Reset whatever the answer, so that a later way back can ask again.
  asking_ = false;
  // Only an explicit true closes the page; false or no answer leaves it open with its edits.
  if (!discard.value_or(false)) co_return;
  if (actions_.close) actions_.close();
}

bool TimelineFilterCreation::interceptBack() {
  // Returning false leaves the pop to the router. While the question is open the request still
  // counts as handled, so the page is not popped from under the dialog.
  if (!asking_ && !notifier_->modified()) return false;
  requestBack();
  return true;
}

void TimelineFilterCreation::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Escape ends here and is not passed to the base class, whose default would let it travel on
    // to the parent widget.
    requestBack();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TimelineFilterCreation::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::BackButton) {
    // Handled like Escape; other mouse buttons keep the default treatment.
    requestBack();
    return;
  }
  QWidget::mousePressEvent(e);
}

}  // namespace plovix
