/*
 * Pins down how FlatDocument turns documents into JSON text and back. Round trips go through Write
 * and then Parse, while refusals and value kinds start from hand-written text. Parse yields either
 * a document or a problem message, so tests check the document before reading values through it.
 * Nesting stops at one level: top-level values, and sections that hold only single values.
 */
#include "platform/store/FlatDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using FlatDocument::Value;

TEST(FlatDocument, WrittenDocumentReadsBackInOrderWithEveryType) {
    FlatDocument::Document doc;
    doc.values.push_back({"format", Value::Text("x")});
    doc.values.push_back({"version", Value::Integer(3)});
    FlatDocument::Section keys{"keys", {}};
    // The lowest 32-bit integer, put under "b" ahead of "a" so that sorting the names would be
    // noticed.
    keys.members.push_back({"b", Value::Integer(-2147483648LL)});
    keys.members.push_back({"a", Value::Number(41.25)});
    // The quote and line break in the name and the tab in the value need JSON escapes, while the
    // last two bytes are one UTF-8 character. Name and value have to return byte for byte.
    keys.members.push_back({"quote\"line\nbreak", Value::Text("tab\there \xc3\xa9")});
    keys.members.push_back({"empty", Value::Text("")});
    doc.sections.push_back(keys);
    // A section without members must come back as an empty section, not vanish.
    doc.sections.push_back({"none", {}});

    const std::string text = FlatDocument::Write(doc);
    EXPECT_EQ(text.back(), '\n');
    FlatDocument::ParseResult back = FlatDocument::Parse(text);
    ASSERT_TRUE(back.document) << back.problem;
    ASSERT_EQ(back.document->values.size(), 2u);
    EXPECT_EQ(back.document->Find("version")->i, 3);
    ASSERT_EQ(back.document->sections.size(), 2u);
    const FlatDocument::Section& read = back.document->sections[0];
    ASSERT_EQ(read.members.size(), 4u);
    EXPECT_EQ(read.members[0].name, "b");
    EXPECT_EQ(read.members[0].value.i, -2147483648LL);
    EXPECT_EQ(read.members[1].value.type, Value::Type::Number);
    // 41.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(read.members[1].value.d, 41.25);
    EXPECT_EQ(read.members[2].name, "quote\"line\nbreak");
    EXPECT_EQ(read.members[2].value.s, "tab\there \xc3\xa9");
    EXPECT_EQ(read.members[3].value.s, "");
    EXPECT_TRUE(back.document->FindSection("none")->members.empty());
}

TEST(FlatDocument, TextThatIsNotUtf8StillWritesValidJson) {
    FlatDocument::Document doc;
    // Neither byte can occur in UTF-8. Each is written as the character of the same number, so
    // 0xff becomes U+00FF, the bytes c3 bf. Two bytes go in and four come back: valid text, but
    // not the original.
    doc.values.push_back({"t", Value::Text("\xff\xfe")});
    FlatDocument::ParseResult back = FlatDocument::Parse(FlatDocument::Write(doc));
    ASSERT_TRUE(back.document) << back.problem;
    EXPECT_EQ(back.document->Find("t")->s, "\xc3\xbf\xc3\xbe");
}

