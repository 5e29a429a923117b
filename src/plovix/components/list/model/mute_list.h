#pragma once
// The mute keywords: how they are kept in the one global preference, and
// the predefined keyword lists that can be added at once.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class Preferences;
}

namespace plovix {

struct MuteList {
  QString id;
  QString name;
  QString description;
  QString content;  // the keywords joined by ","
  QDateTime listUpdateTime;
  bool operator==(const MuteList&) const = default;
  QStringList keywords() const { return content.split(u','); }
};

// The three predefined lists; their update time is the first use in a run.
const QList<MuteList>& MuteListItems();

// "mute_keywords": the keywords joined by ",".
QString muteKeywordsKey();
// The stored keywords, as entered, without empty ones.
QStringList readMuteKeywords(const platform::Preferences& prefs);
// Stores the keywords without duplicates (first kept, order kept) and
// without empty ones; false when the store could not persist them.
bool saveMuteKeywords(platform::Preferences& prefs, const QStringList& keywords);

}  // namespace plovix
