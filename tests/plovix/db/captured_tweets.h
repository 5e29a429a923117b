#pragma once
// The tweet results of a captured answer, wherever its timeline puts them.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <vector>

namespace plovix_test {

// Every tweet result under `v` (not those nested in one: a quoted or
// retweeted tweet stays inside its own).
inline void tweetResultsIn(const QJsonValue& v, std::vector<QJsonObject>& out) {
  if (v.isArray()) {
    for (const QJsonValue& item : v.toArray()) tweetResultsIn(item, out);
    return;
  }
  if (!v.isObject()) return;
  const QJsonObject o = v.toObject();
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key() == QLatin1String("tweet_results") && it->isObject()) {
      if (it->toObject().contains(QLatin1String("result"))) out.push_back(it->toObject());
    } else {
      tweetResultsIn(*it, out);
    }
  }
}

}  // namespace plovix_test
