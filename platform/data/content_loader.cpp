/*
 * Builds scenes and templates from JSON files. A document goes through Builder, which makes
 * objects recursively and loads their fields through the component registry, while a LoadContext
 * carries the file, the current place for error messages and the lookups for templates and
 * objects. Looking up a template that is not loaded yet can load its file in the middle of a
 * build. References are queued in the context and run once the hierarchy is complete. Errors
 * surface as DataError, which SceneBuilderFor turns into a message and a null scene.
 */
#include "platform/data/content_loader.h"

#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "platform/storage/file_util.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace tumble {

namespace {

// Names that become file names must stay inside their folder.
bool SafeName(const std::string& n) {
    // The allowed set has no slash, backslash or colon, so a name cannot add a folder or a drive
    // to the path it is joined to.
    if (n.empty() || n.size() > 100) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ' ';
    }) && n.find("..") == std::string::npos;
}

// Walks child names from root, whose own name is not part of the path. Empty and "." parts are
// skipped, so "a//b" equals "a/b". The first child with a matching name is taken without going
// back: with two children "Arm" where just the second has a "Hand", "Arm/Hand" gives null.
GameObject* FindBelow(GameObject& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    GameObject* cur = &root;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty() && part != ".") {
            GameObject* next = nullptr;
            for (GameObject* c : cur->transform().children())
                if (c->name == part) {
                    next = c;
                    break;
                }
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

// Far deeper than any scene or template nests its objects; a deeper file is
// refused before the building (recursive, like the hierarchy it makes) runs
// out of stack.
constexpr int kMaxNesting = 32;

// The make and copy functions decide who owns new objects, so the same building code serves both
// scenes and templates. The engine and context are held by reference and must outlive the builder.
class Builder {
public:
    Builder(Engine& engine, LoadContext& ctx, std::function<GameObject&(std::string, GameObject*)> make,
            std::function<GameObject&(const Template&, GameObject*)> copy)
        : engine_(engine), ctx_(ctx), make_(std::move(make)), copy_(std::move(copy)) {}

    // The steps have a fixed order whatever the order of keys in the file: make or copy the
    // object, set its own properties, add components, add children, then apply overrides. Fail
    // must not return, since the code after a failed check goes on to use the value checked.
    GameObject& Object(const Json& j, GameObject* parent, int depth = 0) {
        if (!j.is_object()) ctx_.Fail("expected an object");
        // The outermost object has depth 0, so depths 0 to 31 are built and an object at depth 32
        // is refused.
        if (depth >= kMaxNesting) ctx_.Fail("objects nested more than " + std::to_string(kMaxNesting) + " deep");
        std::string base = ctx_.place;
        GameObject* o = nullptr;
        if (j.contains("template")) {
            ctx_.place = base + "/template";
            const Template* t = nullptr;
            ParseValue(j["template"], t, ctx_);
            // The copy comes first so that the keys below change just what they name; the rest
            // keeps the template's values.
            o = &copy_(*t, parent);
        } else {
            o = &make_("GameObject", parent);
        }
        for (auto& [key, value] : j.items()) {
            ctx_.place = base + "/" + key;
            if (key == "template" || key == "children" || key == "components" || key == "overrides") continue;
            if (key == "name")
                ParseValue(value, o->name, ctx_);
            else if (key == "tag")
                ParseValue(value, o->tag, ctx_);
            else if (key == "layer")
                ParseValue(value, o->layer, ctx_);
            else if (key == "active") {
                bool a = true;
                ParseValue(value, a, ctx_);
                o->SetActive(a);
            } else if (key == "position") {
                Vec3 p{0, 0, 0};
                ParseValue(value, p, ctx_);
                o->transform().SetLocalPosition(p);
            }
            else if (key == "rotation") {
                Vec3 e{0, 0, 0};
                ParseValue(value, e, ctx_);
                o->transform().SetLocalRotation(FromEuler(e));
            } else if (key == "scale") {
                Vec3 s{1, 1, 1};
                ParseValue(value, s, ctx_);
                o->transform().SetLocalScale(s);
            }
            else
                ctx_.Fail("unknown key \"" + key + "\"");
        }
        if (j.contains("components")) {
            ctx_.place = base + "/components";
            const Json& list = j["components"];
            if (!list.is_array()) ctx_.Fail("expected an array of components");
            for (size_t i = 0; i < list.size(); ++i) {
                ctx_.place = base + "/components/" + std::to_string(i);
                AddComponent(*o, list[i]);
            }
        }
        if (j.contains("children")) {
            ctx_.place = base + "/children";
            const Json& list = j["children"];
            if (!list.is_array()) ctx_.Fail("expected an array of objects");
            for (size_t i = 0; i < list.size(); ++i) {
                ctx_.place = base + "/children/" + std::to_string(i);
                Object(list[i], o, depth + 1);
            }
        }
        // Overrides run last so that their paths can reach copied objects as well as the children
        // and components added above.
        if (j.contains("overrides")) {
            ctx_.place = base + "/overrides";
            const Json& ov = j["overrides"];
            if (!ov.is_object()) ctx_.Fail("expected an object of overrides");
            for (auto& [key, fields] : ov.items()) {
                ctx_.place = base + "/overrides/" + key;
                // The last colon splits the key, so object names may contain colons themselves.
                // "Arm/Hand:Light" gives path "Arm/Hand" and type "Light"; plain "Light" gives an
                // empty path, which FindBelow resolves to this object.
                size_t colon = key.rfind(':');
                std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
                std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
                GameObject* target = FindBelow(*o, path);
                if (!target) ctx_.Fail("no object \"" + path + "\" in the instance");
                Component* c = nullptr;
                const ComponentType* ct = engine_.registry().Find(type);
                if (!ct) ctx_.Fail("unknown component type \"" + type + "\"");
                // With several components of one type on the target, the override goes to the
                // first.
                for (auto& comp : target->components())
                    if (engine_.registry().Of(*comp) == ct) {
                        c = comp.get();
                        break;
                    }
                if (!c) ctx_.Fail("object \"" + path + "\" has no " + type);
                Fields(*c, *ct, fields);
            }
        }
        // Callers build their next place from their own base, but restoring it keeps later
        // messages from pointing inside this object. When something fails, the place stays at the
        // failing key.
        ctx_.place = base;
        return *o;
    }

private:
    void AddComponent(GameObject& o, const Json& j) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) ctx_.Fail("a component needs a \"type\"");
        std::string type = j["type"].get<std::string>();
        const ComponentType* ct = engine_.registry().Find(type);
        if (!ct) ctx_.Fail("unknown component type \"" + type + "\"");
        Component& c = o.Attach(ct->create());
        Fields(c, *ct, j);
    }

    // Serves new components and overrides alike. Fields that are not listed keep the value they
    // had, from create() or from the copied template, and an unknown key is an error so that a
    // misspelt field does not pass unnoticed.
    void Fields(Component& c, const ComponentType& ct, const Json& j) {
        if (!j.is_object()) ctx_.Fail("expected an object of fields");
        std::string base = ctx_.place;
        for (auto& [key, value] : j.items()) {
            // In a component entry the type sits beside the fields and has already been used by
            // AddComponent.
            if (key == "type") continue;
            ctx_.place = base + "/" + key;
            const FieldInfo* f = ct.Field(key);
            if (!f) ctx_.Fail(ct.name + " has no field \"" + key + "\"");
            f->load(c, value, ctx_);
        }
        ctx_.place = base;
    }

    Engine& engine_;
    LoadContext& ctx_;
    std::function<GameObject&(std::string, GameObject*)> make_;
    std::function<GameObject&(const Template&, GameObject*)> copy_;
};

