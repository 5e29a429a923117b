/*
 * Edits one theme while the page itself is drawn in it. start() puts the data to begin from into a
 * CustomThemeNotifier, which then holds the edited state: the name field, pickers, drag handles
 * and buttons report to it, and it answers through onState(), which themes the page and updates
 * the widgets. The stored preferences stay untouched until save() hands the notifier's data over.
 * Going back with changes first asks in a dialog awaited by a coroutine, which may outlive the
 * page.
 */
#include "plovix/components/settings/widgets/custom_theme_page.h"

#include "platform/state/container.h"
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/settings/provider/custom_theme_provider.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/preferences/theme_preferences.h"
#include "plovix/core/services/message_service.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/emoji_font.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/color_picker.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QCoroTask>
#include <QFuture>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace plovix {

// --- colour row -------------------------------------------------------------------------

namespace {
// A card whose texts keep the colour given, whatever the theme says.
class ColorCard final : public qel::QelListCard {
 public:
  ColorCard(Options o, qel::Argb color, Border border, QColor text)
      : QelListCard(std::move(o), color, border), text_(std::move(text)) {
    // A virtual call made while QelListCard is being constructed cannot reach the override below,
    // so the texts get their colour here, once the base is ready.
    paintTexts();
  }

 protected:
  void applyTheme() override {
    QelListCard::applyTheme();
    paintTexts();
  }

 private:
  void paintTexts() {
    const qel::Argb argb = text_.rgba();
    for (qel::ElidedText* t : {titleText(), subtitleText()})
      if (t) t->setStyle(t->textStyle().withColor(argb));
  }
  QColor text_;
};
}  // namespace

CustomThemeColor::CustomThemeColor(const QString& title, qel::Argb color, bool withAlpha,
                                   bool withSubtitle, qel::Argb averageBackground,
                                   qel::Argb divider, std::function<void(qel::Argb)> onChanged,
                                   QWidget* parent)
    : QWidget(parent),
      title_(title),
      color_(color),
      withAlpha_(withAlpha),
      withSubtitle_(withSubtitle),
      onChanged_(std::move(onChanged)) {
  setObjectName(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setColor(color, averageBackground, divider);
}

void CustomThemeColor::setColor(qel::Argb color, qel::Argb averageBackground, qel::Argb divider) {
  color_ = color;
  qel::QelListTile::Options o;
  o.title = title_;
  if (withSubtitle_) o.subtitle = colorValueToDisplayHex(color, withAlpha_);
  o.onTap = [this] { openPicker(); };
  if (!withSubtitle_) o.contentPadding = qel::EdgeInsets{};
  // The colour as it shows over the page decides the text colour.
  const qel::Argb shown =
      qel::lerpColor(averageBackground, color | 0xFF000000u, qel::alphaOf(color) / 255.0);
  // With alpha 128 the factor above is 128 / 255, about 0.5, so half-transparent black over a
  // white average is judged as a mid grey. With alpha 255 the background drops out, and with alpha
  // 0 the average alone decides.
  const QColor text =
      qel::estimateBrightness(shown) == qel::Brightness::light ? Qt::black : Qt::white;
  auto* card = new ColorCard(o, color, qel::QelListCard::Border{divider, 1}, text);
  if (card_) {
    // Deletion waits for the event loop, so a handler of the old card that is still on the stack
    // keeps its object. Hiding it at once keeps it from showing beside the new card.
    card_->hide();
    card_->deleteLater();
  }
  card_ = card;
  layout()->addWidget(card_);
}

// The dialog gets the callback for changes made while it is open, and the continuation handles the
// final answer. The callback is copied so that the continuation reads no member of a row deleted
// meanwhile. An invalid answer applies nothing more.
void CustomThemeColor::openPicker() {
  qel::unfocusWithin(window());
  const auto ticket = lifetime_.ticket();
  auto onChanged = onChanged_;
  qel::showColorPickerDialog(this, color_, withAlpha_, onChanged)
      .then(this, [ticket, onChanged](const QVariant& picked) {
        // "select" and "discard" both answer a colour: apply it once more.
        if (ticket && picked.isValid() && onChanged) onChanged(picked.toUInt());
      });
}

// --- page -------------------------------------------------------------------------------

namespace {

QWidget* discardDialog(std::function<void(QVariant)> close) {
  auto* cancel = qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("cancel")),
                                      [close] { close(QVariant()); });
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* discard = qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("discard")),
                                       [close] { close(true); });
  discard->setObjectName(QStringLiteral("discard"));
  return new qel::QelDialog(
      {QStringLiteral("discard changes?"), nullptr, nullptr, QList<QWidget*>{cancel, discard}});
}

