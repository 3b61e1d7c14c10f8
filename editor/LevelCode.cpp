#include "editor/LevelCode.h"

#include <array>
#include <cstdint>
#include <vector>

#include "editor/EditorModel.h"

namespace {
constexpr char kMark = 'R';
constexpr char kVersion = '1';
constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The codes an editor paints, by symbol; any other cell code follows an escape symbol whole.
constexpr std::array<int, 11> kSymbols = {0, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};
constexpr unsigned kEscape = 15;
constexpr int kHalf = COL / 2;

class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (count_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() |= static_cast<uint8_t>(0x80u >> (count_ % 8));
            ++count_;
        }
    }
    // Zig-zag, so a negative number costs what its size does: a 6-bit length, then the bits.
    void PutNumber(int value) {
        const uint32_t z = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
        int bits = 0;
        while (bits < 32 && (z >> bits) != 0) ++bits;
        Put(static_cast<uint32_t>(bits), 6);
        Put(z, bits);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t count_ = 0;
};

class BitReader {
public:
    BitReader(const std::vector<uint8_t>& bytes, size_t size) : bytes_(bytes), size_(size) {}
    bool Get(int bits, uint32_t& value) {
        value = 0;
        for (int i = 0; i < bits; ++i) {
            if (at_ >= size_ * 8) return false;
            value = (value << 1) | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u);
            ++at_;
        }
        return true;
    }
    bool GetNumber(int& value) {
        uint32_t bits = 0, z = 0;
        if (!Get(6, bits) || bits > 32 || !Get(static_cast<int>(bits), z)) return false;
        // Only the shortest form: one level has one code.
        if (bits > 0 && (z >> (bits - 1)) != 1) return false;
        value = static_cast<int>((z >> 1) ^ (~(z & 1) + 1));
        return true;
    }
    // What is left of the last byte must be blank, and no byte may follow.
    bool AtEnd() const {
        for (size_t i = at_; i < size_ * 8; ++i)
            if ((bytes_[i / 8] >> (7 - i % 8)) & 1u) return false;
        return (at_ + 7) / 8 == size_;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t size_;
    size_t at_ = 0;
};

uint32_t Crc32(std::string_view head, const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    auto add = [&crc](uint8_t byte) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (~(crc & 1) + 1));
    };
    for (char c : head) add(static_cast<uint8_t>(c));
    for (size_t i = 0; i < size; ++i) add(data[i]);
    return ~crc;
}

bool Mirrored(const EditorModel::Grid& grid) {
    for (const auto& row : grid)
        for (int c = 0; c < kHalf; ++c)
            if (row[c] != row[COL - 1 - c]) return false;
    return true;
}

void PutGrid(BitWriter& out, const EditorModel::Grid& grid) {
    const bool mirror = Mirrored(grid);
    int rows = ROW;
    while (rows > 0 && grid[rows - 1] == std::array<int, COL>{}) --rows;
    out.Put(mirror, 1);
    out.Put(static_cast<uint32_t>(rows), 4);
    int previous = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < (mirror ? kHalf : COL); ++c) {
            const int code = grid[r][c];
            if (code == previous) {
                out.Put(0, 1);
                continue;
            }
            previous = code;
            unsigned symbol = kEscape;
            for (unsigned s = 0; s < kSymbols.size(); ++s)
                if (kSymbols[s] == code) symbol = s;
            out.Put(1, 1);
            out.Put(symbol, 4);
            if (symbol == kEscape) out.Put(static_cast<uint32_t>(code), 7);
        }
}

bool GetGrid(BitReader& in, EditorModel::Grid& grid) {
    uint32_t mirror = 0, rows = 0;
    if (!in.Get(1, mirror) || !in.Get(4, rows) || rows > ROW) return false;
    int previous = 0;
    for (uint32_t r = 0; r < rows; ++r)
        for (int c = 0; c < (mirror ? kHalf : COL); ++c) {
            uint32_t fresh = 0, symbol = 0, code = 0;
            if (!in.Get(1, fresh)) return false;
            if (fresh) {
                if (!in.Get(4, symbol)) return false;
                if (symbol < kSymbols.size()) {
                    code = static_cast<uint32_t>(kSymbols[symbol]);
                } else if (symbol != kEscape || !in.Get(7, code) || code > 99) {
                    return false;
                }
                previous = static_cast<int>(code);
            }
            grid[r][c] = previous;
            if (mirror) grid[r][COL - 1 - c] = previous;
        }
    return true;
}

// Names in capitals, digits and the common signs take six bits a letter; others seven.
bool Narrow(const std::string& name) {
    for (char c : name)
        if (c < 0x20 || c > 0x5f) return false;
    return true;
}

std::string CodeText(std::string_view text) {
    const size_t hash = text.rfind('#');
    if (hash != std::string_view::npos) text = text.substr(hash + 1);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}
}  // namespace

