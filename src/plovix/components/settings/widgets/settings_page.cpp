/*
 * Builds the settings hub and the general settings page as widget trees, and runs the sign-out
 * question. The hub turns a local table of entries into tiles that look up the router when tapped;
 * its last card leads through askLogout to a coroutine that waits for the dialog and then calls
 * the callback the page was given. The general page writes its switches through a preferences
 * notifier and its two sliders straight to the stored preferences. A subscription held by the page
 * carries later changes back to the switches, matched by position.
 */
#include "plovix/components/settings/widgets/settings_page.h"

#include "platform/logging/logger.h"
#include "platform/state/container.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "plovix/core/services/message_service.h"
#include "plovix/global.h"
#include "qel/l10n/s.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/dialog.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/spacers.h"

#include <QCoroTask>
#include <QPointer>
#include <QVBoxLayout>

#include <string_view>

namespace plovix {

// The close callback is copied into both buttons, because they run after this function has
// returned. The buttons are made without a parent and handed to the dialog in the order cancel,
// logout.
QWidget* logoutDialog(std::function<void(QVariant)> close) {
  auto* cancel = qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("cancel")),
                                      [close] { close(QVariant()); });
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* confirm = qel::QelButton::elevated(qel::QelButton::label(QStringLiteral("logout")),
                                           [close] { close(true); });
  confirm->setObjectName(QStringLiteral("logout"));
  auto* dialog = new qel::QelDialog(
      {QStringLiteral("really logout?"), nullptr, nullptr, QList<QWidget*>{cancel, confirm}});
  dialog->setObjectName(QStringLiteral("LogoutDialog"));
  return dialog;
}

namespace {

// Both arguments are taken by value so that they live in the coroutine frame while the dialog is
// open; references could dangle once askLogout has returned.
QCoro::Task<void> confirmLogout(MessageService dialogs, std::function<void()> logout) {
  // Declared outside the try block so that logout runs after it: an exception thrown by the
  // callback is not mistaken for a missing navigator.
  std::optional<bool> answer;
  try {
    auto pending = dialogs.showDialog<bool>(logoutDialog);
    answer = co_await pending;
  } catch (const std::exception&) {
    co_return;  // no root navigator to ask on
  }
  // A dialog closed without an answer counts as a refusal. An empty callback is skipped, since
  // calling an empty std::function throws.
  if (answer.value_or(false) && logout) logout();
}

// One tile of the hub. The push flag picks pushNamed over goNamed when the tile is tapped.
struct Entry {
  QString label;
  char16_t glyph;
  const char* route;
  bool push;
};

}  // namespace