TEST(FlatDocument, EachBadTextIsRefusedNamingItsProblem) {
    struct Row {
        std::string text;
        const char* problem;
    };
    // Text cut short is told apart from text that is wrong, and a repeated name is reported with
    // its section, as in 's.k'. Parse refuses the raw 0xff byte that Write would convert.
    const Row rows[] = {
        {"", "empty"},
        {"  \n", "empty"},
        {"{\"a\": 1, \"b\": {\"c\": 2", "ends too early"},
        {"{\"a\": \"unfinished", "ends too early"},
        {"{\"a\": 1,}", "not JSON"},
        {"hello", "not JSON"},
        {"{\"a\": 1} trailing", "not JSON"},
        {"{\"a\": \"\xff\"}", "not JSON"},
        {"{\"a\": 01}", "not JSON"},
        {"[1, 2]", "a list"},
        {"{\"a\": [1]}", "'a' is a list"},
        {"7", "single value"},
        {"{\"a\": {\"b\": {\"c\": 1}}}", "object inside an object"},
        {"{\"a\": 1, \"a\": 2}", "'a' is given twice"},
        {"{\"s\": {\"k\": 1, \"k\": 2}}", "'s.k' is given twice"},
        {"{\"s\": {}, \"s\": {}}", "'s' is given twice"},
        {std::string(2000, ' ') + "{}", "larger than 1000 bytes"},
        {"{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6}", "more than 5 values"},
    };
    // Lowered so that short rows can pass them: 2000 spaces and "{}" make 2002 bytes, and the last
    // row has 6 values. The other rows stay within both limits.
    FlatDocument::Limits limits;
    limits.maxBytes = 1000;
    limits.maxMembers = 5;
    for (const Row& r : rows) {
        FlatDocument::ParseResult result = FlatDocument::Parse(r.text, limits);
        EXPECT_FALSE(result.document) << r.text;
        EXPECT_NE(result.problem.find(r.problem), std::string::npos) << r.text << " -> " << result.problem;
        // The problem has to fit on one line even when the text it describes contains a line
        // break.
        EXPECT_EQ(result.problem.find('\n'), std::string::npos) << result.problem;
    }
}

TEST(FlatDocument, ScalarsKeepTheirKind) {
    // The spelling decides the kind: 1e2 equals 100 but is a Number because of its exponent, while
    // -5 is an Integer.
    FlatDocument::ParseResult r = FlatDocument::Parse(
        "{\"n\": null, \"t\": true, \"i\": -5, \"big\": 18446744073709551615, \"f\": 1.5, \"e\": 1e2, \"s\": "
        "\"x\"}");
    ASSERT_TRUE(r.document) << r.problem;
    const FlatDocument::Document& d = *r.document;
    EXPECT_EQ(d.Find("n")->type, Value::Type::Null);
    EXPECT_EQ(d.Find("t")->type, Value::Type::Boolean);
    EXPECT_EQ(d.Find("i")->i, -5);
    // Past 64 bits it saturates rather than wrapping into something in range.
    EXPECT_EQ(d.Find("big")->type, Value::Type::Integer);
    // The text is 2^64 - 1, which would turn into -1 if its bits were taken as signed.
    EXPECT_EQ(d.Find("big")->i, INT64_MAX);
    EXPECT_EQ(d.Find("f")->type, Value::Type::Number);
    EXPECT_EQ(d.Find("e")->type, Value::Type::Number);
    EXPECT_EQ(d.Find("s")->s, "x");
    // An absent name gives a null pointer, unlike "n", which is present with type Null.
    EXPECT_EQ(d.Find("missing"), nullptr);
}

TEST(FlatDocument, ShortestFloatReadsBackExactly) {
    struct Row {
        float value;
        const char* text;
    };
    // 0.1f is really about 0.1000000015, yet "0.1" is enough to read the same float back, so no
    // further digits are expected.
    const Row rows[] = {
        {0.f, "0"}, {41.25f, "41.25"}, {0.1f, "0.1"}, {-1234.5f, "-1234.5"}, {1e-7f, "1e-07"}};
    for (const Row& r : rows) {
        EXPECT_EQ(FlatDocument::ShortestFloat(r.value), r.text);
        EXPECT_EQ(std::strtof(FlatDocument::ShortestFloat(r.value).c_str(), nullptr), r.value);
    }
    // Values that need more digits, where only the exact return matters and not the text; 16777215
    // is 2^24 - 1, near the end of the range where floats hold every integer.
    for (float f : {3.14159274f, 123456.789f, -0.000123f, 16777215.f})
        EXPECT_EQ(std::strtof(FlatDocument::ShortestFloat(f).c_str(), nullptr), f) << f;
}

}  // namespace
