#pragma once
// Start-up shared by the desktop, headless and web entry points: finds the
// content and data folders, opens the settings store and the extras' store
// beside it (settings.json, extras.json), registers the game's
// types, reads the build list and templates. Problems come back as one line.

#include "app/options.h"

#include <string>

namespace tumble {

class Engine;

// `argv0` helps find the shipped data/ next to the binary.
bool Boot(Engine& engine, const Options& options, const std::string& argv0, std::string& error);

// Where the content is: --content, else data/ next to the binary or above
// it, else the source tree the binary was built from.
std::string FindContentDir(const std::string& given, const std::string& argv0);
// --data-dir, else $XDG_DATA_HOME/tumble, else ~/.local/share/tumble.
std::string FindDataDir(const std::string& given);

}  // namespace tumble