SettingsPage::SettingsPage(platform::state::ProviderContainer& container,
                           std::function<void()> logout, QWidget* parent)
    : QWidget(parent), container_(container), logout_(std::move(logout)) {
  setObjectName(QStringLiteral("SettingsPage"));
  const qel::S& s = qel::S::current();
  auto* frame = new SettingsFrame(s.settings());
  const QList<Entry> entries{
      {s.theme(), 0xe40a, "theme_settings", false},
      {s.media(), 0xe8a7, "media_settings", false},
      {s.fontSize(), 0xe245, "display_settings", false},
      {s.timeline(), 0xe8b5, "general_settings", false},
      {s.homeTab(), 0xe8d8, "custom_home_tab_settings", true},
      {s.translate(), 0xe8e2, "translate_settings", true},
      {s.language(), 0xe894, "locale_settings", true},
      {s.clearCache(), 0xe16c, "clear", true},
      {s.about(), 0xe88e, "about", true},
  };
  // The bookmark-manager edition has no tab editor: its tabs are fixed.
  const bool mainEdition = container_.read(isMainEditionProvider);
  QList<QWidget*> rows;
  for (const Entry& e : entries) {
    // The string_view makes this compare characters; == on two const char pointers would compare
    // addresses. Nine tiles are made in the main edition and eight otherwise.
    if (!mainEdition && std::string_view(e.route) == "custom_home_tab_settings") continue;
    qel::QelListTile::Options o;
    o.leading = settingsIcon(e.glyph);
    o.title = e.label;
    // The tap handler outlives the entry table, so it gets its own copies of the route and the
    // push flag.
    const QString route = QString::fromLatin1(e.route);
    const bool push = e.push;
    o.onTap = [this, route, push] {
      // Looked up on the tap and not in the constructor, where the page may not have been placed
      // under a router yet.
      auto* router = qel::router::Router::of(this);
      if (!router) return;
      if (push)
        router->pushNamed(route);
      else
        router->goNamed(route);
    };
    auto* tile = new qel::QelListTile(o);
    tile->setObjectName(route);
    rows << tile << qel::verticalSpacer();
  }
  // The loop already leaves a spacer after the last tile, so this second one sets the sign-out
  // card further apart.
  rows << qel::verticalSpacer();
  qel::QelListTile::Options o;
  o.leading = settingsIcon(0xe879, qel::ThemeColor::role(&qel::ColorScheme::error));
  o.title = s.logout();
  o.onTap = [this] { askLogout(); };
  auto* logoutCard = new qel::QelListCard(o);
  logoutCard->setObjectName(QStringLiteral("logout"));
  rows << logoutCard;
  card_ = new qel::ExpansionCard(QString(), rows, false);
  frame->add(card_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

// The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
// this returns while the question is still open.
void SettingsPage::askLogout() { confirmLogout(container_.read(messageServiceProvider), logout_); }

// --- general ----------------------------------------------------------------------------

GeneralSettingsPage::GeneralSettingsPage(platform::state::ProviderContainer& container,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("GeneralSettingsPage"));
  const qel::S& s = qel::S::current();
  auto notifier = container.read(generalPreferencesProvider.notifier());
  const GeneralPreferences g = notifier->state();
  platform::Preferences prefs = container.read(*preferencesProvider(QString()));
  auto* frame = new SettingsFrame(s.timeline());
  // Appends to switches_ in call order, and the subscription below relies on that order. The
  // reference captures are fine because the lambda is used only inside this constructor.
  auto addSwitch = [&](SettingsSwitch::Options o) {
    auto* row = new SettingsSwitch(std::move(o));
    switches_ << row;
    frame->addSpacer();
    frame->add(row);
  };
  addSwitch({s.performanceMode(), s.reducesAnimationsAndEffects(), 0xe9e4, g.performanceMode,
             [notifier](bool v) { notifier->setPerformanceMode(v); }});
  addSwitch({s.auroraRenderingEngine(), s.auroraRenderingEngineDesc(), 0xe1b1,
             g.timeLinePerformanceMode,
             [notifier](bool v) { notifier->setTimeLinePerformanceMode(v); }});
  addSwitch({s.SelectCopyTweetText(), std::nullopt, 0xe14d, g.listCopyMode,
             [notifier](bool v) { notifier->setListCopyMode(v); }});
  // Makes a slider bound to one stored key: the value is read once here, and a change is written
  // back under the same key. The inner lambda is mutable so that setInt can be called on its own
  // copy of prefs.
  auto slider = [prefs](const char* key, int min, int max, int step,
                        std::function<QString(qint64)> label) {
    const QString k = QString::fromLatin1(key);
    return new StepSlider(
        {min, max, step, prefs::readInt(prefs, k, 0), std::move(label), [prefs, k](int v) mutable {
           platform::Logger::get(QStringLiteral("GeneralSettingsPage"))
               .fine(QStringLiteral("%1: %2").arg(k).arg(v));
           prefs.setInt(k, v);
         }});
  };
  // Read by the timelines when their list changes under a drag or fling.
  scrollSpeed_ = slider("scroll_speed", -20, 140, 10, scrollSpeedLabel);
  scrollSpeed_->setObjectName(QStringLiteral("scroll_speed"));
  frame->addSpacer();
  frame->add(new qel::ExpansionCard(QStringLiteral("List Scroll Speed"), {scrollSpeed_}, false));
  maxLines_ = slider("list_max_line", 0, 14, 1, maxLineLabel);
  maxLines_->setObjectName(QStringLiteral("list_max_line"));
  frame->addSpacer();
  frame->add(new qel::ExpansionCard(QStringLiteral("List Tweet Max Lines"), {maxLines_}, false));
  // Stored for the day something vibrates; nothing on a desktop does.
  addSwitch({QStringLiteral("Disabled Vibration"), std::nullopt, 0xe62d, g.disabledVibration,
             [notifier](bool v) { notifier->setDisabledVibration(v); }});
  // Covers the switches only; the sliders write past the notifier and are not refreshed from here.
  subscription_ = container.listen(generalPreferencesProvider, [this](const GeneralPreferences& p) {
    // Must list the values in the order of the addSwitch calls, vibration last at index 3. The
    // loop runs to switches_.size(), so a further switch needs its value here too, or the read
    // goes past the array.
    const bool values[] = {p.performanceMode, p.timeLinePerformanceMode, p.listCopyMode,
                           p.disabledVibration};
    for (int i = 0; i < switches_.size(); ++i) switches_[i]->setValue(values[i]);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

}  // namespace plovix
