#pragma once
// An open page shows the texts of a newly chosen language at once, as the
// settings pages do, instead of keeping the old ones until a restart.

#include <QString>

#include <functional>

class QWidget;

namespace qel {
class S;
}

namespace plovix {

// Calls `retext` after each change of the catalogue's language that reaches
// `owner` (the root's new locale is handed down to it), once the new
// messages are loaded. Ends with `owner`.
void followLanguage(QWidget* owner, std::function<void()> retext);

// The title of `page`'s app bar (a themed text or a label) becomes the
// catalogue's `message` in each newly chosen language.
void followTitle(QWidget* page, QString (qel::S::*message)() const);

}  // namespace plovix
