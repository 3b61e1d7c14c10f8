#include "levels/DailyLevel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {
struct Shape {
    const char* name;
    bool asymmetric;
    std::vector<std::string> rows;
};
struct Pool {
    const char* name;
    int first;
    std::vector<std::string> shapes;
};

const std::vector<Shape>& Shapes() {
#define SHAPE(name, asymmetric, ...) {name, asymmetric, {__VA_ARGS__}},
#define POOL(...)
    static const std::vector<Shape> shapes = {
#include "levels/DailyShapes.inc"
    };
#undef SHAPE
#undef POOL
    return shapes;
}

const std::vector<Pool>& Pools() {
#define SHAPE(...)
#define POOL(name, first, ...) {name, first, {__VA_ARGS__}},
    static const std::vector<Pool> pools = {
#include "levels/DailyShapes.inc"
    };
#undef SHAPE
#undef POOL
    return pools;
}

const Shape* FindShape(const std::string& name) {
    for (const Shape& s : Shapes())
        if (name == s.name) return &s;
    return nullptr;
}

// The designer's numbers, as tools/make-levels has them.
constexpr int kLastBrickRow = 10;
constexpr int kFirstBronze = 8, kFirstBlock = 12, kFirstSilver = 15, kFirstGold = 25;
constexpr int kBlocksOnlyAtSidesBefore = 30;
constexpr int kLevelCount = 500;
constexpr double kBricksFirst = 22, kBricksLast = 70;  // the bricks a level aims at, first to last
constexpr size_t kNearestPictures = 10;
constexpr int kBlock = 20, kBronze = 21, kSilver = 22, kGold = 23;
// red, yellow, green, blue, purple, white
constexpr std::array<int, 6> kOrderedColours = {14, 15, 11, 10, 13, 12};
constexpr std::array<int, 4> kArmour = {0, kBronze, kSilver, kGold};
constexpr std::array<int, 4> kArmourFirst = {0, kFirstBronze, kFirstSilver, kFirstGold};

