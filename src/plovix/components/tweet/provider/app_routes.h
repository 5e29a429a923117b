#pragma once
// What tweet views need of the app shell and the timelines: the router (its
// location and named pushes), the system share and the home timeline's
// removal of a deleted tweet. The composition root overrides these; without
// it they are empty and the views do nothing with them.

#include "platform/state/providers.h"

#include <QMap>
#include <QString>

#include <any>
#include <functional>
#include <memory>

class QWidget;

namespace plovix {

class LegacyTweetData;

class AppRouter {
 public:
  virtual ~AppRouter() = default;
  // Path and query of the current route.
  virtual QString location() const = 0;
  virtual void pushNamed(const QString& name, const QMap<QString, QString>& pathParameters,
                         const QMap<QString, QString>& queryParameters, std::any extra) = 0;
};

extern const platform::state::Provider<std::shared_ptr<AppRouter>> routerProvider;
// Hands a text to the system's share function.
extern const platform::state::Provider<std::function<void(const QString&)>> shareTextProvider;
// HomeTimelineNotifier.removeTweet of the home timeline.
extern const platform::state::Provider<std::function<void(const LegacyTweetData&)>>
    homeTimelineRemoveTweetProvider;
// HomeTimelineNotifier.addTweet of the home timeline: a posted tweet goes on top.
extern const platform::state::Provider<std::function<void(const LegacyTweetData&)>>
    homeTimelineAddTweetProvider;

// The save-file dialog: the chosen path, or empty when cancelled.
using SaveFilePath =
    std::function<QString(QWidget* parent, const QString& title, const QString& proposedName)>;
extern const platform::state::Provider<SaveFilePath> saveFilePathProvider;

}  // namespace plovix
