/*
 * Keeps headers as a plain list searched from the front, so a lookup is a pass over the entries
 * and value() gives the first match; add() is what lets a name repeat.
 */
#include "platform/http/headers.h"

namespace platform::http {

void Headers::set(const QByteArray& name, const QByteArray& value) {
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    if (sameName(entries_[i].first, name)) {
      entries_[i] = {name, value};
      // Backwards, so a removal does not shift entries still to be checked; entry i itself stays.
      for (qsizetype j = entries_.size() - 1; j > i; --j) {
        if (sameName(entries_[j].first, name)) entries_.removeAt(j);
      }
      return;
    }
  }
  entries_.append({name, value});
}

void Headers::add(const QByteArray& name, const QByteArray& value) {
  entries_.append({name, value});
}

void Headers::remove(const QByteArray& name) {
  entries_.removeIf([&](const Entry& e) { return sameName(e.first, name); });
}

void Headers::merge(const Headers& other) {
  // When other repeats a name, each set() replaces the one before, so only its last value
  // survives.
  for (const auto& e : other.entries_) set(e.first, e.second);
}

bool Headers::contains(const QByteArray& name) const { return value(name).has_value(); }

std::optional<QByteArray> Headers::value(const QByteArray& name) const {
  for (const auto& e : entries_) {
    if (sameName(e.first, name)) return e.second;
  }
  return std::nullopt;
}

QList<QByteArray> Headers::values(const QByteArray& name) const {
  QList<QByteArray> out;
  for (const auto& e : entries_) {
    if (sameName(e.first, name)) out.append(e.second);
  }
  return out;
}

bool isSafeHeaderValue(const QByteArray& value) {
  for (const char c : value) {
    // Unsigned, so bytes from 0x80 up are not taken for negative numbers below 0x20 and pass.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\t') || u == 0x7f) return false;
  }
  return true;
}

}  // namespace platform::http
