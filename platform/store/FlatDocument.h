#pragma once
// A small JSON document for files a person may read, keep and edit by hand: a top-level object whose members
// are scalars or objects of scalars, one level deep. It knows nothing of what the names mean; the reader of a
// document decides which names and values it accepts.
//
// Reading is all or nothing: the text is bounded in size, parsed whole, and refused with one line naming the
// first problem (not JSON, cut short, too deep, an array, a name given twice, too many members).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FlatDocument {

struct Value {
    enum class Type { Null, Boolean, Integer, Number, Text } type = Type::Null;
    bool b = false;
    // An integer past int64 up to uint64 saturates, so a range check still refuses it; beyond that JSON
    // readers take it as a Number.
    int64_t i = 0;
    double d = 0;
    std::string s;

    static Value Integer(int64_t v);
    static Value Number(double v);
    static Value Text(std::string v);
};

struct Member {
    std::string name;
    Value value;
};

struct Section {
    std::string name;
    std::vector<Member> members;
};

// Written as the top-level values in order, then each section as an object in order.
struct Document {
    std::vector<Member> values;
    std::vector<Section> sections;

    const Value* Find(std::string_view name) const;
    const Section* FindSection(std::string_view name) const;
};

struct Limits {
    size_t maxBytes = 1 << 20;
    size_t maxMembers = 20000;  // over the whole document, sections included
};

struct ParseResult {
    std::optional<Document> document;
    std::string problem;  // one line when document is empty
};

ParseResult Parse(std::string_view text, const Limits& limits = {});

// Two-space indented, one member a line, ending in a newline. Text that is not UTF-8 is written as Latin-1
// would read it, so the file is always valid JSON.
std::string Write(const Document& document);

// The shortest decimal text that reads back as exactly this float ("0.1", "41.25"); finite values only.
std::string ShortestFloat(float value);

}  // namespace FlatDocument
