// libFuzzer target for the save-file reader. Any input must be read without
// a crash or undefined behaviour; an input that reads as a record must write
// back to bytes that read as the same record, and those bytes must be the
// writer's fixed point.
//
//   tools/fuzz.sh 120 nrbf     (builds build/fuzz, runs on the committed seeds)

#include "platform/storage/nrbf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& why) {
    std::fprintf(stderr, "nrbf round trip: %s %s\n", what, why.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<tumble::NrbfClass> first = tumble::ReadNrbf(input, &why);
    if (!first) {
        if (why.empty()) Mismatch("refused without a reason", "");
        return 0;
    }
    std::string written = tumble::WriteNrbf(*first);
    std::optional<tumble::NrbfClass> second = tumble::ReadNrbf(written, &why);
    if (!second) Mismatch("the writer's bytes were refused:", why);
    if (!(*second == *first)) Mismatch("the record changed on the way through", "");
    if (tumble::WriteNrbf(*second) != written) Mismatch("the writer is not stable", "");
    return 0;
}