void RunDeferred(LoadContext& ctx) {
    // Deferred steps may not add more (references are leaves).
    for (size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
    ctx.deferred.clear();
}

struct TemplateLoading {
    std::vector<std::string> stack;  // cycle guard
};

const Template* LoadTemplateFile(Engine& engine, const std::string& contentDir, const std::string& name,
                                 TemplateLoading& loading, const LoadContext& from);

// The returned context's findTemplate keeps a reference to the engine and the raw loading pointer,
// so neither may go away while the context is in use. With a null loading, lookups find just the
// templates the engine already has and do not read files.
LoadContext MakeContext(Engine& engine, const std::string& contentDir, const std::string& file, TemplateLoading* loading) {
    LoadContext ctx;
    ctx.file = file;
    ctx.contentDir = contentDir;
    ctx.findTemplate = [&engine, contentDir, loading, file](const std::string& name) -> const Template* {
        if (const Template* t = engine.FindTemplate(name)) return t;
        if (!loading || contentDir.empty() || !SafeName(name)) return nullptr;
        LoadContext from;
        from.file = file;
        return LoadTemplateFile(engine, contentDir, name, *loading, from);
    };
    return ctx;
}

const Template& BuildTemplateInto(Engine& engine, const Json& doc, const std::string& name, LoadContext& ctx) {
    auto t = std::make_unique<Template>(name);
    Template* tp = t.get();
    Builder b(
        engine, ctx, [tp](std::string n, GameObject* parent) -> GameObject& { return tp->Add(std::move(n), parent); },
        [tp, &engine](const Template& src, GameObject* parent) -> GameObject& {
            std::vector<std::unique_ptr<GameObject>> made;
            GameObject& root = CopyHierarchy(src.root(), made, engine.registry());
            // Moving the owning pointers into the template leaves the objects themselves in place,
            // so root stays valid for the parenting below.
            for (auto& m : made) tp->objects.push_back(std::move(m));
            if (parent) root.transform().SetParent(&parent->transform(), false);
            return root;
        });
    // A document without "root" is itself the root object, and the place is set to match so that
    // error paths fit the file's real layout.
    const Json& rootJson = doc.contains("root") ? doc["root"] : doc;
    ctx.place = doc.contains("root") ? "/root" : "";
    b.Object(rootJson, nullptr);
    // References are resolved after the whole tree exists, so one can name an object that comes
    // later in the file. Paths start below the template's root.
    ctx.findObject = [tp](const std::string& path) { return FindBelow(tp->root(), path); };
    RunDeferred(ctx);
    // Storing the template last means that a build that throws leaves the map as it was. An
    // existing entry with this name is replaced.
    auto& slot = engine.templates[name];
    slot = std::move(t);
    return *slot;
}

const Template* LoadTemplateFile(Engine& engine, const std::string& contentDir, const std::string& name,
                                 TemplateLoading& loading, const LoadContext& from) {
    // The stack holds the names whose files are being built. If A uses B and B uses A, loading A
    // pushes A, then B, and the second request for A stops here, reported against B's file.
    // Without this check the two would load each other until the stack ran out.
    if (std::find(loading.stack.begin(), loading.stack.end(), name) != loading.stack.end())
        from.Fail("template \"" + name + "\" contains itself");
    std::string file = contentDir + "/templates/" + name + ".json";
    // A missing file gives null and leaves the complaint to the caller, while a file that exists
    // but is bad throws.
    if (!FileExists(file)) return nullptr;
    loading.stack.push_back(name);
    Json doc = ContentLoader::ReadJson(file);
    LoadContext ctx = MakeContext(engine, contentDir, file, &loading);
    const Template& t = BuildTemplateInto(engine, doc, name, ctx);
    loading.stack.pop_back();
    return &t;
}

}  // namespace

