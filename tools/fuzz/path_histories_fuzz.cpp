// libFuzzer target for the switchable paths' text inside a save record. Any
// text must be read without a crash; a text that reads must write back (one
// part per path) to a text that reads as the same paths, and that text must
// be the writer's fixed point.

#include "game/persistence/MoveablesInfoText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& text) {
    std::fprintf(stderr, "pathHistories round trip: %s\n  text: %s\n", what, text.c_str());
    std::abort();
}

std::string WriteAll(const std::vector<tumble::PathHistoryText>& paths) {
    std::string out;
    for (const tumble::PathHistoryText& p : paths) out += tumble::PathHistoriesText::WritePart(p);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tumble::PathHistoryText> first;
    std::string why;
    if (!tumble::PathHistoriesText::Read(text, first, &why)) {
        if (!first.empty()) Mismatch("a refused text left paths behind", text);
        if (why.empty()) Mismatch("refused without a reason", text);
        return 0;
    }
    std::string written = WriteAll(first);
    std::vector<tumble::PathHistoryText> second;
    if (!tumble::PathHistoriesText::Read(written, second, &why)) Mismatch(("the writer's text was refused: " + why).c_str(), written);
    if (second.size() != first.size()) Mismatch("the path count changed", written);
    for (size_t i = 0; i < first.size(); ++i)
        if (second[i].name != first[i].name || second[i].entries != first[i].entries)
            Mismatch("a path changed on the way through", written);
    if (WriteAll(second) != written) Mismatch("the writer is not stable", written);
    return 0;
}
