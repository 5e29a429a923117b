#pragma once
// Reading a few values out of a preference file that no longer parses, and
// taking credentials out of what is kept of it. A member is found by its
// text: the key as a JSON string (in any escapes), a colon, and a value. A
// value that is a whole JSON string followed by what may follow a member is
// read and blanked to ""; any other value of a secret key is blanked to the
// end of the bytes, so nothing of it stays wherever the damage put its end.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace platform {

struct DamagedFileSalvage {
  // The bytes with the value of every secret key blanked.
  QByteArray kept;
  // The text values read (secret keys and the others asked for).
  std::map<QString, QString> values;
  // Secret keys that were there but whose value could not be read.
  QStringList unreadable;
  // Whether any secret key was there.
  bool heldSecrets = false;
};

DamagedFileSalvage salvageDamagedFile(const QByteArray& bytes, const QStringList& secretKeys,
                                      const QStringList& textKeys = {});

}  // namespace platform