uint64_t Mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A fixed number in [0, 1) for a date's key: the designer's only source of variety.
double Unit(uint64_t seed, std::string_view key, int a = 0) {
    uint64_t h = Mix(seed);
    for (char c : key) h = Mix(h ^ static_cast<unsigned char>(c));
    h = Mix(h ^ static_cast<uint64_t>(static_cast<uint32_t>(a)));
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

enum class Role { regular, showpiece };

double Progress(int n) {
    return static_cast<double>(n - 1) / (kLevelCount - 1);
}

int Hits(int code) {
    return code == kBronze ? 2 : code == kSilver ? 3 : code == kGold ? 4 : 1;
}

using Grid = std::array<std::array<int, COL>, ROW>;

struct Design {
    const Shape* shape = nullptr;
    std::vector<std::string> rows;  // flipped as the design asks
    int top = 0;
    std::map<char, int> codes;  // role -> cell code
};

// The grid of a design, or nullopt when it breaks one of the designer's rules for a level like `n`.
std::optional<Grid> Build(const Design& d, int n) {
    const int height = static_cast<int>(d.rows.size());
    if (d.top < 0 || d.top + height - 1 > kLastBrickRow) return std::nullopt;
    Grid g{};
    for (int r = 0; r < height; ++r) {
        if (d.rows[r].size() != COL) return std::nullopt;
        for (int c = 0; c < COL; ++c) {
            const char ch = d.rows[r][c];
            if (ch == '.') continue;
            const auto at = d.codes.find(ch);
            if (at == d.codes.end()) return std::nullopt;
            g[d.top + r][c] = at->second;
        }
    }
    if (!d.shape->asymmetric)
        for (const auto& row : g)
            for (int c = 0; c < COL / 2; ++c)
                if (row[c] != row[COL - 1 - c]) return std::nullopt;
    int bricks = 0;
    for (const auto& row : g)
        for (int c = 0; c < COL; ++c) {
            const int code = row[c];
            if ((code == kBronze && n < kFirstBronze) || (code == kSilver && n < kFirstSilver) ||
                (code == kGold && n < kFirstGold) || (code == kBlock && n < kFirstBlock))
                return std::nullopt;
            if (code == kBlock && n < kBlocksOnlyAtSidesBefore && c > 1 && c < COL - 2) return std::nullopt;
            bricks += CellCountsTowardSum(code);
        }
    if (bricks == 0 || !SealedBricks(g).empty()) return std::nullopt;
    return g;
}

int HitsOf(const Grid& g) {
    int hits = 0;
    for (const auto& row : g)
        for (int code : row)
            if (CellCountsTowardSum(code)) hits += Hits(code);
    return hits;
}

bool IsEnclosure(const std::string& name) {
    for (const Pool& p : Pools())
        if (std::string_view(p.name) == "enclosure")
            for (const std::string& s : p.shapes)
                if (s == name) return true;
    return false;
}

// The era a drawing of the eras' pools comes from, by its name ("rings-2-5"); "" for a hand-drawn picture.
std::string_view EraOf(std::string_view name) {
    for (std::string_view era :
         {"creatures", "rings", "enclosures", "armour", "bonus-walls", "mazes", "weaves", "fortresses"})
        if (name.size() > era.size() && name.substr(0, era.size()) == era && name[era.size()] == '-')
            return era;
    return "";
}

int BlocksOf(const Shape& shape) {
    int blocks = 0;
    for (const std::string& row : shape.rows)
        blocks += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return blocks;
}

int CodeOf(int kind, size_t index, int firstColour) {
    if (kind > 0) return kArmour[kind];
    return kOrderedColours[(static_cast<size_t>(firstColour) + index) % kOrderedColours.size()];
}

// Role letter -> armour step: plain colours early, armour rising with the level it plays like.
std::map<char, int> Kinds(int n, const Shape& shape, Role role, uint64_t seed, std::vector<char>& letters) {
    std::set<char> seen;
    for (const std::string& row : shape.rows)
        for (char ch : row)
            if (ch != '.' && ch != '#') seen.insert(ch);
    letters.assign(seen.begin(), seen.end());
    const double p = Progress(n);
    const bool bonusWall = EraOf(shape.name) == "bonus-walls";
    double base = role == Role::showpiece ? 0.9 + 2.1 * p : 0.55 + 2.0 * p + 0.25;
    if (bonusWall) base -= 1.5;  // the bonus walls stay mostly plain
    // The blocks are the difficulty: every extra contact inside is a chance to lose the ball.
    if (role == Role::regular && (IsEnclosure(shape.name) || BlocksOf(shape) >= 6)) base -= 1.2;
    std::map<char, int> kinds;
    for (size_t i = 0; i < letters.size(); ++i) {
        const double inner =
            0.35 * static_cast<double>(i) / static_cast<double>(std::max<size_t>(1, letters.size() - 1));
        const double level = base + inner + (Unit(seed, "armour", letters[i]) - 0.5) * 1.4;
        int k = std::clamp(static_cast<int>(std::floor(level + 0.5)), 0, 3);
        while (k > 0 && n < kArmourFirst[k]) --k;
        // A bonus wall's plain bricks drop the bonuses; its accent is metal.
        if (bonusWall && role == Role::regular) k = letters[i] == 'e' ? std::max(2, k) : 0;
        kinds[letters[i]] = k;
    }
    return kinds;
}

std::optional<Grid> Fit(Design& design, int n, Role role, uint64_t seed) {
    std::vector<char> letters;
    std::map<char, int> kinds = Kinds(n, *design.shape, role, seed, letters);
    const int firstColour = static_cast<int>(Unit(seed, "colour") * kOrderedColours.size());
    for (size_t i = 0; i < letters.size(); ++i)
        design.codes[letters[i]] = CodeOf(kinds[letters[i]], i, firstColour);
    design.codes['#'] = kBlock;
    int cells = 0;
    for (const std::string& row : design.shape->rows)
        for (char ch : row) cells += ch != '.' && ch != '#';
    const double p = Progress(n);
    // Too much armour makes a long level rather than a hard one: strip it, commonest role first.
    const double cap = std::max(role == Role::showpiece ? 42 + 88 * p : 32 + 68 * p,
                                static_cast<double>(cells) * (1.1 + 0.6 * p));
    while (true) {
        std::optional<Grid> grid = Build(design, n);
        if (!grid) return std::nullopt;
        const bool armoured =
            std::any_of(kinds.begin(), kinds.end(), [](const auto& k) { return k.second > 0; });
        if (HitsOf(*grid) <= cap || !armoured) return grid;
        char pick = 0;
        int most = -1;
        for (const auto& [ch, kind] : kinds) {
            if (kind == 0) continue;
            int count = 0;
            for (const std::string& row : design.shape->rows)
                count += static_cast<int>(std::count(row.begin(), row.end(), ch));
            if (count * kind >= most) {
                most = count * kind;
                pick = ch;
            }
        }
        kinds[pick] -= 1;
        design.codes[pick] = kinds[pick] > 0
                                 ? kArmour[kinds[pick]]
                                 : kOrderedColours[static_cast<size_t>(pick + n) % kOrderedColours.size()];
    }
}

// The drawings a date's level may be made of, in the order its attempts take them.
std::vector<std::string> PoolFor(int n, Role role, uint64_t seed, int weekday) {
    std::vector<std::string> pool;
    if (weekday > 0) {
        // From Tuesday on, the eras' drawings of the day.
        for (const Pool& p : Pools())
            if (std::string_view(p.name) == "era" && p.first == weekday)
                pool.insert(pool.end(), p.shapes.begin(), p.shapes.end());
        return pool;
    }
    auto add = [&pool](std::string_view name, int upTo) {
        for (const Pool& p : Pools())
            if (name == p.name && upTo >= p.first) pool.insert(pool.end(), p.shapes.begin(), p.shapes.end());
    };
    if (role == Role::showpiece) {
        add("showpiece", n);
    } else if (n >= kBlocksOnlyAtSidesBefore && Unit(seed, "enclosure") < 0.35) {
        add("enclosure", n);
    } else {
        if (n >= kFirstBlock && Unit(seed, "side") < 0.15) add("side", n);
        add("plain", n);
        // The pictures closest in size to the level's aim, as the designer picks them, so that Monday stays
        // the smallest wall of the week.
        const double aim = kBricksFirst + (kBricksLast - kBricksFirst) * Progress(n);
        auto away = [aim](const std::string& name) {
            const Shape* shape = FindShape(name);
            int cells = 0;
            if (shape)
                for (const std::string& row : shape->rows)
                    cells += static_cast<int>(
                        std::count_if(row.begin(), row.end(), [](char c) { return c != '.' && c != '#'; }));
            return std::abs(cells - aim);
        };
        std::stable_sort(pool.begin(), pool.end(),
                         [&away](const std::string& a, const std::string& b) { return away(a) < away(b); });
        if (pool.size() > kNearestPictures) pool.resize(kNearestPictures);
    }
    return pool;
}
}  // namespace

