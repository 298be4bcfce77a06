// A bad file fails with one line: file, place, what is wrong.
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tumble {
namespace {

class Holder : public BehaviourOf<Holder> {
public:
    int count = 0;
    Ref<GameObject> other;
    std::vector<Vec2> rows;
};

TEST(LoaderErrors, NameTheFileThePlaceAndTheFault) {
    Engine engine;
    engine.log.SetEcho(false);
    engine.registry().Add<Holder>("Holder").Field("count", &Holder::count).Field("other", &Holder::other).Field("rows", &Holder::rows);
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"objects": 3})", "level.json: /objects: expected an array of objects"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", "level.json: /objects/0/colour: unknown key \"colour\""},
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "level.json: /objects/0/components/0: unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Holder", "count": "x"}]}]})",
         "level.json: /objects/0/components/0/count: expected a whole number"},
        {R"({"objects": [{"components": [{"type": "Holder", "other": "Missing/Thing"}]}]})",
         "level.json: /objects/0/components/0/other: no object at path \"Missing/Thing\""},
        {R"({"objects": [{"components": [{"type": "Holder", "rows": [[1, 2], [3]]}]}]})",
         "level.json: /objects/0/components/0/rows/1: expected an array of 2 numbers"},
        {R"({"objects": [{"template": "ghost"}]})", "level.json: /objects/0/template: unknown template \"ghost\""},
        {R"({"objects": [{"components": [{"type": "Holder", "speed": 1}]}]})",
         "level.json: /objects/0/components/0/speed: Holder has no field \"speed\""},
    };
    for (const Case& c : cases) {
        try {
            ContentLoader::BuildScene(engine, Json::parse(c.json), "level.json", 2);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(LoaderErrors, SyntaxErrorsGiveLineAndColumn) {
    auto file = std::filesystem::temp_directory_path() / "tumble-bad-syntax.json";
    std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": }\n]}";
    try {
        ContentLoader::ReadJson(file.string());
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": line 3, column 14: bad JSON syntax");
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace tumble
