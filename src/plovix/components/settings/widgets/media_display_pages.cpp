/*
 * Builds the media page and the display page as rows in a SettingsFrame, with first values taken
 * from the notifier's state at construction. A change made in a row goes to a setter of the
 * notifier; the provider subscription then brings the new state back, and that updates the media
 * switches and the font subtitles. The text size slider keeps its own position instead, and a font
 * is picked on another route that answers through a callback. The rows must exist before the
 * subscription is made, because its callback uses them.
 */
#include "plovix/components/settings/widgets/media_display_pages.h"

#include "platform/state/container.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/media_preferences.h"
#include "qel/l10n/s.h"
#include "qel/router/router.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/spacers.h"

#include <QVBoxLayout>

namespace plovix {

MediaSettingsPage::MediaSettingsPage(platform::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MediaSettingsPage"));
  const qel::S& s = qel::S::current();
  auto notifier = container.read(mediaPreferencesProvider.notifier());
  const MediaPreferences m = notifier->state();
  auto* frame = new SettingsFrame(QStringLiteral("media"));
  // Puts a spacer and the row into the frame and records the row in `into`. The order of these
  // calls fixes the index of each switch, which the subscription below relies on.
  auto add = [&](SettingsSwitch::Options o, QList<SettingsSwitch*>& into) {
    auto* row = new SettingsSwitch(std::move(o));
    into << row;
    frame->addSpacer();
    frame->add(row);
  };
  // The information rows show their switch on and change nothing.
  auto info = [&](const QString& title, std::optional<QString> subtitle, char16_t glyph) {
    // With a null callback a tap changes nothing: SettingsSwitch skips an empty onChanged and
    // keeps its value. Collecting these rows in information_ keeps them from shifting the indexes
    // of switches_.
    add({title, subtitle, glyph, true, nullptr}, information_);
  };
  add({s.smallImage(), s.smallImageSubTitle(), 0xe3be, m.cropImage,
       [notifier](bool v) { notifier->setCropImage(v); }},
      switches_);
  info(s.imageDownLoad(), s.imageDownLoadToPhoto(), 0xe3f4);
  info(s.videoDownLoad(), s.videoDownloadToPhoto(s.downloadManager()), 0xe02c);
  info(s.DropImageToShareOtherApp(), std::nullopt, 0xe913);
  add({QStringLiteral("hide possibly sensitive media"), std::nullopt, 0xe8f5,
       m.hidePossiblySensitive, [notifier](bool v) { notifier->setHidePossiblySensitive(v); }},
      switches_);
  add({QStringLiteral("start video playback muted"), std::nullopt, 0xe04f,
       m.startVideoPlaybackMuted, [notifier](bool v) { notifier->setStartVideoPlaybackMuted(v); }},
      switches_);
  frame->addSpacer();
  // Index 0 is crop, 1 is sensitive and 2 is muted, in the order added above; a switch inserted
  // between them has to be matched here. setValue returns early on an equal value, so when only
  // muted changes, just that row gets a new tile.
  subscription_ = container.listen(mediaPreferencesProvider, [this](const MediaPreferences& p) {
    switches_[0]->setValue(p.cropImage);
    switches_[1]->setValue(p.hidePossiblySensitive);
    switches_[2]->setValue(p.startVideoPlaybackMuted);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

// --- display ----------------------------------------------------------------------------

namespace {

// An empty family means that no font was chosen, so the subtitle needs a word of its own.
QString fontName(const QString& family) {
  return family.isEmpty() ? QStringLiteral("default") : family;
}

// The result is typed as a plain QWidget but is always a QelListTile, which the static casts in
// DisplaySettingsPage depend on.
QWidget* fontTile(const QString& title, const QString& family, std::function<void()> onTap) {
  qel::QelListTile::Options o;
  o.leading = settingsIcon(0xe167);
  o.title = title;
  o.subtitle = fontName(family);
  o.onTap = std::move(onTap);
  auto* tile = new qel::QelListTile(o);
  tile->setObjectName(title);
  return tile;
}

}  // namespace

DisplaySettingsPage::DisplaySettingsPage(platform::state::ProviderContainer& container,
                                         QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DisplaySettingsPage"));
  const qel::S& s = qel::S::current();
  auto notifier = container.read(displayPreferencesProvider.notifier());
  const DisplayPreferences d = notifier->state();
  auto* frame = new SettingsFrame(QStringLiteral("display"));
  // The range -2 to 2 matches the five names in fontSizeLabel. A stored 5 would put the knob at 2
  // under an empty label, and a release there would hand on 2.
  fontSize_ = new StepSlider({-2, 2, 1, d.fontSizeDeltaId, fontSizeLabel,
                              [notifier](int v) { notifier->setFontSizeDeltaId(v); }});
  fontSize_->setObjectName(QStringLiteral("fontSizeDeltaId"));
  frame->addSpacer();
  frame->add(new qel::ExpansionCard(s.fontSize(), {fontSize_}, false));
  frame->addSpacer();
  displayFont_ =
      fontTile(QStringLiteral("display font"), d.displayFont, [this] { chooseFont(true); });
  bodyFont_ = fontTile(QStringLiteral("body font"), d.bodyFont, [this] { chooseFont(false); });
  frame->add(new qel::ExpansionCard(QStringLiteral("font"), {displayFont_, bodyFont_}, false));
  frame->addSpacer();
  subscription_ = container.listen(displayPreferencesProvider, [this](const DisplayPreferences& p) {
    static_cast<qel::QelListTile*>(displayFont_)->subtitleText()->setText(fontName(p.displayFont));
    static_cast<qel::QelListTile*>(bodyFont_)->subtitleText()->setText(fontName(p.bodyFont));
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
}

void DisplaySettingsPage::chooseFont(bool display) {
  auto* router = qel::router::Router::of(this);
  if (!router) return;
  auto notifier = container_.read(displayPreferencesProvider.notifier());
  // Read again at the tap, so the picker starts from the font in use now and not from the one at
  // construction.
  const DisplayPreferences d = notifier->state();
  FontSelectionArguments args;
  args.title = display ? QStringLiteral("display font") : QStringLiteral("body font");
  args.selectedFont = display ? d.displayFont : d.bodyFont;
  // Holds the notifier and the flag but not the page. The state is read on each call, so choosing
  // the family already in use writes nothing.
  args.onChanged = [notifier, display](const QString& family) {
    const DisplayPreferences now = notifier->state();
    if (display && family != now.displayFont) notifier->setDisplayFont(family);
    if (!display && family != now.bodyFont) notifier->setBodyFont(family);
  };
  router->pushNamed(QStringLiteral("font_selection"), {}, {}, args);
}

}  // namespace plovix
