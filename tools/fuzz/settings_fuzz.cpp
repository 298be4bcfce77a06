// libFuzzer target for the settings file. Any bytes must be read without a
// crash or undefined behaviour. A text the store accepts must hold each value
// exactly as the file says (checked against the JSON itself), and must write
// back to a text that reads as the same values and is the writer's fixed point.

#include "platform/storage/settings_store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& text) {
    std::fprintf(stderr, "settings: %s\n  text: %s\n", what, text.c_str());
    std::abort();
}

using Values = std::map<std::string, tumble::SettingsStore::Value>;

// Every value in the store stands in the file with the same number.
void CheckAgainstFile(const std::string& text, const Values& values) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    for (const auto& [key, value] : values) {
        const bool isInt = std::holds_alternative<int32_t>(value);
        const nlohmann::json& section = doc[isInt ? "ints" : "floats"];
        if (!section.contains(key)) Mismatch("a key came from nowhere", text);
        const nlohmann::json& v = section[key];
        if (isInt) {
            bool same = (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() == std::get<int32_t>(value)) ||
                        (v.is_number_unsigned() && v.get<uint64_t>() == static_cast<uint64_t>(std::get<int32_t>(value)) &&
                         std::get<int32_t>(value) >= 0);
            if (!same) Mismatch("an int reads as another number", text);
        } else {
            if (static_cast<float>(v.get<double>()) != std::get<float>(value)) Mismatch("a float reads as another number", text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Values first;
    std::string why;
    if (!tumble::SettingsStore::Parse(text, first, why)) {
        if (why.empty()) Mismatch("refused without a reason", text);
        return 0;
    }
    CheckAgainstFile(text, first);
    std::string written = tumble::SettingsStore::Serialize(first);
    Values second;
    if (!tumble::SettingsStore::Parse(written, second, why)) Mismatch(("the writer's text was refused: " + why).c_str(), written);
    if (second != first) Mismatch("the values changed on the way through", written);
    if (tumble::SettingsStore::Serialize(second) != written) Mismatch("the writer is not stable", written);
    return 0;
}
