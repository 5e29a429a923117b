#pragma once
// The font picker's list: every family of the font catalogue that the
// built-in list does not hold, narrowed by a search text.

#include "platform/state/state_notifier.h"

#include <QStringList>

namespace qel {
class FontCatalogue;
}

namespace plovix {

// The families that ship with the app: twice the default font.
const QStringList& builtInFonts();

class FontSelectionNotifier : public platform::state::StateNotifier<QStringList> {
 public:
  explicit FontSelectionNotifier(const qel::FontCatalogue& catalogue);
  // Empty: the whole list; else the families containing the text, case
  // ignored, order kept.
  void updateFilter(const QString& text);
  const QStringList& all() const { return all_; }

 private:
  QStringList all_;
};

}  // namespace plovix
