#pragma once
// The fake-service fixture with helpers for the local lists: rows of the
// block-list collections, a timeline page by several authors, and waiting
// for a coroutine the test started.

#include "platform/async/run_task.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/db/local_user_lists.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "timeline/pages/service_fixture.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace plovix_test {

// Tweets "1".."n", tweet i written by author "a<i>" with the text "text i".
inline TimelinePage pageByAuthors(int n, QString bottom = QStringLiteral("bottom")) {
  TimelinePage p;
  for (int i = 1; i <= n; ++i) {
    const QString id = QString::number(i);
    p.items.append(item(tweetJson(id, "text " + id, userJson("a" + id, "user" + id))));
  }
  p.topCursor = QStringLiteral("top");
  p.bottomCursor = std::move(bottom);
  return p;
}

// 0: the light "Fresh Sky", 1: the dark "Dark Ocean".
inline void setTheme(QWidget& root, int theme) {
  qel::setTheme(
      &root,
      qel::VelkoTheme(plovix::predefinedThemeData()[size_t(theme)], 0, true, {}, {}).themeData);
}

struct HidingFixture : ServiceFixture {
  plovix::LocalDatabase& db() { return *database; }

  std::vector<QString> membersOf(const QString& listId) {
    std::vector<QString> out;
    for (const auto& u : db().blackUsers().filter().equalTo(4, listId).findAll())
      out.push_back(u.userId.value_or(QString()));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::optional<plovix::BlackUserList> listRow(const QString& listId) {
    auto q = db().blackUserLists().filter();
    return plovix::BlackUserListQueryFilter::listIdEqualTo(q, listId).findFirst();
  }
  void putList(const QString& listId, plovix::BlackUserListStatueEnum status,
               const std::vector<QString>& members) {
    db().writeTxn([&] {
      db().blackUserLists().put(
          {QString("list ") + listId, {}, {}, listId, status, int64_t(members.size()), {}});
      for (const auto& m : members)
        db().blackUsers().put({QString("name ") + m, m, QString("sn") + m, listId});
    });
  }
  std::vector<QString> snackTexts() const {
    std::vector<QString> out;
    for (const auto& s : navigator->snackBars) out.push_back(s.text);
    return out;
  }
  // Runs a task started by the test until it ends.
  template <class T>
  static T finish(QCoro::Task<T> task) {
    return platform::runTask(std::move(task));
  }
  static void finish(QCoro::Task<void> task) { platform::runTask(std::move(task)); }
};

}  // namespace plovix_test
