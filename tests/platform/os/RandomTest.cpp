// The game's random numbers: reproducible from a seed, half-open integer ranges, closed float ranges.
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Seeds whose first draw puts all 24 bits a float range uses at one end (found by search).
constexpr uint64_t kSeedFirstDrawTop = 8280086;
constexpr uint64_t kSeedFirstDrawZero = 15115159;

TEST(Random, TheSameSeedPlaysTheSameSequence) {
    Random a(42), b(42), other(43);
    int differs = 0;
    // All three generators make one integer and one float draw per turn, so they stay at the same
    // place in their sequences; the float drawn from other is thrown away for that reason alone.
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        EXPECT_EQ(a.Range(-1.f, 1.f), b.Range(-1.f, 1.f));
        differs += x != other.Range(0, 1000);
        other.Range(-1.f, 1.f);
    }
    // Unrelated sequences agree about once in 1000 draws here, so some 999 differences are
    // expected and 900 leaves ample room.
    EXPECT_GT(differs, 900) << "another seed, another game";
    a.Seed(7);
    Random fresh(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU64(), fresh.NextU64()) << "Seed starts over";
    // A default-constructed generator is seeded with 1.
    Random one(1), byDefault;
    EXPECT_EQ(one.NextU64(), byDefault.NextU64());
}

TEST(Random, IntegerRangesNeverReturnTheirMaximum) {
    struct Row {
        int min, max;
    };
    const Row rows[] = {{0, 10}, {-5, 5}, {3, 4}, {0, 2}, {-100, -90}, {0, 14}};
    Random r(3);
    for (const Row& row : rows) {
        // One counter per possible value: -5..5 has ten, and -5 lands in slot 0. The two ASSERTs
        // must stay ahead of the increment, since they keep the index inside the vector.
        std::vector<int> seen(static_cast<size_t>(row.max - row.min), 0);
        for (int i = 0; i < 20000; ++i) {
            int v = r.Range(row.min, row.max);
            ASSERT_GE(v, row.min) << row.min << ".." << row.max;
            ASSERT_LT(v, row.max) << row.min << ".." << row.max;
            ++seen[static_cast<size_t>(v - row.min)];
        }
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_GT(seen[i], 0) << "every value comes up: " << row.min + static_cast<int>(i);
    }
    EXPECT_EQ(r.Range(7, 7), 7) << "an empty range gives its minimum";
    EXPECT_EQ(r.Range(9, 2), 9);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so it shows up an
        // overflow in the subtraction.
        int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangesIncludeBothEnds) {
    struct Row {
        float min, max;
    };
    const Row rows[] = {{0, 1},    {0.1f, 0.7f}, {-3.3f, 8.9f}, {-1, 1},
                        {45, 135}, {0.4f, 0.8f}, {1e-3f, 3e-3f}};
    for (const Row& row : rows) {
        // Made anew for each row, because the seeds promise an extreme value for the first draw
        // alone. The comparisons are exact, so a rounding slip in the scaling would show.
        Random top(kSeedFirstDrawTop), zero(kSeedFirstDrawZero);
        EXPECT_EQ(top.Range(row.min, row.max), row.max) << row.min << ".." << row.max;
        EXPECT_EQ(zero.Range(row.min, row.max), row.min) << row.min << ".." << row.max;
        Random r(11);
        for (int i = 0; i < 20000; ++i) {
            float v = r.Range(row.min, row.max);
            ASSERT_GE(v, row.min);
            ASSERT_LE(v, row.max);
        }
    }
    Random top(kSeedFirstDrawTop);
    EXPECT_EQ(top.Value(), 1.f);
}

TEST(Random, DrawsAreRoughlyUniform) {
    Random r(2026);
    const int n = 100000;
    int ints[10] = {}, floats[10] = {};
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        ++ints[r.Range(0, 10)];
        float v = r.Value();
        sum += v;
        // Value can return exactly 1, which would give bucket 10; the cap puts it in the last one.
        ++floats[std::min(9, static_cast<int>(v * 10))];
    }
    for (int b = 0; b < 10; ++b) {
        // Each bucket expects 10000 hits with a standard deviation near 95, so the margin of 1000
        // is wide, and the fixed seed makes the result repeatable.
        EXPECT_NEAR(ints[b], n / 10, n / 100) << "integer bucket " << b;
        EXPECT_NEAR(floats[b], n / 10, n / 100) << "float bucket " << b;
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}

}  // namespace