std::string LevelCode(const OwnLevel& level) {
    std::string why;
    std::optional<EditorModel> model = EditorModel::FromText(level.levelText, level.name, why);
    if (!model || model->Figures().bricks == 0) return "";
    BitWriter out;
    PutGrid(out, model->grid());
    const LevelTargets& t = model->targets();
    for (int n : {t.limit, t.star1, t.star2, t.star3}) out.PutNumber(n);
    const std::string name = CleanLevelName(level.name);
    const bool narrow = Narrow(name);
    out.Put(static_cast<uint32_t>(name.size()), 5);
    out.Put(narrow ? 0 : 1, 1);
    for (char c : name) out.Put(static_cast<uint32_t>(c - 0x20), narrow ? 6 : 7);

    std::vector<uint8_t>& bytes = out.bytes();
    const char head[2] = {kMark, kVersion};
    const uint32_t crc = Crc32({head, 2}, bytes.data(), bytes.size());
    for (int shift : {24, 16, 8}) bytes.push_back(static_cast<uint8_t>(crc >> shift));

    std::string code(head, 2);
    uint32_t acc = 0;
    int held = 0;
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        held += 8;
        while (held >= 6) {
            held -= 6;
            code += kDigits[(acc >> held) & 63u];
        }
    }
    if (held > 0) code += kDigits[(acc << (6 - held)) & 63u];
    return code;
}

namespace {
// The digits after the mark and version as bytes, the checksum checked and cut off; false and `error` else.
bool Unpack(const std::string& text, std::vector<uint8_t>& bytes, std::string& error) {
    uint32_t acc = 0;
    int held = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const size_t digit = kDigits.find(text[i]);
        if (digit == std::string_view::npos) {
            error = "it has a character no level code has";
            return false;
        }
        acc = (acc << 6) | static_cast<uint32_t>(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(acc >> held));
        }
    }
    error = "the code is damaged or cut short";
    // Bits left over from the last digit are the writer's padding: blank.
    if (held >= 6 || (acc & ((1u << held) - 1)) != 0 || bytes.size() < 4) return false;
    const size_t size = bytes.size() - 3;
    const uint32_t crc = Crc32(text.substr(0, 2), bytes.data(), size);
    for (int i = 0; i < 3; ++i)
        if (bytes[size + i] != static_cast<uint8_t>(crc >> (24 - 8 * i))) return false;
    bytes.resize(size);
    error.clear();
    return true;
}

// The level text and name the bits hold; false when they do not read as the writer writes them.
bool Unfold(const std::vector<uint8_t>& bytes, std::string& levelText, std::string& name) {
    BitReader in(bytes, bytes.size());
    EditorModel::Grid grid{};
    std::array<int, 4> numbers{};
    uint32_t length = 0, wide = 0;
    bool ok = GetGrid(in, grid);
    for (int& n : numbers) ok = ok && in.GetNumber(n);
    ok = ok && in.Get(5, length) && length <= kMaxNameLength && in.Get(1, wide);
    for (uint32_t i = 0; ok && i < length; ++i) {
        uint32_t c = 0;
        ok = in.Get(wide ? 7 : 6, c) && c <= 0x5e;
        name += static_cast<char>(c + 0x20);
    }
    if (!ok || !in.AtEnd()) return false;
    levelText = "0\n";
    for (int n : numbers) levelText += std::to_string(n) + "\n";
    for (const auto& row : grid) levelText += LevelRowText(row) + "\n";
    return true;
}
}  // namespace

std::optional<OwnLevel> ReadLevelCode(std::string_view given, std::string& error) {
    if (given.size() > kMaxLevelCodeText) {
        error = "it is too long for a level code";
        return std::nullopt;
    }
    const std::string text = CodeText(given);
    if (text.empty()) {
        error = "there is no level code in it";
        return std::nullopt;
    }
    if (text[0] != kMark || text.size() < 2) {
        error = "it is not a level code of this game";
        return std::nullopt;
    }
    if (text[1] != kVersion) {
        error = "it is a level code of another version of the game";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (!Unpack(text, bytes, error)) return std::nullopt;
    std::string levelText, name;
    if (!Unfold(bytes, levelText, name)) {
        error = "the code is damaged or cut short";
        return std::nullopt;
    }
    // The same reading as a level file brought in by hand.
    std::string why;
    std::optional<OwnLevel> level =
        DecodeOwnLevel(EncodeOwnLevel({name, 0, Winnable::unknown, levelText}), "", why);
    if (!level) {
        error = why;
        return std::nullopt;
    }
    if (CountBricksToClear(ParseLevelFile(level->levelText, "code")) == 0) {
        error = "its level has no brick to clear";
        return std::nullopt;
    }
    return level;
}

std::string LevelLink(const std::string& base, const std::string& code) {
    if (base.empty()) return code;
    return base.substr(0, base.find('#')) + "#" + code;
}
