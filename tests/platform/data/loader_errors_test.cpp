// A bad file fails with one line: file, place, what is wrong.
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tumble {
namespace {

// A small component with a number, an object reference and a list of pairs, so that a bad value
// can be given to each of these kinds of field.
class Holder : public BehaviourOf<Holder> {
public:
    int count = 0;
    Ref<GameObject> other;
    std::vector<Vec2> rows;
};

// Each scene holds one mistake, and the whole message is compared, so a change of wording or of
// the place breaks the test. Places count from zero: in rows [[1, 2], [3]] the short row is the
// second one, reported as rows/1.
TEST(LoaderErrors, NameTheFileThePlaceAndTheFault) {
    Engine engine;
    engine.log.SetEcho(false);
    // The names given here are the keys the JSON may use. "speed" is not among them, which is what
    // the last case relies on.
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
            // The third argument is the name that starts the message; no such file is read.
            ContentLoader::BuildScene(engine, Json::parse(c.json), "level.json", 2);
            // Reached when the scene was accepted. It records a failure without stopping, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(LoaderErrors, SyntaxErrorsGiveLineAndColumn) {
    auto file = std::filesystem::temp_directory_path() / "tumble-bad-syntax.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before ReadJson opens the file.
    std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": }\n]}";
    try {
        ContentLoader::ReadJson(file.string());
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": line 3, column 14: bad JSON syntax");
    }
    // The checks above do not stop the test when they fail, so the file is removed then too.
    std::filesystem::remove(file);
}

// Files a level could never use are refused at the loader, in one line,
// before they overflow, stall or exhaust the stack.
TEST(LoaderErrors, FarOffNumbersHugeMapsAndDeepNestingAreRefused) {
    Engine engine;
    engine.log.SetEcho(false);
    engine.registry().Add<Holder>("Holder").Field("count", &Holder::count).Field("rows", &Holder::rows);
    std::string wideRow(1000, '.');
    std::string bigMap = "[";
    // Builds a JSON array of 1000 strings of 1000 cells; the comma goes before each row but the
    // first, as JSON allows none at the end.
    for (int i = 0; i < 1000; ++i) bigMap += (i ? ",\"" : "\"") + wideRow + "\"";
    bigMap += "]";
    std::string deep;
    // Opens 15000 objects, each inside the children of the one before; the loop below closes them
    // in turn.
    for (int i = 0; i < 15000; ++i) deep += "{\"children\": [";
    deep += "{}";
    for (int i = 0; i < 15000; ++i) deep += "]}";
    // The place expected is the 33rd object of the chain: /objects/0 and 32 steps down. The loader
    // must stop there, long before it reaches the bottom.
    std::string deepPlace = "/objects/0";
    for (int i = 0; i < 32; ++i) deepPlace += "/children/0";
    // The limit is far inside what the types hold: 2147483647 fits an int and -3e38 fits a float,
    // yet both are refused. 18446744073709551615 does not fit a signed 64-bit integer and must
    // give the same message, not wrap to a small number.
    const std::string range = "number out of range (at most 1000000 either way)";
    struct Case {
        std::string json;
        std::string message;
    } cases[] = {
        {R"({"objects": [{"position": [0, 1e9, 0]}]})", "level.json: /objects/0/position/1: " + range},
        {R"({"objects": [{"components": [{"type": "Holder", "count": 2147483647}]}]})",
         "level.json: /objects/0/components/0/count: " + range},
        {R"({"objects": [{"components": [{"type": "Holder", "count": 18446744073709551615}]}]})",
         "level.json: /objects/0/components/0/count: " + range},
        {R"({"objects": [{"components": [{"type": "Holder", "rows": [[0, -3e38]]}]}]})",
         "level.json: /objects/0/components/0/rows/0/1: " + range},
        {R"({"objects": [{"components": [{"type": "TileMap", "origin": [2147483000, 0]}]}]})",
         "level.json: /objects/0/components/0/origin/0: " + range},
        {R"({"objects": [{"components": [{"type": "TileMap", "rows": )" + bigMap + "}]}]}",
         "level.json: /objects/0/components/0/rows: the map is 1000 by 1000 cells, more than 128 by 128"},
        {R"({"objects": [)" + deep + "]}", "level.json: " + deepPlace + ": objects nested more than 32 deep"},
    };
    for (const Case& c : cases) {
        try {
            ContentLoader::BuildScene(engine, Json::parse(c.json), "level.json", 2);
            // The map case is about a million characters long, so the failure text is cut to 120.
            ADD_FAILURE() << "accepted " << c.json.substr(0, 120);
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // What a level does use still loads.
    std::string fine = R"({"objects": [{"position": [-40, 12.5, 999999],
        "components": [{"type": "TileMap", "origin": [-20, 7], "rows": [")" + std::string(128, '.') + R"("]}]}]})";
    // These values sit at or just inside the limits: 999999 against 1000000, and a row of exactly
    // 128 cells. A check that used "at least" for "more than" would refuse the map.
    EXPECT_NO_THROW(ContentLoader::BuildScene(engine, Json::parse(fine), "level.json", 2));
}

}  // namespace
}  // namespace tumble