std::optional<DailyDate> ParseDailyDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&text](size_t at, size_t length, int& out) {
        for (size_t i = at; i < at + length; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        std::from_chars(text.data() + at, text.data() + at + length, out);
        return true;
    };
    DailyDate d;
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return std::nullopt;
    if (d.year < 2000 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
    if (DailyDateOf(DailyDayNumber(d)) != d) return std::nullopt;  // the 30th of February, and the like
    return d;
}

std::string DailyDateText(const DailyDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

int DailyDayNumber(const DailyDate& date) {
    // Days from the civil calendar, in whole numbers.
    const int y = date.year - (date.month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DailyDate DailyDateOf(int dayNumber) {
    const int z = dayNumber + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    DailyDate d;
    d.day = doy - (153 * mp + 2) / 5 + 1;
    d.month = mp < 10 ? mp + 3 : mp - 9;
    d.year = yoe + era * 400 + (d.month <= 2);
    return d;
}

int DailyWeekday(const DailyDate& date) {
    return ((DailyDayNumber(date) + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
}

double DailyDifficulty(const DailyDate& date) {
    return DailyWeekday(date) / 6.0;
}

int DailyEquivalentLevel(const DailyDate& date) {
    return 20 + 63 * DailyWeekday(date);  // Monday like level 20, Sunday like level 398
}

std::optional<DailyLevel> DesignDaily(const DailyDate& date, int attempt) {
    const int n = DailyEquivalentLevel(date);
    const Role role = DailyWeekday(date) == 6 ? Role::showpiece : Role::regular;
    const uint64_t seed =
        Mix(0x5265626f756e64ull ^ static_cast<uint64_t>(static_cast<uint32_t>(DailyDayNumber(date))));
    const std::vector<std::string> pool = PoolFor(n, role, seed, DailyWeekday(date));
    if (pool.empty()) return std::nullopt;
    const size_t start = static_cast<size_t>(Unit(seed, "shape") * static_cast<double>(pool.size()));
    for (size_t k = 0; k < pool.size(); ++k) {
        const Shape* shape = FindShape(pool[(start + static_cast<size_t>(attempt) + k) % pool.size()]);
        if (!shape) continue;
        Design design;
        design.shape = shape;
        design.rows = shape->rows;
        const bool blocks = std::any_of(shape->rows.begin(), shape->rows.end(), [](const std::string& r) {
            return r.find('#') != std::string::npos;
        });
        if (blocks && n < kFirstBlock) continue;
        if (shape->asymmetric && Unit(seed, "mirror", attempt) < 0.5)
            for (std::string& row : design.rows) std::reverse(row.begin(), row.end());
        // An era's drawing stands where the designer placed it, already turned as it chose.
        const bool drawn = !EraOf(shape->name).empty();
        if (!drawn && !blocks && role == Role::regular && Unit(seed, "upside", attempt) < 0.2)
            std::reverse(design.rows.begin(), design.rows.end());
        design.top = drawn ? 0 : std::min(1, kLastBrickRow + 1 - static_cast<int>(design.rows.size()));
        if (std::optional<Grid> grid = Fit(design, n, role, Mix(seed + static_cast<uint64_t>(attempt)))) {
            DailyLevel level;
            level.date = date;
            level.attempt = attempt;
            level.shape = shape->name;
            level.grid = *grid;
            return level;
        }
    }
    return std::nullopt;
}

std::string DailyDesignerVersion() {
    // Bumped with every change to the rules below that moves a date's wall.
    constexpr int kRules = 2;
    uint64_t h = Mix(kRules);
    for (const Shape& shape : Shapes()) {
        for (const char* c = shape.name; *c; ++c) h = Mix(h ^ static_cast<unsigned char>(*c));
        for (const std::string& row : shape.rows)
            for (char c : row) h = Mix(h ^ static_cast<unsigned char>(c));
    }
    for (const Pool& pool : Pools())
        for (const std::string& name : pool.shapes)
            for (char c : name)
                h = Mix(h ^ static_cast<unsigned char>(c) ^ static_cast<uint64_t>(pool.first));
    char text[32];
    std::snprintf(text, sizeof text, "%d-%016llx", kRules, static_cast<unsigned long long>(h));
    return text;
}

std::string DailyLevelText(const DailyLevel& level, const LevelTargets& t) {
    std::string text = "0\n";
    for (int n : {t.limit, t.star1, t.star2, t.star3}) text += std::to_string(n) + "\n";
    for (const auto& row : level.grid) text += LevelRowText(row) + "\n";
    return text;
}
