// libFuzzer target for the scene and template loader, with every game type
// registered and the shipped templates loaded. Any bytes that parse as JSON
// are built as a scene and as a template: the only way out of a bad file is
// a DataError naming the file; anything else (another exception, a crash,
// undefined behaviour, a leak) is a fault. The shipped data/ is used from
// the source tree, or from $TUMBLE_CONTENT.

#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr const char* kFile = "fuzzed.json";
constexpr const char* kTemplateName = "fuzzed template";

tumble::Engine* engine = nullptr;

[[noreturn]] void Fault(const char* what, const char* detail) {
    std::fprintf(stderr, "scene loader: %s: %s\n", what, detail);
    std::abort();
}

void CheckDataError(const tumble::DataError& e) {
    if (std::strncmp(e.what(), kFile, std::strlen(kFile)) != 0) Fault("a DataError that does not name the file", e.what());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine = new tumble::Engine();
    engine->log.SetEcho(false);
    const char* content = std::getenv("TUMBLE_CONTENT");
    engine->contentDir = content && *content ? content : TUMBLE_SOURCE_DIR "/data";
    engine->SetSettings(std::make_unique<tumble::SettingsStore>());
    tumble::RegisterGameTypes(engine->registry());
    try {
        tumble::ContentLoader::LoadTemplates(*engine, engine->contentDir);
    } catch (const std::exception& e) {
        Fault("the shipped templates do not load", e.what());
    }
    if (engine->templates.empty()) Fault("no templates found in", engine->contentDir.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tumble::Json doc = tumble::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    try {
        std::unique_ptr<tumble::Scene> scene = tumble::ContentLoader::BuildScene(*engine, doc, kFile, 2);
        if (!scene) Fault("no scene and no error", "");
    } catch (const tumble::DataError& e) {
        CheckDataError(e);
    } catch (const std::exception& e) {
        Fault("BuildScene threw something other than a DataError", e.what());
    }
    try {
        tumble::ContentLoader::BuildTemplate(*engine, doc, kTemplateName, kFile);
    } catch (const tumble::DataError& e) {
        CheckDataError(e);
    } catch (const std::exception& e) {
        Fault("BuildTemplate threw something other than a DataError", e.what());
    }
    // The next input must not see this one's template.
    engine->templates.erase(kTemplateName);
    return 0;
}
