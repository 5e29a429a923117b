#include "crash_report_core_plugin.h"

// The kit has no reporting back end in this build and the app module never
// initialises it, so the core has nothing to answer: it only holds its place
// among the plugins.
void CrashReportCorePluginRegisterWithRegistrar(PlovixRegistrarRef) {}
