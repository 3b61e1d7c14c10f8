#include "levels/LevelDesign.h"

#include <algorithm>
#include <cmath>

#include "gameplay/TypeBrick.h"

namespace {
constexpr double kMarkGap = 0.12;

int RoundTo(double value, int step) {
    return static_cast<int>(std::floor(value / step + 0.5)) * step;
}

// Python's floor division, which the designer's rules are written in.
int FloorDiv(int a, int b) {
    return static_cast<int>(std::floor(static_cast<double>(a) / b));
}

double Median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int FirstStar(const WallFigures& wall) {
    // Clearing the wall always earns it, on every display: the win count-up may stop up to 24 short.
    return std::max(10, FloorDiv(wall.score - 25, 10) * 10);
}
}  // namespace

WallFigures FiguresOf(const std::array<std::array<int, COL>, ROW>& grid) {
    WallFigures f;
    for (const auto& row : grid)
        for (int code : row) {
            if (!CellPlacesBrick(code)) continue;
            if (!CellCountsTowardSum(code)) {
                ++f.blocks;
                continue;
            }
            // A code without a kind of its own keeps the template's, which breaks at the first hit.
            const TypeBrick kind = CellKind(code).value_or(TypeBrick::empty);
            ++f.bricks;
            f.hits += HitsToBreak(kind);
            f.score += PointsToBreak(kind);
        }
    return f;
}

std::vector<std::pair<int, int>> SealedBricks(const std::array<std::array<int, COL>, ROW>& grid) {
    auto free = [&grid](int r, int c) {
        return c >= 0 && c < COL && r >= 0 && r < ROW &&
               !(CellPlacesBrick(grid[r][c]) && !CellCountsTowardSum(grid[r][c]));
    };
    auto openBelow = [&](int r, int c) { return c >= 0 && c < COL && (r >= ROW || free(r, c)); };
    std::array<std::array<bool, COL>, ROW> reached{};
    std::vector<std::pair<int, int>> todo;
    for (int c = 0; c < COL; ++c) todo.push_back({ROW - 1, c});
    while (!todo.empty()) {
        const auto [r, c] = todo.back();
        todo.pop_back();
        if (!free(r, c) || reached[r][c]) continue;
        reached[r][c] = true;
        todo.push_back({r - 1, c});
        todo.push_back({r + 1, c});
        for (int side : {c - 1, c + 1}) {
            if (!free(r, side)) continue;
            if ((free(r - 1, c) && free(r - 1, side)) || (openBelow(r + 1, c) && openBelow(r + 1, side)))
                todo.push_back({r, side});
        }
    }
    auto touched = [&reached](int r, int c) {
        const int around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : around) {
            const int rr = r + d[0], cc = c + d[1];
            if (rr >= 0 && rr < ROW && cc >= 0 && cc < COL && reached[rr][cc]) return true;
        }
        return false;
    };
    std::vector<std::pair<int, int>> sealed;
    for (int r = 0; r < ROW; ++r)
        for (int c = 0; c < COL; ++c)
            if (CellCountsTowardSum(grid[r][c]) && !touched(r, c)) sealed.push_back({r, c});
    return sealed;
}

LevelTargets SpreadStars(int star1, int star3) {
    star3 = std::max(star3, star1 + 20);
    while (star1 > (1 - 2 * kMarkGap) * star3) star3 += 10;
    int star2 = 0;
    for (;;) {
        const int low = static_cast<int>(std::ceil((star1 + kMarkGap * star3) / 10)) * 10;
        const int high = static_cast<int>(std::floor((star3 - kMarkGap * star3) / 10)) * 10;
        star2 = std::min(std::max(RoundTo((star1 + star3) / 2.0, 10), low), high);
        if (star2 >= low && star2 <= high) break;
        star3 += 10;  // rounding left no room: widen the bar
    }
    return {0, star1, star2, star3};
}

LevelTargets TargetsBeforePlay(const WallFigures& wall) {
    LevelTargets t = SpreadStars(FirstStar(wall), wall.score + 200);
    t.limit = std::max(1, static_cast<int>(std::ceil(wall.hits + 12 + 0.25 * wall.blocks)));
    return t;
}

LevelTargets TargetsFromPlay(const WallFigures& wall, const std::vector<StrongRun>& runs) {
    if (runs.empty()) return TargetsBeforePlay(wall);
    std::vector<int> needs, scores;
    for (const StrongRun& r : runs)
        if (r.won) {
            needs.push_back(r.need);
            scores.push_back(r.score);
        }
    int worst = 0;
    if (needs.empty())
        for (const StrongRun& r : runs) worst = std::max(worst, r.need);
    else
        worst = *std::max_element(needs.begin(), needs.end());
    const int limit = worst + std::max(2, static_cast<int>(std::ceil(0.1 * worst)));
    if (scores.empty()) scores.push_back(wall.score);
    LevelTargets t = SpreadStars(FirstStar(wall), static_cast<int>(std::ceil(Median(scores) / 10)) * 10);
    t.limit = std::max(1, limit);
    return t;
}
