#pragma once
// The editor of the mute keywords: what its chips show is read back from
// the store after every change, so they always show what the timelines use.

#include "platform/logging/logger.h"
#include "platform/state/providers.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/list/model/mute_list.h"

#include <QCoroTask>

namespace plovix {

class MuteKeywordsNotifier : public platform::state::StateNotifier<QStringList>,
                             public platform::LoggerMixin {
 public:
  explicit MuteKeywordsNotifier(platform::state::Ref ref);

  // An empty text adds nothing and answers false; otherwise the text is
  // stored (a comma in it makes two keywords) and the answer is true.
  QCoro::Task<bool> add(QString text);
  void remove(const QString& keyword);
  QCoro::Task<void> removeAll();
  QCoro::Task<void> addAll(MuteList list);

 private:
  void save(const QStringList& keywords);
  platform::Preferences prefs() const;
  platform::state::Ref ref_;
};

extern const platform::state::StateNotifierProvider<MuteKeywordsNotifier> muteKeywordsProvider;

}  // namespace plovix
