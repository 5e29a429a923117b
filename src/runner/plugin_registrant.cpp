/*
 * Connects the engine to its plugins through one constant table: each row pairs a name with a
 * register function, and a single loop asks the engine for the registrar of that name and hands it
 * to the function. Thirteen of the functions are imported from libraries beside the executable,
 * while the crash-report one comes from its own header. A new plugin needs a declaration and a row
 * in the table; with the declaration alone this loop does not reach it.
 */
#include "plugin_registrant.h"

#include "crash_report_core_plugin.h"

// Exported by the plugin libraries beside the executable (plugins.cmake).
extern "C" {
// With C linkage the parameter types are not part of the exported name, so a declaration that
// disagrees with the library's own signature would still link.
__declspec(dllimport) void ConnectivityPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void VideoPlayerPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void WebviewWindowPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void DynamicColorPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void EngineContextPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void ObjectDatabasePluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void PermissionsPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void ScreenInfoPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void SharePluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void NativeClipboardPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void UrlLauncherPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void RuntimeCheckPluginRegisterWithRegistrar(PlovixRegistrarRef);
__declspec(dllimport) void WindowControlPluginRegisterWithRegistrar(PlovixRegistrarRef);
}

namespace {
struct PluginRegistration {
  const char* name;
  PlovixPluginRegister registerWith;
};

constexpr PluginRegistration kPlugins[] = {
    {"ConnectivityPlugin", ConnectivityPluginRegisterWithRegistrar},
    {"VideoPlayerPlugin", VideoPlayerPluginRegisterWithRegistrar},
    {"WebviewWindowPlugin", WebviewWindowPluginRegisterWithRegistrar},
    {"DynamicColorPlugin", DynamicColorPluginRegisterWithRegistrar},
    {"CrashReportCorePlugin", CrashReportCorePluginRegisterWithRegistrar},
    {"EngineContextPlugin", EngineContextPluginRegisterWithRegistrar},
    {"ObjectDatabasePlugin", ObjectDatabasePluginRegisterWithRegistrar},
    {"PermissionsPlugin", PermissionsPluginRegisterWithRegistrar},
    {"ScreenInfoPlugin", ScreenInfoPluginRegisterWithRegistrar},
    {"SharePlugin", SharePluginRegisterWithRegistrar},
    {"NativeClipboardPlugin", NativeClipboardPluginRegisterWithRegistrar},
    {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    {"RuntimeCheckPlugin", RuntimeCheckPluginRegisterWithRegistrar},
    {"WindowControlPlugin", WindowControlPluginRegisterWithRegistrar},
};
}  // namespace

// Needs a live engine: EngineWindow::AfterCreate returns early when it has none, and it calls this
// before the view is attached and the first frame requested.
void RegisterAllPlugins(PlovixEngineRef engine) {
  for (const PluginRegistration& plugin : kPlugins) {
    plugin.registerWith(plovix_engine_get_plugin_registrar(engine, plugin.name));
  }
}
