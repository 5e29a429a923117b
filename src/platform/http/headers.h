#pragma once
// HTTP headers: names compared without regard to case, order kept, several
// values per name allowed (Set-Cookie).

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace platform::http {

class Headers {
 public:
  using Entry = QPair<QByteArray, QByteArray>;

  // Replaces every value of the name (kept at the first one's place).
  void set(const QByteArray& name, const QByteArray& value);
  void add(const QByteArray& name, const QByteArray& value);
  void remove(const QByteArray& name);
  // Sets every entry of `other`, replacing same-named ones here.
  void merge(const Headers& other);

  bool contains(const QByteArray& name) const;
  std::optional<QByteArray> value(const QByteArray& name) const;
  QList<QByteArray> values(const QByteArray& name) const;
  const QList<Entry>& entries() const { return entries_; }
  bool isEmpty() const { return entries_.isEmpty(); }

  static bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  }

 private:
  QList<Entry> entries_;
};

// Whether a header value holds no line break and no control character
// other than the tab.
bool isSafeHeaderValue(const QByteArray& value);

}  // namespace platform::http
