// Outside text made safe to echo in a message, and stray bytes made valid UTF-8 without losing them.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/Debug.h"

namespace {

TEST(EchoText, EscapesControlsAndInvalidBytesAndCutsLongText) {
    struct Row {
        std::string in;
        size_t max;
        std::string out;
    };
    const Row rows[] = {
        {"PlayButton", 80, "PlayButton"},
        {"", 80, ""},
        {"two\nlines\tand\r", 80, "two\\nlines\\tand\\r"},
        {std::string("nul\0byte", 8), 80, "nul\\x00byte"},
        {"\x1b[31mred", 80, "\\x1B[31mred"},
        {"del\x7f", 80, "del\\x7F"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2", 80, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"\xff\xfe", 80, "\\xFF\\xFE"},
        {"cut \xc3", 80, "cut \\xC3"},                     // a sequence cut short
        {"\xc0\xaf", 80, "\\xC0\\xAF"},                    // an overlong '/'
        {"\xed\xa0\x80", 80, "\\xED\\xA0\\x80"},           // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", 80, "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"c1 \xc2\x9b", 80, "c1 \\xC2\\x9B"},              // a C1 control (CSI)
        {"abcdef", 3, "abc..."},
        {"abc", 3, "abc"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},  // characters, not bytes
        {std::string(10'000'000, 'x'), 80, std::string(80, 'x') + "..."},
        // The cap counts what is printed, so a line of escapes is no longer than a line of letters.
        {"ab\xff\xfe", 6, "ab\\xFF..."},
        {std::string(100, '\xff'), 8, "\\xFF\\xFF..."},
        {"\xc2\x9b\xc2\x9b", 8, "\\xC2\\x9B..."},
        {"a\nb", 2, "a..."},
    };
    for (const Row& row : rows) EXPECT_EQ(EchoText(row.in, row.max), row.out) << EchoText(row.in);
}

TEST(EchoText, NoInputEchoesLongerThanItsCap) {
    const std::string worst[] = {std::string(4000, '\xff'), std::string(4000, '\x01'),
                                 std::string(2000, '\xc2') + std::string(2000, '\x9b')};
    std::string c1;
    for (int i = 0; i < 2000; ++i) c1 += "\xc2\x9b";
    for (const std::string& in : {worst[0], worst[1], worst[2], c1})
        EXPECT_LE(EchoText(in, 80).size(), 80u + 3) << EchoText(in, 20);
}

TEST(ValidUtf8, KeepsValidTextAndMapsEachStrayByteToItsCodePoint) {
    struct Row {
        std::string in;
        std::string out;
    };
    const Row rows[] = {
        {"CurrentLevel", "CurrentLevel"},
        {"caf\xc3\xa9 \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xf0\x9f\x8e\xb2"},
        {"\xff", "\xc3\xbf"},
        {"a\x80z", "a\xc2\x80z"},
        {"\xc3(", "\xc3\x83("},                        // a lead byte without its tail
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate, byte by byte
        {std::string("\0", 1), std::string("\0", 1)},
    };
    for (const Row& row : rows) EXPECT_EQ(ValidUtf8(row.in), row.out) << EchoText(row.in);
}

}  // namespace
