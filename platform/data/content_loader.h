#pragma once
// Reads the shipped content: the build list, templates and scene files.
//
// An object in a file:
//   {"name", "tag", "layer", "active", "position", "rotation" (Euler
//    degrees), "scale", "components": [{"type": "ClassName", field: value}],
//    "children": [objects]}
// or a template instance: {"template": "name", ...the keys above override
// the copy's root..., "overrides": {"Child/Path:ClassName": {field: value}}}
// where the path is relative to the instance root ("ClassName" alone is the
// root). Scene files hold {"objects": [...]} and may carry other top-level
// keys (a level's "solution").
//
// Every failure throws DataError naming the file, the place and the fault;
// nothing half-built escapes: a scene is returned only when complete.

#include "platform/data/field_parse.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tumble {

class Engine;
class Scene;

struct ContentLoader {
    // data/build.json: {"scenes": ["menu.json", ...]}, names relative to data/scenes/.
    static std::vector<std::string> LoadBuildList(const std::string& contentDir);
    // Loads every data/templates/*.json into engine.templates (named by file stem).
    static void LoadTemplates(Engine& engine, const std::string& contentDir);
    // Builds a dormant scene from a file; the engine wakes it.
    static std::unique_ptr<Scene> LoadScene(Engine& engine, const std::string& file, int buildIndex);
    // Builds a dormant scene from JSON already parsed (tests).
    static std::unique_ptr<Scene> BuildScene(Engine& engine, const Json& doc, const std::string& file, int buildIndex);
    // The engine's scene builder for a build list read from `contentDir`:
    // a bad file comes back as its one-line error.
    static std::function<std::unique_ptr<Scene>(Engine&, int, std::string&)> SceneBuilderFor(
        const std::string& contentDir, const std::vector<std::string>& scenes);
    // Parses a JSON file, throwing DataError with line and column on bad syntax.
    static Json ReadJson(const std::string& file);
    // A template from JSON already parsed (tests); added to engine.templates.
    static const Template& BuildTemplate(Engine& engine, const Json& doc, const std::string& name, const std::string& file);
};

}  // namespace tumble
