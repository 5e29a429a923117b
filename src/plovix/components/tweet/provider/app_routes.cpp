#include "plovix/components/tweet/provider/app_routes.h"

#include <QFileDialog>

namespace plovix {

using platform::state::Ref;

const platform::state::Provider<std::shared_ptr<AppRouter>> routerProvider([](const Ref&) {
  return std::shared_ptr<AppRouter>();
});

const platform::state::Provider<std::function<void(const QString&)>> shareTextProvider(
    [](const Ref&) { return std::function<void(const QString&)>(); });

const platform::state::Provider<std::function<void(const LegacyTweetData&)>>
    homeTimelineRemoveTweetProvider([](const Ref&) {
      return std::function<void(const LegacyTweetData&)>();
    });

const platform::state::Provider<std::function<void(const LegacyTweetData&)>>
    homeTimelineAddTweetProvider([](const Ref&) {
      return std::function<void(const LegacyTweetData&)>();
    });

const platform::state::Provider<SaveFilePath> saveFilePathProvider([](const Ref&) {
  return SaveFilePath([](QWidget* parent, const QString& title, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, title, proposed);
  });
});

}  // namespace plovix
