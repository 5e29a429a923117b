#pragma once
// The module's entry body: the application, the composition root's start-up
// and the event loop.

#include <QStringList>

namespace plovix {

int runModule(const QStringList& arguments);

}  // namespace plovix