// The returned function holds its own copies of the folder and the list, so it can outlive the
// arguments given here.
std::function<std::unique_ptr<Scene>(Engine&, int, std::string&)> ContentLoader::SceneBuilderFor(
    const std::string& contentDir, const std::vector<std::string>& scenes) {
    std::string dir = contentDir + "/scenes/";
    return [dir, scenes](Engine& e, int index, std::string& err) -> std::unique_ptr<Scene> {
        try {
            return LoadScene(e, dir + scenes[static_cast<size_t>(index)], index);
        } catch (const DataError& ex) {
            err = ex.what();
            return nullptr;
        }
    };
}

Json ContentLoader::ReadJson(const std::string& file) {
    std::string text;
    if (!ReadFile(file, text)) throw DataError(file, "", "cannot read the file");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column.
        size_t at = std::min<size_t>(e.byte, text.size());
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw DataError(file, "line " + std::to_string(line) + ", column " + std::to_string(col), "bad JSON syntax");
    }
}

// Names are returned as written, extension included, which is the form SceneBuilderFor appends to
// its scenes folder. The order is kept, since a scene is picked by its index in such a list.
std::vector<std::string> ContentLoader::LoadBuildList(const std::string& contentDir) {
    std::string file = contentDir + "/build.json";
    Json doc = ReadJson(file);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw DataError(file, "/scenes", "expected an array of scene file names");
    std::vector<std::string> out;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& s = doc["scenes"][i];
        if (!s.is_string() || !SafeName(s.get<std::string>()))
            throw DataError(file, "/scenes/" + std::to_string(i), "expected a plain file name");
        out.push_back(s.get<std::string>());
    }
    return out;
}

