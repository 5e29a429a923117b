/*
 * Edits a copy of a string list, so the caller's list stays unchanged; an index out of range or an
 * absent or empty value gives the list back as it was.
 */
#include "plovix/core/services/list_utils.h"

namespace plovix {

QStringList copySafeRemoveAt(const QStringList& list, qsizetype index) {
  if (index < 0 || index >= list.size()) return list;
  QStringList copy = list;
  copy.removeAt(index);
  return copy;
}

QStringList copySafeAdd(const QStringList& list, const std::optional<QString>& value) {
  if (!value || value->isEmpty()) return list;
  QStringList copy = list;
  copy.append(*value);
  return copy;
}

}  // namespace plovix
