// libFuzzer target for the blocks' text inside a save record. Any text must
// be read without a crash; a text that reads must write back to a text that
// reads as the same blocks (positions to the seven digits the writer keeps),
// and that text must be the writer's fixed point.

#include "game/persistence/MoveablesInfoText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& text) {
    std::fprintf(stderr, "moveablesInfo round trip: %s\n  text: %s\n", what, text.c_str());
    std::abort();
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fabs(a)); }

bool SameBlock(const tumble::BlockEntryText& a, const tumble::BlockEntryText& b) {
    if (a.kind != b.kind || a.angle != b.angle || a.isFall != b.isFall || a.colorIndex != b.colorIndex ||
        a.moveCountAtSpawnTime != b.moveCountAtSpawnTime || a.history.size() != b.history.size())
        return false;
    if (!Near(a.position.x, b.position.x) || !Near(a.position.y, b.position.y) || !Near(a.position.z, b.position.z))
        return false;
    for (size_t i = 0; i < a.history.size(); ++i) {
        const tumble::BlockHistoryText &x = a.history[i], &y = b.history[i];
        if (x.move != y.move || x.direction != y.direction || x.colorIndex != y.colorIndex || x.yRotation != y.yRotation ||
            x.height != y.height)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tumble::BlockEntryText> first;
    std::string why;
    if (!tumble::MoveablesInfoText::Read(text, first, &why)) {
        if (!first.empty()) Mismatch("a refused text left blocks behind", text);
        if (why.empty()) Mismatch("refused without a reason", text);
        return 0;
    }
    std::string written = tumble::MoveablesInfoText::Write(first);
    std::vector<tumble::BlockEntryText> second;
    if (!tumble::MoveablesInfoText::Read(written, second, &why)) Mismatch(("the writer's text was refused: " + why).c_str(), written);
    if (second.size() != first.size()) Mismatch("the block count changed", written);
    for (size_t i = 0; i < first.size(); ++i)
        if (!SameBlock(first[i], second[i])) Mismatch("a block changed on the way through", written);
    if (tumble::MoveablesInfoText::Write(second) != written) Mismatch("the writer is not stable", written);
    return 0;
}
