/*
 * Turns JSON text into a flat document and back. Parse first refuses text that is too large or
 * blank, then lets the JSON parser drive a handler that tracks its depth and the latest name, and
 * files each scalar at the top level or in the section opened last. The first refusal stops the
 * parse and becomes the problem line, so a half-built document never reaches the caller. Write
 * goes the other way through an ordered JSON tree, which keeps members in the document's order.
 */
#include "platform/store/FlatDocument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/os/Debug.h"

namespace FlatDocument {

Value Value::Integer(int64_t v) {
    Value out;
    out.type = Type::Integer;
    out.i = v;
    return out;
}

Value Value::Number(double v) {
    Value out;
    out.type = Type::Number;
    out.d = v;
    return out;
}

Value Value::Text(std::string v) {
    Value out;
    out.type = Type::Text;
    out.s = std::move(v);
    return out;
}

// Looks only at the top-level values, so a section's name gives nullptr here. The pointer leads
// into the vector and lasts only until that vector changes.
const Value* Document::Find(std::string_view name) const {
    for (const Member& m : values)
        if (m.name == name) return &m.value;
    return nullptr;
}

const Section* Document::FindSection(std::string_view name) const {
    for (const Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {

using Json = nlohmann::json;

// Builds the document event by event, so depth, arrays, repeated names and the member count are refused as
// they appear, before anything big is built.
class Builder : public nlohmann::json_sax<Json> {
public:
    explicit Builder(const Limits& limits, size_t size) : limits_(limits), size_(size) {}

    Document document;
    std::string problem;

    bool null() override { return Put(Value{}); }
    bool boolean(bool v) override {
        Value value;
        value.type = Value::Type::Boolean;
        value.b = v;
        return Put(std::move(value));
    }
    bool number_integer(number_integer_t v) override { return Put(Value::Integer(v)); }
    // The parser reports integers without a minus sign here, so a plain 5 takes this path too. The
    // comparison comes before the cast: 9223372036854775808 becomes 9223372036854775807 instead of
    // turning negative.
    bool number_unsigned(number_unsigned_t v) override {
        const auto top = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        return Put(Value::Integer(v > top ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return Put(Value::Number(v)); }
    bool string(string_t& v) override { return Put(Value::Text(std::move(v))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }

    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        if (depth_ == 2)
            return Fail("'" + Where() + "' holds an object inside an object; this file is flatter");
        // Runs while the depth is still 1, so the section's name is checked against the other
        // top-level names and counts as one member itself.
        if (!NewName()) return false;
        depth_ = 2;
        // Added before its members arrive, so the last section is the open one for as long as the
        // depth is 2.
        document.sections.push_back({pendingName_, {}});
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Fail("the file is a list, not an object of named values");
        return Fail("'" + Where() + "' is a list; this file holds only named values");
    }
    bool end_array() override { return true; }
    // Only remembers the name; the checks wait for the value, when its kind is known too.
    bool key(string_t& name) override {
        pendingName_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        if (!problem.empty()) return false;
        // Whatever was being read, reading past the last byte means the text stops short.
        if (position > size_) {
            problem = "the file ends too early (cut short?)";
            return false;
        }
        std::string what = ex.what();
        // nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1, column 2:
        // ".
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        problem = "not JSON: " + EchoText(what, 160);
        return false;
    }

private:
    // Keeps the first reason and returns false, which a handler passes on to stop the parser.
    bool Fail(std::string why) {
        if (problem.empty()) problem = std::move(why);
        return false;
    }

    // Names the spot for a message: "volume" inside section "audio" reads as audio.volume.
    std::string Where() const {
        std::string out = depth_ == 2 ? document.sections.back().name + "." : "";
        return EchoText(out + pendingName_, 60);
    }

    // The pending name is new in its object, and the document still has room.
    bool NewName() {
        if (++members_ > limits_.maxMembers)
            return Fail("the file holds more than " + std::to_string(limits_.maxMembers) + " values");
        // One set serves the whole document, so a section's member is entered with its section's
        // name: "volume" may appear in both "audio" and "music".
        std::string full = depth_ == 2 ? document.sections.back().name + '\n' + pendingName_ : pendingName_;
        if (!seen_.insert(std::move(full)).second) return Fail("'" + Where() + "' is given twice");
        return true;
    }

    bool Put(Value value) {
        if (depth_ == 0) return Fail("the file is a single value, not an object of named values");
        if (!NewName()) return false;
        if (depth_ == 1) {
            document.values.push_back({pendingName_, std::move(value)});
        } else {
            document.sections.back().members.push_back({pendingName_, std::move(value)});
        }
        return true;
    }

    Limits limits_;
    size_t size_;
    // 0 before the top-level object, 1 inside it, 2 inside a section.
    int depth_ = 0;
    size_t members_ = 0;
    std::string pendingName_;
    std::set<std::string> seen_;
};

Json ToJson(const Value& v) {
    switch (v.type) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Boolean:
            return v.b;
        case Value::Type::Integer:
            return v.i;
        case Value::Type::Number:
            // JSON has no infinity or NaN, so these become null and read back as Null, not Number.
            return std::isfinite(v.d) ? Json(v.d) : Json(nullptr);
        case Value::Type::Text:
            // Dumping throws on text that is not UTF-8, so it is converted first.
            return ValidUtf8(v.s);
    }
    return nullptr;
}

}  // namespace

ParseResult Parse(std::string_view text, const Limits& limits) {
    ParseResult out;
    if (text.size() > limits.maxBytes) {
        out.problem = "the file is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return out;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        out.problem = "the file is empty";
        return out;
    }
    Builder builder(limits, text.size());
    // The final true makes the parser refuse anything but whitespace after the top-level object.
    const bool ok =
        Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    if (!ok || !builder.problem.empty()) {
        out.problem = builder.problem.empty() ? "not JSON" : builder.problem;
        return out;
    }
    out.document = std::move(builder.document);
    return out;
}

std::string Write(const Document& document) {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // Assigning by name means a name repeated in a hand-built document keeps its first place and
    // takes the last value.
    for (const Member& m : document.values) root[ValidUtf8(m.name)] = ToJson(m.value);
    for (const Section& s : document.sections) {
        // Starting from an object makes an empty section come out as {} rather than null.
        nlohmann::ordered_json section = nlohmann::ordered_json::object();
        for (const Member& m : s.members) section[ValidUtf8(m.name)] = ToJson(m.value);
        root[ValidUtf8(s.name)] = std::move(section);
    }
    return root.dump(2) + "\n";
}

std::string ShortestFloat(float value) {
    char buf[32];
    // Nine significant digits are enough for any finite float, so the loop ends with an exact
    // text. For 41.25 it tries 4e+01, 41 and 41.2 before 41.25 matches.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

}  // namespace FlatDocument
