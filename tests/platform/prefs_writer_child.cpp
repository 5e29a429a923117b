// Writes the preference file given as its argument over and over, printing a
// line after each finished write, until it is killed.
#include "platform/prefs/preference_store.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  platform::PreferenceStore store(QString::fromLocal8Bit(argv[1]));
  // What the user would be told, for trials by hand.
  store.setNoticeHandler([](const platform::PreferenceStore::Notice& notice) {
    std::fprintf(stderr, "notice: kind %d, reason %d, kept as \"%s\"\n",
                 static_cast<int>(notice.kind), static_cast<int>(notice.reason),
                 qPrintable(notice.keptAs));
  });
  for (qint64 round = 0;; ++round) {
    // Large enough that a kill often lands inside a write.
    QStringList items;
    for (int i = 0; i < 2000; ++i)
      items.append(QStringLiteral("item %1 of round %2").arg(i).arg(round));
    if (!store.update({{QStringLiteral("round"), round},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("counter"), round}}))
      return 1;
    std::printf("%lld\n", static_cast<long long>(round));
    std::fflush(stdout);
  }
}
