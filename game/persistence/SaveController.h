#pragma once
// The save file of each level: the data folder path, then the build index,
// then ".lol" (no separator), holding one SaveInfo as an MS-NRBF stream.
// Saving replaces the file atomically, so a failed write leaves the old
// one whole.

#include "game/persistence/SaveInfo.h"

#include <optional>
#include <string>

namespace tumble {

class DebugLog;

class SaveController {
public:
    static std::string PathOf(const std::string& dataDir, int buildIndex);
    // False (and a log line saying why) when the file could not be written.
    static bool SaveGame(const std::string& dataDir, int buildIndex, const SaveInfo& info, DebugLog& log);
    // "NO SAVE FILE EXISTS" when there is none; none too for a file that is
    // not a SaveInfo stream (the reason goes to the log).
    static std::optional<SaveInfo> LoadGame(const std::string& dataDir, int buildIndex, DebugLog& log);
    // Also deletes the sidecar beside the file (SaveSidecar).
    static void Delete(const std::string& dataDir, int buildIndex);

    // The record <-> stream, for tests and tools.
    static std::string Encode(const SaveInfo& info);
    static std::optional<SaveInfo> Decode(const std::string& bytes, std::string* why = nullptr);
};

}  // namespace tumble
