#pragma once
// The app's own tweet. The type is generated from
// src/plovix/schema/values.json; its conversion and derived values are
// written in tweet_data.cpp.

#include "plovix/api/twitter/data/tweet_data_values.h"

#include <QString>

namespace plovix {

// The service's web host written into tweet links; a setting ("x.com" until
// the app sets it). Safe to call from any thread.
QString serviceWebHost();
void setServiceWebHost(const QString& host);

// One text for all equal ones among the few that tweets repeat (a language,
// a client's name), as the conversion keeps them; safe from any thread.
QString commonTweetText(QString value);

}  // namespace plovix
