/*
 * Checks the string functions between a browser's address and the game, each against a table of
 * inputs and expected results. One turns a page's query into command line arguments, one names an
 * option that a browser cannot honour, and one decides which address a tab opens. The tests share
 * no state, and each row stands alone.
 */
#include "platform/web/WebAddress.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(WebAddress, QueryBecomesTheCommandLine) {
    struct Row {
        const char* query;
        Args args;
    };
    // A name gains two dashes and its value becomes a separate argument. A name without "=" gets
    // no value, "level=" gets an empty one, and a part with no name is dropped. Malformed percent
    // escapes stay as written.
    const Row rows[] = {
        {"", {}},
        {"?", {}},
        {"?level=3", {"--level", "3"}},
        {"level=3", {"--level", "3"}},
        {"?autoplay&fps", {"--autoplay", "--fps"}},
        {"?autoplay=strong&level=12", {"--autoplay", "strong", "--level", "12"}},
        {"?ads=fill%3D1%2Cload%3D2s", {"--ads", "fill=1,load=2s"}},
        {"?now=2026-12-22T10%3A00%3A00", {"--now", "2026-12-22T10:00:00"}},
        {"?scene=a+b", {"--scene", "a b"}},
        {"?&&level=2&", {"--level", "2"}},
        {"?=7&level=", {"--level", ""}},
        {"?level=%zz%4", {"--level", "%zz%4"}},
        {"?level=%41%62", {"--level", "Ab"}},
    };
    for (const Row& row : rows) EXPECT_EQ(ArgumentsFromQuery(row.query), row.args) << row.query;
}

TEST(WebAddress, OptionsWithoutMeaningInABrowserAreNamed) {
    struct Row {
        Args args;
        const char* problem;
    };
    // The message carries the option's name without its dashes; options that do apply, such as
    // level, are passed over.
    const Row rows[] = {
        {{}, ""},
        {{"--level", "3", "--fps"}, ""},
        {{"--headless"}, "headless does not apply in a browser"},
        {{"--level", "2", "--data-dir", "x"}, "data-dir does not apply in a browser"},
        {{"--window", "10x10"}, "window does not apply in a browser"},
    };
    for (const Row& row : rows) EXPECT_EQ(WebOnlyProblem(row.args), row.problem) << row.problem;
}

TEST(WebAddress, OnlyWebAddressesReachATab) {
    struct Row {
        const char* url;
        const char* opened;
    };
    // A market link becomes its store page only when it has an id; schemes other than http and
    // https open nothing.
    const Row rows[] = {
        {"market://details?id=studio.rebound.game",
         "https://play.google.com/store/apps/details?id=studio.rebound.game"},
        {"market://details?id=", ""},
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org", "http://example.org"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(BrowserAddress(row.url), row.opened) << row.url;
}

}  // namespace
