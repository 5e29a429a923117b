/*
 * Offers the catalogue's font families without the built-in ones and narrows them by a search
 * text. The full list stays in all_, while the state holds the current matches.
 */
#include "plovix/components/settings/provider/font_selection_provider.h"

#include "qel/theme/velko_theme.h"

namespace plovix {

const QStringList& builtInFonts() {
  static const QStringList fonts{QString(), QString()};
  return fonts;
}

namespace {
QStringList catalogueFamilies(const qel::FontCatalogue& catalogue) {
  QStringList out;
  for (const QString& family : catalogue.families())
    if (!builtInFonts().contains(family)) out << family;
  return out;
}
}  // namespace

FontSelectionNotifier::FontSelectionNotifier(const qel::FontCatalogue& catalogue)
    : StateNotifier(catalogueFamilies(catalogue)), all_(state()) {}

void FontSelectionNotifier::updateFilter(const QString& text) {
  if (text.isEmpty()) {
    setState(all_);
    return;
  }
  const QString needle = text.toLower();
  QStringList matches;
  // The search runs over all_ and not over the last matches, so shortening the text brings
  // families back.
  for (const QString& family : all_)
    if (family.toLower().contains(needle)) matches << family;
  setState(matches);
}

}  // namespace plovix
