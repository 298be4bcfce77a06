#include "app/options.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tumble::Options options;
    std::string why;
    if (!tumble::ParseOptions(args, options, why)) {
        std::fprintf(stderr, "tumble: %s\n%s\n", why.c_str(), tumble::UsageLine());
        return 2;
    }
    return 0;
}