// Runs on after interceptBack() has returned, so the arguments are taken by value and live in the
// coroutine frame. The close callback captures the page, which may be gone by the time of the
// answer; hence the ticket is tested first.
QCoro::Task<void> askDiscard(MessageService dialogs, platform::Lifetime::Ticket ticket,
                             std::function<void()> close) {
  std::optional<bool> answer;
  try {
    auto pending = dialogs.showDialog<bool>(discardDialog);
    answer = co_await pending;
  } catch (const std::exception&) {
    co_return;
  }
  if (ticket && answer.value_or(false)) close();
}

}  // namespace

// Builds the widgets first and calls start() last, because onState() uses the name field, save
// button, colour areas and add tile without null checks. The rename and reorder handlers reach
// notifier_ through the page, so they follow it when start() replaces it.
CustomThemePage::CustomThemePage(platform::state::ProviderContainer& container,
                                 std::optional<qint64> themeId, QWidget* parent)
    : QWidget(parent), container_(container), requestedId_(themeId) {
  setObjectName(QStringLiteral("CustomThemePage"));
  save_ = qel::QelButton::transparent(settingsIcon(0xe161), nullptr, nullptr);
  save_->setObjectName(QStringLiteral("save"));
  auto* frame = new SettingsFrame(QStringLiteral("custom theme"), {save_});
  routeLeadingTo(frame->appBar(), [this] { interceptBack(); });

  name_ = new QLineEdit;
  qel::drawKeycapsWhole(name_);
  name_->setObjectName(QStringLiteral("name"));
  name_->setMaxLength(20);
  name_->setPlaceholderText(QStringLiteral("name"));
  nameError_ = new QLabel(QStringLiteral("invalid name"));
  nameError_->setTextFormat(Qt::PlainText);
  nameError_->setObjectName(QStringLiteral("nameError"));
  auto* nameBox = new QWidget;
  auto* nameLayout = new QVBoxLayout(nameBox);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  nameLayout->addWidget(name_);
  nameLayout->addWidget(nameError_);
  frame->add(nameBox);
  frame->addSpacer();
  colors_ = new QWidget;
  auto* colorsLayout = new QVBoxLayout(colors_);
  colorsLayout->setContentsMargins(0, 0, 0, 0);
  colorsLayout->setSpacing(static_cast<int>(qel::spacingOf(this).base));
  frame->add(colors_);
  frame->addSpacer();
  frame->add(settingsText(QStringLiteral("background colors"), qel::TextRole::headlineMedium));
  frame->addSpacer();
  backgrounds_ = new ReorderableColumn;
  // The target arrives as a gap counted with the dragged row still in place, while the notifier
  // gets the final index. Moving row 0 to gap 2 gives index 1, since taking the row out shifts the
  // later ones; moving row 3 to gap 1 stays 1.
  backgrounds_->setOnReorder([this](int from, int to) {
    notifier_->reorderBackgroundColor(from, from < to ? to - 1 : to);
  });
  frame->add(backgrounds_);
  addTile_ = new QWidget;
  addTile_->setObjectName(QStringLiteral("add background color"));
  auto* addLayout = new QVBoxLayout(addTile_);
  addLayout->setContentsMargins(0, 0, 0, 0);
  frame->add(addTile_);
  // textEdited fires for typing but not for setText(), so the writes in start() and onState() do
  // not come back as renames.
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { notifier_->rename(text); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // A change to the stored themes starts the editing anew from them.
  stored_ = container.listen(themePreferencesProvider, [this](const ThemePreferences& prefs) {
    // Other preference changes arrive here too, so the list is compared with the one the edit
    // began from. closed_ keeps the page's own save from starting a new edit.
    if (!closed_ && prefs.customThemes != storedThemes_) start();
  });
  start();
}

// Colour callbacks hold shared pointers to the notifier, so it can outlive the page. The listener
// captures the page and therefore has to be removed here, not left to the notifier's end.
CustomThemePage::~CustomThemePage() {
  if (notifier_) {
    notifier_->removeListener(listener_);
    notifier_->dispose();
  }
}

void CustomThemePage::start() {
  if (notifier_) {
    notifier_->removeListener(listener_);
    notifier_->dispose();
  }
  const ThemePreferences prefs = container_.read(themePreferencesProvider);
  storedThemes_ = prefs.customThemes;
  const auto begin =
      customThemeStart(requestedId_, prefs.customThemes, container_.read(velkoThemeProvider).data);
  themeId_ = begin.themeId;
  notifier_ = std::make_shared<CustomThemeNotifier>(begin.data);
  name_->setText(begin.data.name());
  listener_ = notifier_->addListener([this](const qel::VelkoThemeData&) { onState(); }, true);
}

QList<CustomThemeColor*> CustomThemePage::colorRows() const {
  return colors_->findChildren<CustomThemeColor*>(Qt::FindDirectChildrenOnly);
}

void CustomThemePage::onState() {
  const qel::VelkoThemeData& data = notifier_->state();
  const auto built = std::make_shared<const qel::VelkoTheme>(buildVelkoTheme(data, container_));
  const qel::VelkoTheme& theme = *built;
  // The whole page in the theme being edited, its backgrounds included.
  qel::setVelkoTheme(this, built);
  // setText() moves the cursor to the end, so it is skipped when the field already holds the name,
  // as it does while the user types.
  if (name_->text() != data.name()) name_->setText(data.name());
  const qel::ThemeData& t = *theme.themeData;
  name_->setFont(t.textTheme.styleOr(qel::TextRole::titleMedium).toFont(name_->font()));
  name_->setStyleSheet(
      QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; background: "
                     "transparent; padding: 6px 0px; color: %2; }")
          .arg(qel::toQColor(notifier_->validName() ? t.dividerColor : theme.colors.error)
                   .name(QColor::HexArgb),
               qel::toQColor(t.colorScheme.onBackground).name(QColor::HexArgb)));
  nameError_->setVisible(!notifier_->validName());
  qel::setTextColor(nameError_, qel::toQColor(theme.colors.error));
  save_->setOnTap(notifier_->canSaveTheme() ? qel::QelButton::Action([this] { save(); })
                                            : qel::QelButton::Action());
  const qel::Argb average = theme.colors.averageBackgroundColor;
  const qel::Argb divider = theme.themeData->dividerColor;
  const bool fresh = rowsFor_ != notifier_.get();
  rowsFor_ = notifier_.get();
  if (fresh) {
    auto* layout = colors_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* w = item->widget()) {
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
    backgrounds_->setRows({});
  }
  showColors(data, average, divider);
  showBackgrounds(data, average, divider);
  // The add tile, bordered in the edited theme's divider colour.
  auto* addLayout = addTile_->layout();
  // A tap on the add tile changes the notifier and can lead back here while that tap is still
  // being handled, so the old card is deleted later, not in place.
  while (QLayoutItem* item = addLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  qel::QelListTile::Options add;
  add.leading = settingsIcon(0xe145);
  add.title = QStringLiteral("add background color");
  add.onTap = [n = notifier_] { n->addBackgroundColor(); };
  addLayout->addWidget(new qel::QelListCard(add, 0x00000000, qel::QelListCard::Border{divider, 1}));
  addTile_->setVisible(notifier_->canAddBackgroundColor());
}

void CustomThemePage::showColors(const qel::VelkoThemeData& data, qel::Argb average,
                                 qel::Argb divider) {
  struct Row {
    const char* title;
    std::int64_t color;
    bool alpha;
    void (CustomThemeNotifier::*change)(qel::Argb);
  };
  const Row rows[] = {
      {"primary", data.primaryColor(), false, &CustomThemeNotifier::changePrimaryColor},
      {"secondary", data.secondaryColor(), false, &CustomThemeNotifier::changeSecondaryColor},
      {"card", data.cardColor(), true, &CustomThemeNotifier::changeCardColor},
      {"status bar", data.statusBarColor(), true, &CustomThemeNotifier::changeStatusBarColor},
      {"navigation bar", data.navBarColor(), true, &CustomThemeNotifier::changeNavBarColor}};
  const QList<CustomThemeColor*> shown = colorRows();
  auto n = notifier_;
  for (int i = 0; i < 5; ++i) {
    const Row& row = rows[i];
    const auto color = static_cast<qel::Argb>(row.color);
    if (i < shown.size()) {
      if (shown[i]->color() != color) shown[i]->setColor(color, average, divider);
      continue;
    }
    // The member pointer is copied out because rows[] ends with this function, while the callback
    // lives on in its row. The captured shared pointer keeps the notifier alive for it.
    const auto change = row.change;
    colors_->layout()->addWidget(
        new CustomThemeColor(QString::fromLatin1(row.title), color, row.alpha, true, average,
                             divider, [n, change](qel::Argb c) { ((*n).*change)(c); }));
  }
}

// The callbacks carry a row's index, not its colour, so they hold as long as the number of rows
// does. With three colours, editing or reordering keeps the three rows and recolours them; adding
// a fourth builds four new ones. Recolouring in place also keeps a row alive while its picker
// reports changes.
void CustomThemePage::showBackgrounds(const qel::VelkoThemeData& data, qel::Argb average,
                                      qel::Argb divider) {
  const auto& colors = data.backgroundColors();
  const int count = static_cast<int>(colors.size());
  if (backgrounds_->rows().size() == count) {
    // Same rows: each shows the colour now at its index.
    for (int i = 0; i < count; ++i)
      if (auto* row = backgrounds_->rows()[i].data())
        if (auto* color = row->findChild<CustomThemeColor*>())
          color->setColor(static_cast<qel::Argb>(colors[static_cast<std::size_t>(i)]), average,
                          divider);
    return;
  }
  const bool removable = notifier_->canRemoveBackgroundColor();
  auto n = notifier_;
  QList<QWidget*> rows;
  QList<QWidget*> handles;
  for (int i = 0; i < count; ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("background_%1").arg(i));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, static_cast<int>(qel::spacingOf(this).small));
    auto* handle = settingsIcon(0xe5d2);
    handle->setObjectName(QStringLiteral("handle"));
    if (!removable) {
      auto* dim = new QGraphicsOpacityEffect(handle);
      dim->setOpacity(0.5);
      handle->setGraphicsEffect(dim);
    } else {
      handle->setCursor(Qt::OpenHandCursor);
      handles << handle;
    }
    h->addWidget(handle);
    h->addWidget(
        new CustomThemeColor(QString(), static_cast<qel::Argb>(colors[i]), false, false, average,
                             divider, [n, i](qel::Argb c) { n->changeBackgroundColor(i, c); }),
        1);
    auto* remove = qel::QelButton::transparent(
        settingsIcon(0xe5cd), nullptr,
        removable ? qel::QelButton::Action([n, i] { n->removeBackgroundColor(i); })
                  : qel::QelButton::Action());
    remove->setObjectName(QStringLiteral("remove"));
    if (!removable) {
      auto* dim = new QGraphicsOpacityEffect(remove);
      dim->setOpacity(0.5);
      remove->setGraphicsEffect(dim);
    }
    h->addWidget(remove);
    rows << row;
  }
  backgrounds_->setRows(rows);
  // Handles were collected for all rows or for none, because removable does not change during the
  // loop, so handle i belongs to row i.
  for (int i = 0; i < handles.size(); ++i) backgrounds_->addHandle(handles[i], i);
}

