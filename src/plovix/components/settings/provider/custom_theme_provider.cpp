/*
 * Holds the edits to one theme as a chain of whole records. customThemeStart picks the record to
 * begin with, and the notifier keeps that one aside as initial_ while its state moves on. Each
 * edit goes through apply, which unpacks the current record, changes one part and publishes a new
 * record. The background list is kept between one and five colours by the checks in the add and
 * remove operations.
 */
#include "plovix/components/settings/provider/custom_theme_provider.h"

#include <QRegularExpression>

namespace plovix {

CustomThemeStart customThemeStart(std::optional<qint64> themeId, const QStringList& stored,
                                  const qel::VelkoThemeData& current) {
  const qel::VelkoThemeData fresh(QStringLiteral("new theme"), current.backgroundColors(),
                                  current.primaryColor(), current.secondaryColor(),
                                  current.cardColor(), current.statusBarColor(),
                                  current.navBarColor());
  if (!themeId) return {fresh, std::nullopt};
  // Ids of stored themes begin at 10, so 12 means stored[2]; with two stored themes that is out of
  // range and a new theme starts instead.
  const qint64 index = *themeId - 10;
  if (index < 0 || index >= stored.size()) return {fresh, std::nullopt};
  auto data = qel::VelkoThemeData::readStored(stored[index].toUtf8().toStdString());
  if (!data) return {fresh, std::nullopt};
  // The id is returned only with a decoded record, so an empty id tells the caller that the theme
  // is new.
  return {*data, themeId};
}

struct CustomThemeNotifier::Fields {
  QString name;
  std::vector<std::int64_t> backgrounds;
  std::int64_t primary, secondary, card, statusBar, navBar;
};

// The base is constructed before initial_, so the state has its value before the parameter is
// moved from.
CustomThemeNotifier::CustomThemeNotifier(qel::VelkoThemeData initial)
    : StateNotifier(initial), initial_(std::move(initial)) {}

void CustomThemeNotifier::apply(const std::function<void(Fields&)>& change) {
  const auto& d = state();
  Fields f{d.name(),      d.backgroundColors(), d.primaryColor(), d.secondaryColor(),
           d.cardColor(), d.statusBarColor(),   d.navBarColor()};
  change(f);
  setState(qel::VelkoThemeData(f.name, f.backgrounds, f.primary, f.secondary, f.card, f.statusBar,
                               f.navBar));
}

void CustomThemeNotifier::rename(const QString& name) {
  apply([&](Fields& f) { f.name = name; });
}
void CustomThemeNotifier::changePrimaryColor(qel::Argb c) {
  apply([&](Fields& f) { f.primary = c; });
}
void CustomThemeNotifier::changeSecondaryColor(qel::Argb c) {
  apply([&](Fields& f) { f.secondary = c; });
}
void CustomThemeNotifier::changeCardColor(qel::Argb c) {
  apply([&](Fields& f) { f.card = c; });
}
void CustomThemeNotifier::changeStatusBarColor(qel::Argb c) {
  apply([&](Fields& f) { f.statusBar = c; });
}
void CustomThemeNotifier::changeNavBarColor(qel::Argb c) {
  apply([&](Fields& f) { f.navBar = c; });
}

void CustomThemeNotifier::changeBackgroundColor(int index, qel::Argb c) {
  if (index < 0 || index >= static_cast<int>(state().backgroundColors().size())) return;
  apply([&](Fields& f) { f.backgrounds[static_cast<std::size_t>(index)] = c; });
}

void CustomThemeNotifier::addBackgroundColor() {
  if (!canAddBackgroundColor()) return;
  // The new colour repeats the last one; the list has at least one entry as long as the starting
  // record had one.
  apply([](Fields& f) { f.backgrounds.push_back(f.backgrounds.back()); });
}

void CustomThemeNotifier::removeBackgroundColor(int index) {
  if (!canRemoveBackgroundColor()) return;
  if (index < 0 || index >= static_cast<int>(state().backgroundColors().size())) return;
  apply([&](Fields& f) { f.backgrounds.erase(f.backgrounds.begin() + index); });
}

void CustomThemeNotifier::reorderBackgroundColor(int oldIndex, int newIndex) {
  const int n = static_cast<int>(state().backgroundColors().size());
  if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex >= n) return;
  apply([&](Fields& f) {
    const auto moved = f.backgrounds[static_cast<std::size_t>(oldIndex)];
    f.backgrounds.erase(f.backgrounds.begin() + oldIndex);
    // newIndex is the position after the removal: moving 0 to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    f.backgrounds.insert(f.backgrounds.begin() + newIndex, moved);
  });
}

bool CustomThemeNotifier::validName() const {
  // An empty name fails because the pattern needs at least one character; "Blue 2" passes and
  // "Blue!" does not.
  static const QRegularExpression rule(QStringLiteral("^[a-zA-Z0-9_ \\-]+$"));
  return rule.match(state().name()).hasMatch();
}

}  // namespace plovix
