#pragma once
// Process set-up of the runner: the console and the arguments handed to the
// app module.

#include <string>
#include <vector>

// Opens a console of our own and points the standard streams at it.
void AttachOrCreateConsole();

// The arguments after the program's name, as UTF-8; one that cannot be
// converted is "" in its place.
std::vector<std::string> CollectEntrypointArguments();
// The same for a given command line.
std::vector<std::string> EntrypointArgumentsOf(const wchar_t* commandLine);

// "" for a missing input or one that is not valid UTF-16 (an unpaired surrogate).
std::string WideToUtf8(const wchar_t* text);
