#pragma once
// The crash-reporting kit's core plugin, compiled into the runner.

#include "platform/engine/plovix_engine.h"

void CrashReportCorePluginRegisterWithRegistrar(PlovixRegistrarRef registrar);
