/* The engine interface, in plain C: what a program needs to start the app
 * module. The desktop program loads the module itself through the common
 * part; the Windows runner goes through the engine library's embedder calls
 * in the Windows part. */
#ifndef PLOVIX_PLATFORM_ENGINE_PLOVIX_ENGINE_H
#define PLOVIX_PLATFORM_ENGINE_PLOVIX_ENGINE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The entry every app module exports with C linkage: the arguments after the
 * program name (UTF-8, argv[argc] is NULL); the result is the exit status. */
typedef int (*PlovixModuleEntry)(int argc, char** argv);
#define PLOVIX_MODULE_ENTRY_NAME "main_plovix"

/* The files beside the program: the "data" folder with the engine assets,
 * the ICU data and the app module. */
#define PLOVIX_DATA_FOLDER "data"
#define PLOVIX_ENGINE_ASSETS_FOLDER "engine_assets"
#define PLOVIX_ICU_DATA_FILE "icudtl.dat"
#define PLOVIX_MODULE_FILE "app.so"

#ifdef _WIN32
/* The engine's embedder library, linked at load time by the runner. */
#define PLOVIX_ENGINE_LIBRARY "plovix_engine.dll"

#ifdef PLOVIX_ENGINE_IMPLEMENTATION
#define PLOVIX_ENGINE_EXPORT __declspec(dllexport)
#else
#define PLOVIX_ENGINE_EXPORT __declspec(dllimport)
#endif

typedef struct PlovixEngine* PlovixEngineRef;
typedef struct PlovixViewController* PlovixViewControllerRef;
typedef struct PlovixView* PlovixViewRef;
typedef struct PlovixRegistrar* PlovixRegistrarRef;

/* What the engine starts with. Paths are absolute; the strings are only read
 * during plovix_engine_create. */
typedef struct {
  const wchar_t* assets_path;
  const wchar_t* icu_data_path;
  const wchar_t* module_path;
  /* NULL or "": the module's default entry, PLOVIX_MODULE_ENTRY_NAME. */
  const char* entrypoint;
  int entrypoint_argc;
  const char** entrypoint_argv;
} PlovixEngineProperties;

typedef void (*PlovixFrameCallback)(void* user_data);

/* NULL when the engine cannot start. */
PLOVIX_ENGINE_EXPORT PlovixEngineRef plovix_engine_create(const PlovixEngineProperties* properties);
/* Only for an engine that no view controller has taken over. */
PLOVIX_ENGINE_EXPORT bool plovix_engine_destroy(PlovixEngineRef engine);
/* Runs `callback` once, after the next frame has been drawn. */
PLOVIX_ENGINE_EXPORT void plovix_engine_set_next_frame_callback(PlovixEngineRef engine,
                                                                PlovixFrameCallback callback,
                                                                void* user_data);
PLOVIX_ENGINE_EXPORT void plovix_engine_reload_system_fonts(PlovixEngineRef engine);
/* The registrar a plugin registers itself with, by the plugin's name. */
PLOVIX_ENGINE_EXPORT PlovixRegistrarRef plovix_engine_get_plugin_registrar(PlovixEngineRef engine,
                                                                           const char* plugin_name);

/* Takes over the engine (also when it fails, then shutting it down) and runs
 * it in a view of the given physical size; NULL when the view cannot be
 * made. */
PLOVIX_ENGINE_EXPORT PlovixViewControllerRef plovix_view_controller_create(int width, int height,
                                                                           PlovixEngineRef engine);
/* Destroys the view and shuts the engine down. */
PLOVIX_ENGINE_EXPORT void plovix_view_controller_destroy(PlovixViewControllerRef controller);
PLOVIX_ENGINE_EXPORT PlovixEngineRef
plovix_view_controller_get_engine(PlovixViewControllerRef controller);
PLOVIX_ENGINE_EXPORT PlovixViewRef
plovix_view_controller_get_view(PlovixViewControllerRef controller);
PLOVIX_ENGINE_EXPORT void plovix_view_controller_force_redraw(PlovixViewControllerRef controller);
/* The engine sees a top-level window message first: true when it answered
 * it, with the answer in *result. */
PLOVIX_ENGINE_EXPORT bool plovix_view_controller_handle_top_level_message(
    PlovixViewControllerRef controller, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    LRESULT* result);

PLOVIX_ENGINE_EXPORT HWND plovix_view_get_window(PlovixViewRef view);

PLOVIX_ENGINE_EXPORT UINT plovix_get_dpi_for_monitor(HMONITOR monitor);
/* After the program has reopened its standard streams on a new console. */
PLOVIX_ENGINE_EXPORT void plovix_engine_resync_output_streams(void);

/* What a plugin's registration function looks like. */
typedef void (*PlovixPluginRegister)(PlovixRegistrarRef registrar);

#endif /* _WIN32 */

#ifdef __cplusplus
}
#endif

#endif /* PLOVIX_PLATFORM_ENGINE_PLOVIX_ENGINE_H */
