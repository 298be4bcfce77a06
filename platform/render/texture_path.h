#pragma once
// Where a packaged texture lives. Names are resource paths without an
// extension ("Textures/5", "star"); a name that is already an existing file
// is used as it is. Looked for, in this order:
//   1. <dataDir>/Resources/<name>.png   (previews written by the game itself)
//   2. <contentDir>/<name>.png
//   3. <contentDir>/textures/<name>.png, and with the first folder of the
//      name in lower case ("Textures/5" -> <contentDir>/textures/5.png)
// Returns the first that exists, or "" when none does. Names that climb out
// of those folders ("..") are refused.

#include <string>
#include <vector>

namespace tumble {

std::string ResolveTexturePath(const std::string& contentDir, const std::string& dataDir, const std::string& name);

// The places looked at, in that order (without the name used as it is);
// empty for a refused name.
std::vector<std::string> TextureCandidates(const std::string& contentDir, const std::string& dataDir,
                                           const std::string& name);

}  // namespace tumble
