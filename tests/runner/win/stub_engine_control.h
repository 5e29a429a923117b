#pragma once
// What the stub engine offers its test plugins and test module besides the
// engine interface: a line in its record.

#include "platform/engine/plovix_engine.h"

#ifdef PLOVIX_ENGINE_IMPLEMENTATION
#define PLOVIX_STUB_EXPORT __declspec(dllexport)
#else
#define PLOVIX_STUB_EXPORT __declspec(dllimport)
#endif

extern "C" {
// Appends `line` to the file named by PLOVIX_STUB_ENGINE_LOG.
PLOVIX_STUB_EXPORT void plovix_stub_record(const char* line);
// The plugin name the registrar was asked for.
PLOVIX_STUB_EXPORT const char* plovix_stub_registrar_name(PlovixRegistrarRef registrar);
}

// The private message the stub's window hook answers, and its answer.
inline constexpr UINT kStubAnsweredMessage = WM_APP + 0x42;
inline constexpr LRESULT kStubAnswer = 0x5A5A;