void ContentLoader::LoadTemplates(Engine& engine, const std::string& contentDir) {
    std::string dir = contentDir + "/templates";
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty list here
    // instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the load order, and so the first error
    // reported, the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // A template used by an earlier one was loaded along with it: if "alpha" uses "beta",
        // "beta" is already there when its turn comes.
        if (engine.FindTemplate(name)) continue;
        TemplateLoading loading;
        LoadContext from;
        from.file = dir;
        LoadTemplateFile(engine, contentDir, name, loading, from);
    }
}

const Template& ContentLoader::BuildTemplate(Engine& engine, const Json& doc, const std::string& name,
                                             const std::string& file) {
    // The null loading means that templates used by this document must be loaded beforehand.
    LoadContext ctx = MakeContext(engine, engine.contentDir, file, nullptr);
    return BuildTemplateInto(engine, doc, name, ctx);
}

std::unique_ptr<Scene> ContentLoader::LoadScene(Engine& engine, const std::string& file, int buildIndex) {
    return BuildScene(engine, ReadJson(file), file, buildIndex);
}

std::unique_ptr<Scene> ContentLoader::BuildScene(Engine& engine, const Json& doc, const std::string& file, int buildIndex) {
    if (!doc.is_object()) throw DataError(file, "", "expected an object");
    if (!doc.contains("objects") || !doc["objects"].is_array()) throw DataError(file, "/objects", "expected an array of objects");
    // The scene is named after its file without folder or extension: "scenes/intro.json" gives
    // "intro".
    std::string name = std::filesystem::path(file).stem().string();
    auto scene = engine.NewScene(buildIndex, name);
    Scene* sp = scene.get();
    // Declared before the context, which keeps a pointer to it. One stack serves the whole scene,
    // and it is empty again after each template that loads successfully.
    TemplateLoading loading;
    LoadContext ctx = MakeContext(engine, engine.contentDir, file, &loading);
    Builder b(
        engine, ctx, [sp](std::string n, GameObject* parent) -> GameObject& { return sp->CreateObject(std::move(n), parent); },
        [sp, &engine](const Template& src, GameObject* parent) -> GameObject& {
            std::vector<std::unique_ptr<GameObject>> made;
            GameObject& root = CopyHierarchy(src.root(), made, engine.registry());
            for (auto& m : made) sp->Adopt(std::move(m));
            if (parent) root.transform().SetParent(&parent->transform(), false);
            return root;
        });
    const Json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        ctx.place = "/objects/" + std::to_string(i);
        b.Object(objects[i], nullptr);
    }
    // Set once all top-level objects are built, so references can cross from one to another in
    // either direction. Unlike in a template, the search covers the scene rather than one root.
    ctx.findObject = [sp](const std::string& path) { return sp->Find(path); };
    RunDeferred(ctx);
    return scene;
}

}  // namespace tumble
