#include "editor/LevelCode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/EditorModel.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A level as the editor writes it, from a painter's strokes.
OwnLevel Painted(const std::string& name, const std::vector<std::array<int, 5>>& strokes, LevelTargets t) {
    EditorModel m;
    for (const auto& s : strokes) {
        m.Pick(static_cast<TypeBrick>(s[0]));
        m.Stroke(s[1], s[2], s[3], s[4]);
    }
    m.SetTargets(t);
    return {name, 0, Winnable::unknown, m.Text()};
}

std::string WithCell(std::string text, int row, int col, const char* code) {
    // The fifth line is the last header line; grid rows follow, a cell every three characters.
    size_t at = 0;
    for (int i = 0; i < 5 + row; ++i) at = text.find('\n', at) + 1;
    text.replace(at + 3 * static_cast<size_t>(col), 2, code);
    return text;
}

TEST(LevelCode, ReadsBackTheLevelItWasMadeOf) {
    const int gold = static_cast<int>(TypeBrick::gold), red = static_cast<int>(TypeBrick::red),
              block = static_cast<int>(TypeBrick::block);
    OwnLevel odd = Painted("odd", {{red, 0, 0, 0, 3}}, {12, 100, 200, 300});
    odd.levelText = WithCell(WithCell(odd.levelText, 13, 9, "05"), 7, 4, "99");
    const OwnLevel levels[] = {
        Painted("Castle of Doom", {{gold, 2, 0, 2, 9}}, {40, 500, 900, 1400}),         // mirrored, lower case
        Painted("LEFT", {{red, 0, 0, 13, 0}, {block, 13, 1, 13, 9}}, {1, 0, 0, 0}),    // every row, one-sided
        Painted("{~}", {{gold, 5, 5, 5, 5}}, {kMaxLevelLimit, 0, kMaxStarTarget, 1}),  // the numbers' reach
        odd,  // cell codes the palette has no button for
    };
    for (const OwnLevel& level : levels) {
        const std::string code = LevelCode(level);
        ASSERT_FALSE(code.empty()) << level.name;
        EXPECT_EQ(code.substr(0, 2), "R1");
        std::string error;
        std::optional<OwnLevel> back = ReadLevelCode(code, error);
        ASSERT_TRUE(back) << level.name << ": " << error;
        EXPECT_EQ(back->name, level.name);
        EXPECT_EQ(back->levelText, level.levelText) << level.name;
        EXPECT_EQ(back->stars, 0);
        EXPECT_EQ(back->winnable, Winnable::unknown);
        // Carried by a link, or pasted with the blanks a message adds.
        back = ReadLevelCode(LevelLink("https://example.org/play/?level=2", code), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->levelText, level.levelText);
        back = ReadLevelCode("  " + code + "\r\n", error);
        ASSERT_TRUE(back) << error;
    }
}

TEST(LevelCode, EveryShippedLevelUnderALongNameFitsInAMessage) {
    size_t longest = 0;
    for (int n = 1; n <= 500; ++n) {
        const std::string text =
            Read(std::string(REBOUND_DATA_DIR) + "/levels/" + std::to_string(n) + ".txt");
        std::string why;
        std::optional<EditorModel> model = EditorModel::FromText(text, "shipped", why);
        ASSERT_TRUE(model) << n;
        const OwnLevel level{"MY SHIPPED LEVEL NUMBER " + std::to_string(n % 10), 0, Winnable::unknown,
                             model->Text()};
        const std::string code = LevelCode(level);
        std::string error;
        std::optional<OwnLevel> back = ReadLevelCode(code, error);
        ASSERT_TRUE(back) << n << ": " << error;
        EXPECT_EQ(back->levelText, level.levelText) << n;
        longest = std::max(longest, code.size());
    }
    // A shipped wall is as busy as a player's gets (88 characters at most when this was written).
    EXPECT_LE(longest, 120u);
}

TEST(LevelCode, RefusesWhatIsNotACodeOfOursInOneLine) {
    const int gold = static_cast<int>(TypeBrick::gold);
    const std::string good =
        LevelCode(Painted("Castle", {{gold, 2, 0, 2, 9}, {gold, 4, 1, 4, 6}}, {9, 1, 2, 3}));
    std::vector<std::pair<std::string, std::string>> cases = {
        {"", "no level code"},
        {"   #  ", "no level code"},
        {"hello there", "not a level code"},
        {"R", "not a level code"},
        {"R2" + good.substr(2), "another version"},
        {good.substr(0, 10) + "*" + good.substr(11), "character"},
        {good + good, "damaged"},
        {std::string(700, 'A'), "too long"},
        {"R1", "damaged"},
    };
    // A level out of the game's form is not taken from a code either.
    cases.emplace_back(LevelCode(Painted("big", {{gold, 2, 0, 2, 9}}, {kMaxLevelLimit + 1, 1, 2, 3})),
                       "limit");
    // Cut anywhere, or one digit changed anywhere: damaged, never another level.
    for (size_t n = 2; n < good.size(); ++n) cases.emplace_back(good.substr(0, n), "");
    for (size_t i = 2; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = bad[i] == 'A' ? 'B' : 'A';
        cases.emplace_back(bad, "");
    }
    for (const auto& [text, says] : cases) {
        std::string error;
        EXPECT_FALSE(ReadLevelCode(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        if (!says.empty()) {
            EXPECT_NE(error.find(says), std::string::npos) << text << ": " << error;
        }
    }
}

TEST(LevelCode, IsNotMadeOfADraft) {
    const int block = static_cast<int>(TypeBrick::block);
    EXPECT_EQ(LevelCode(Painted("draft", {}, {1, 1, 2, 3})), "");
    EXPECT_EQ(LevelCode(Painted("blocks only", {{block, 0, 0, 0, 9}}, {1, 1, 2, 3})), "");
    EXPECT_EQ(LevelCode({"text", 0, Winnable::unknown, "not a level"}), "");
}

TEST(LevelCode, LinksCarryTheCodeAfterTheHashOfTheirBase) {
    EXPECT_EQ(LevelLink("", "R1abc"), "R1abc");
    EXPECT_EQ(LevelLink("https://example.org/game/", "R1abc"), "https://example.org/game/#R1abc");
    EXPECT_EQ(LevelLink("https://example.org/game/#R1old", "R1abc"), "https://example.org/game/#R1abc");
}

}  // namespace
