#pragma once
// Small file helpers with plain error reporting. Paths are used as given;
// nothing here runs a shell or expands anything.

#include <string>

namespace tumble {

bool FileExists(const std::string& path);
bool ReadFile(const std::string& path, std::string& out);
// Writes a new temporary file beside `path` (a unique "<path>.tmp-..." name,
// created exclusively, never through a link), syncs it to disk, renames it
// over `path` and syncs the folder, so a crash leaves either the old or the
// new file, never half of one, and nothing placed in the folder beforehand
// can redirect the write. On failure the temporary is removed.
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string& error);
bool RenameFile(const std::string& from, const std::string& to);
bool DeleteFile(const std::string& path);
// Creates the folder and its parents; true if it exists afterwards.
bool MakeDirs(const std::string& path);

}  // namespace tumble
