/*
 * Builds the page once in the constructor and afterwards replaces only the chips. The buttons, the
 * field and the chips' delete icons call the notifier and do not touch the chips themselves; the
 * changed keywords come back through the container subscription, which hands them to showChips.
 * The predefined lists sit in their own scroll box above the form.
 */
#include "plovix/components/list/widgets/mutes_list_show_page.h"

#include "platform/state/container.h"
#include "plovix/components/list/provider/mute_keywords_provider.h"
#include "plovix/components/list/widgets/local_list_widgets.h"
#include "plovix/components/widgets/page_parts.h"
#include "plovix/core/services/message_service.h"
#include "plovix/core/services/text_dialog.h"
#include "qel/misc/emoji_font.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;

namespace {

// The predefined lists scroll inside this fixed height, so the form below stays in place however
// many lists there are.
constexpr int kListsBoxHeight = 270;
constexpr int kChipSpacing = 8;

// A keyword with its delete icon.
QWidget* chip(const QString& keyword, std::function<void()> onDelete) {
  auto* box = new LocalListCard;
  box->setObjectName(QStringLiteral("chip"));
  // The chips share one object name; this property tells them apart.
  box->setProperty("keyword", keyword);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 4, 4, 4);
  row->setSpacing(4);
  auto* label = new QLabel(keyword);
  // Without this QLabel would guess the format, and a keyword that looks like markup would be
  // rendered instead of shown as typed.
  label->setTextFormat(Qt::PlainText);
  row->addWidget(label);
  auto* close = qel::QelButton::transparent(new ThemedGlyph(QStringLiteral("close"), 18), nullptr,
                                            std::move(onDelete));
  close->setObjectName(QStringLiteral("delete"));
  close->setToolTip(QString());
  row->addWidget(close);
  return box;
}

}  // namespace

// The container is kept by reference and must outlive the page.
MutesListShowPage::MutesListShowPage(ProviderContainer& container, QString, std::function<void()>,
                                     QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("MutesListShowPage"));
  auto* page = new LocalListPage(QStringLiteral("Mute KeyWords"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page);
  auto* column = page->column();
  // Replaces the margins that LocalListPage took from the theme's spacing.
  column->setContentsMargins(16, 16, 16, 16);
  notifier_ = container.read(muteKeywordsProvider.notifier());

  // The predefined lists.
  auto* lists = new QWidget;
  auto* listsColumn = new QVBoxLayout(lists);
  listsColumn->setContentsMargins(0, 0, 0, 0);
  listsColumn->setSpacing(0);
  for (const MuteList& list : MuteListItems()) {
    qel::QelListTile::Options o;
    o.title = list.name;
    o.subtitle = list.description;
    o.leading = new ThemedGlyph(QStringLiteral("list_alt"), 24);
    // Both handlers copy the list: they run on later clicks, when the loop's reference is long
    // gone.
    o.trailing = qel::QelButton::elevated(qel::QelButton::label(QStringLiteral("Add All")),
                                          [this, list] { notifier_->addAll(list); });
    o.trailing->setObjectName(QStringLiteral("add_all_") + list.id);
    o.onTap = [this, list] { showList(list); };
    auto* card = new qel::QelListCard(o);
    card->setObjectName(QStringLiteral("mute_list_") + list.id);
    // The column has no spacing, so this wrapper makes the gaps: 8 below one card and 8 above the
    // next leave 16 between them.
    auto* padded = new QWidget;
    auto* pad = new QVBoxLayout(padded);
    pad->setContentsMargins(8, 8, 8, 8);
    pad->addWidget(card);
    listsColumn->addWidget(padded);
  }
  // Keeps the cards at the top when they do not fill the box.
  listsColumn->addStretch(1);
  auto* listsScroll = new QScrollArea;
  listsScroll->setWidgetResizable(true);
  listsScroll->setFrameShape(QFrame::NoFrame);
  // An unfilled viewport lets the page's background show through.
  listsScroll->viewport()->setAutoFillBackground(false);
  listsScroll->setWidget(lists);
  listsScroll->setFixedHeight(kListsBoxHeight);
  column->addWidget(listsScroll);

  // The form.
  column->addWidget(plainText(QStringLiteral("mute Keyword")));
  field_ = new QLineEdit;
  qel::drawKeycapsWhole(field_);
  field_->setObjectName(QStringLiteral("keyword"));
  field_->setPlaceholderText(QStringLiteral("add mute Keyword, filter timeline tweet"));
  // Enter and the Add button take the same path, so both refuse an empty field.
  connect(field_, &QLineEdit::returnPressed, this, [this] { submit(); });
  column->addWidget(field_);
  column->addSpacing(16);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* add =
      qel::QelButton::elevated(qel::QelButton::label(QStringLiteral("Add")), [this] { submit(); });
  add->setObjectName(QStringLiteral("add"));
  buttons->addWidget(add);
  buttons->addWidget(qel::largeHorizontalSpacer());
  auto* removeAll =
      qel::QelButton::elevated(qel::QelButton::label(QStringLiteral("Remove All")), [this] {
        // Also drops a keyword that was typed but not yet added.
        field_->clear();
        notifier_->removeAll();
      });
  removeAll->setObjectName(QStringLiteral("remove_all"));
  buttons->addWidget(removeAll);
  // With the stretch before the buttons, this one centres the pair.
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addSpacing(16);

  // The chips.
  chips_ = new QWidget;
  chips_->setObjectName(QStringLiteral("chips"));
  // Passing chips_ as the parent installs the flow as its layout, so the height of chips_ follows
  // the number of rows.
  flow_ = new FlowLayout(kChipSpacing, chips_);
  column->addWidget(chips_);
  column->addStretch(1);

  // Comes last because showChips uses chips_ and flow_, which must exist before the first keywords
  // arrive. The subscription is a member, so it lives as long as the page.
  subscription_ = container.listen(
      muteKeywordsProvider, [this](const QStringList& k) { showChips(k); }, true);
}

void MutesListShowPage::submit() {
  const QString text = field_->text();
  // An empty field is invalid: nothing is added.
  if (text.isEmpty()) return;
  notifier_->add(text);
  field_->clear();
}

// Rebuilds the chips from the whole list instead of comparing it with the old one; an empty list
// leaves the flow empty.
void MutesListShowPage::showChips(const QStringList& keywords) {
  clearLayout(flow_);
  for (const QString& keyword : keywords)
    flow_->addWidget(chip(keyword, [this, keyword] { notifier_->remove(keyword); }));
  // FlowLayout's addItem only appends, so cached sizes are dropped by hand. The column must then
  // ask chips_ for its height again, as the number of rows may have changed.
  flow_->invalidate();
  chips_->updateGeometry();
}

void MutesListShowPage::showList(const MuteList& list) {
  const auto dialogs = container_.read(messageServiceProvider);
  try {
    // The builder holds its own copy of the list, so it does not depend on the caller's reference.
    dialogs.showDialogRaw([list](std::function<void(QVariant)> close) {
      return buildTextDialog(QString(), list.content, {DialogButton{QStringLiteral("ok"), {}}},
                             close);
    });
  } catch (const NoNavigatorError&) {
    // No window to show it in.
  }
}

}  // namespace plovix