void CustomThemePage::save() {
  if (!notifier_->canSaveTheme()) return;
  const ThemePreferences prefs = container_.read(themePreferencesProvider);
  const bool light = container_.read(platformBrightnessProvider) == qel::Brightness::light;
  // When light and dark share one theme id, the saved theme takes both places. With id 3 for both,
  // both flags are true on any platform brightness; with 3 for light and 5 for dark on a dark
  // platform, makeDark alone is true.
  const bool same = prefs.lightThemeId == prefs.darkThemeId;
  const bool makeLight = light || same;
  const bool makeDark = !light || same;
  const qel::VelkoThemeData data = notifier_->state();
  // Set before the write, because addCustomTheme() changes the stored themes and the listener on
  // them would otherwise call start() in the middle of saving.
  closed_ = true;
  container_.read(themePreferencesProvider.notifier())
      ->addCustomTheme(data, themeId_, makeDark, makeLight);
  close();
}

void CustomThemePage::close() {
  closed_ = true;
  if (auto* navigator = qel::Navigator::of(this)) navigator->pop();
}

// Both paths return true, as the page deals with the back request itself. With unsaved changes it
// returns before the user has answered, and the page closes later from askDiscard(), or stays.
bool CustomThemePage::interceptBack() {
  qel::unfocusWithin(this);
  if (!notifier_->modified()) {
    close();
    return true;
  }
  askDiscard(container_.read(messageServiceProvider), lifetime_.ticket(), [this] { close(); });
  return true;
}

}  // namespace plovix
