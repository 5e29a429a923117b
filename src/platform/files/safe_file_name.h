#pragma once
// Remote names become local file names only through these two functions:
// every write site (downloads, saved copies, shares) joins its folder and a
// remote name with pathInside().

#include <QString>

#include <optional>

namespace platform {

// A remote name made safe as a file's base name on every platform: no
// folders, no control or reserved characters, no leading dots (no hidden
// file, no "." or ".."), no trailing dots or spaces, no device name (CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, in any case, with or without an
// extension; those get a leading "_"); at most 200 UTF-16 units and 255
// UTF-8 bytes; "media" when nothing is left. Sanitising it again changes nothing.
QString sanitisedBaseName(const QString& name);

// The file for a remote name inside `folder`: the folder joined with the
// sanitised name. Nothing when the final path (symbolic links resolved)
// would not lie directly inside the folder, or no folder is given.
std::optional<QString> pathInside(const QString& folder, const QString& remoteName);

}  // namespace platform
