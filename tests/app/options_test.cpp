// The command line: every number whole and in range, or a one-line reason
// (main then prints the usage line and exits 2).
#include "app/options.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

// The limit is the largest 32-bit signed int. 2147483648 is one past it, 4294967298 would wrap to
// 2 if cut to 32 bits, and the twenty nines don't fit in 64 bits either.
TEST(Options, NumbersAreWholeAndInRange) {
    struct Case {
        std::vector<std::string> args;
        const char* why;  // empty: accepted
    } cases[] = {
        {{"--level", "4294967298"}, "--level takes a whole number from 0 to 2147483647, not \"4294967298\""},
        {{"--level", "2147483648"}, "--level takes a whole number from 0 to 2147483647, not \"2147483648\""},
        {{"--level", "3x"}, "--level takes a whole number from 0 to 2147483647, not \"3x\""},
        {{"--level", "-1"}, "--level takes a whole number from 0 to 2147483647, not \"-1\""},
        {{"--level", ""}, "--level takes a whole number from 0 to 2147483647, not \"\""},
        {{"--level", " 3"}, "--level takes a whole number from 0 to 2147483647, not \" 3\""},
        {{"--frames", "-1"}, "--frames takes a whole number from 0 to 2147483647, not \"-1\""},
        {{"--frames", "99999999999999999999"},
         "--frames takes a whole number from 0 to 2147483647, not \"99999999999999999999\""},
        {{"--bench-frames", "0"}, "--bench-frames takes a whole number from 1 to 2147483647, not \"0\""},
        {{"--page", "1e3"}, "--page takes a whole number from 0 to 2147483647, not \"1e3\""},
        {{"--level"}, "--level needs a value"},
        {{"--level", "2147483647", "--frames", "0", "--page", "3", "--bench-frames", "1"}, ""},
    };
    // Options and reason are fresh for each case, so nothing carries over from the one before.
    for (const Case& c : cases) {
        Options o;
        std::string why;
        bool ok = ParseOptions(c.args, o, why);
        // An empty expected reason means the parse must succeed, and the next check then requires
        // that no reason was written.
        EXPECT_EQ(ok, *c.why == 0) << c.args[0];
        EXPECT_EQ(why, c.why);
    }
    Options o;
    std::string why;
    // Stops the test on failure, as the values below mean nothing without a successful parse.
    ASSERT_TRUE(ParseOptions({"--level", "7", "--frames", "120"}, o, why));
    EXPECT_EQ(o.level, 7);
    // An unset frame count reads as -1, which the parser refuses as input, so it can't pass for a
    // parsed value.
    EXPECT_EQ(o.frames.value_or(-1), 120);
}

}  // namespace
}  // namespace tumble
