#pragma once
// The plugins the app module talks to, registered with the engine before the
// window shows.

#include "platform/engine/plovix_engine.h"

// Hands each plugin, in order, the engine's registrar under its name.
void RegisterAllPlugins(PlovixEngineRef engine);
