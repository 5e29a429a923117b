/*
 * Draws the block lists page anew for each state it is handed. The constructor builds the frame,
 * takes the notifier and listens; show() empties the column and fills it with a single message or
 * with the cards from card() and localCard(). A switch or an undo button only calls the notifier,
 * and the change reaches the page as another state.
 */
#include "plovix/components/list/widgets/black_list_show_page.h"

#include "platform/state/container.h"
#include "plovix/components/list/provider/black_list_show_provider.h"
#include "plovix/components/list/widgets/local_list_widgets.h"
#include "plovix/core/misc/language_change.h"
#include "qel/l10n/l10n.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;

BlackListShowPage::BlackListShowPage(ProviderContainer& container, QString userId,
                                     std::function<void()>, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("BlackListShowPage"));
  page_ = new LocalListPage(qel::S::current().blockEd());
  followTitle(page_, &qel::S::blockEd);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);
  const auto provider = blacklistShowProvider(userId);
  notifier_ = container.read(provider->notifier());
  // Attached last, because show() draws into page_ and the cards it makes call notifier_.
  subscription_ = container.listen(
      *provider, [this](const BlackListShowState& s) { show(s); }, true);
}

void BlackListShowPage::show(const BlackListShowState& state) {
  page_->clearColumn();
  auto* column = page_->column();
  // Loading and noData return before the cards, so their one widget, with stretch 1, has the
  // column to itself.
  switch (state.kind()) {
    case BlackListShowState::Kind::loading:
      column->addWidget(new qel::SliverFillLoadingIndicator, 1);
      return;
    case BlackListShowState::Kind::noData:
      column->addWidget(
          new qel::SliverFillInfoMessage(
              new qel::ThemedText(QStringLiteral("no lists exist"), qel::TextRole::titleLarge),
              std::nullopt),
          1);
      return;
    case BlackListShowState::Kind::data:
      break;
  }
  for (const auto& entry : state.ownerships()) column->addWidget(card(entry, false));
  for (const auto& entry : state.subscriptions()) column->addWidget(card(entry, true));
  for (const auto& local : state.locals()) column->addWidget(localCard(local));
  column->addStretch(1);
  column->addWidget(new qel::SliverBottomPadding);
}

LocalListCard* BlackListShowPage::card(const TwitterListData& entry, bool subscription) {
  auto* card = new LocalListCard;
  // An entry without an id still gets an object name to be found by.
  card->setObjectName(entry.id().isEmpty() ? QStringLiteral("owner_entry") : entry.id());
  auto* row = new QHBoxLayout(card);
  const int base = static_cast<int>(qel::spacingOf(card).base);
  row->setContentsMargins(base, base, base, base);
  if (entry.icon()) {
    // The icon is a whole code point, not a QChar: fromUcs4 turns one above U+FFFF into a
    // surrogate pair, so U+1F512 gives a string of two QChars.
    const char32_t cp = *entry.icon();
    row->addWidget(new ThemedGlyph(QString::fromUcs4(&cp, 1), 35));
    row->addSpacing(5);
  }
  auto* text = new QVBoxLayout;
  text->addWidget(plainText(entry.name(), true));
  if (!entry.description().isEmpty()) text->addWidget(plainText(entry.description()));
  row->addLayout(text, 1);
  if (subscription) {
    auto* toggle = new qel::SwitchIndicator(entry.blackUserChecked());
    toggle->setObjectName(QStringLiteral("switch"));
    const QString id = entry.id();
    // The switch asks for the opposite of what the entry shows: a checked entry gives false here,
    // so the toggle calls setSubscribed(id, false). The value is fixed when the card is built,
    // which holds because a new state builds new cards.
    const bool on = !entry.blackUserChecked();
    toggle->setOnToggle([this, id, on] { notifier_->setSubscribed(id, on); });
    row->addWidget(toggle);
  }
  return card;
}

QWidget* BlackListShowPage::localCard(const LocalListEntry& local) {
  auto* box = new LocalListCard;
  box->setObjectName(local.entry.id());
  auto* column = new QVBoxLayout(box);
  const int base = static_cast<int>(qel::spacingOf(box).base);
  // No side margins, as the head brings its own: with a base of 8 the head's content starts at 8
  // and the member rows at 16.
  column->setContentsMargins(0, 0, 0, base);
  auto* head = card(local.entry, false);
  head->setFlat(true);
  column->addWidget(head);
  const bool blocked = local.list == LocalUserList::blocked;
  const QString undo = blocked ? qel::S::current().unblock() : qel::S::current().unmute();
  for (const auto& member : local.members) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(base * 2, 0, base, 0);
    row->addWidget(plainText(member.name + QStringLiteral("  @") + member.screenName), 1);
    // Copied for the click, which comes long after this loop, when the state that member refers to
    // may have been replaced.
    const QString userId = member.id;
    const LocalUserList list = local.list;
    auto* button = qel::QelButton::elevated(qel::QelButton::label(undo), [this, list, userId] {
      notifier_->removeLocalMember(list, userId);
    });
    button->setObjectName(QStringLiteral("undo_") + userId);
    row->addWidget(button);
    column->addLayout(row);
  }
  return box;
}

}  // namespace plovix
