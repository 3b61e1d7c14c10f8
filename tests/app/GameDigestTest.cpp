// What a recording's digest covers is pinned: the text of a small state, written out in full. A change to
// it breaks every kept run and must come as a new digest version (app/GameDigest.h).
#include "app/GameDigest.h"

#include <gtest/gtest.h>

#include <string>

TEST(GameDigest, Version1WritesTheCoveredStateAsTheFirstRecordingsDid) {
    GameDigestState s;
    s.state = "Playing";
    s.score = 120;
    s.level = 3;
    s.limit = 27;
    s.bricksLeft = 2;
    s.startBricks = 9;
    s.countBalls = 1;
    s.timeGameplay = 12.5f;
    s.balls = {{0.1f, -3.75f, 2, 0, true}};
    s.bonuses = {{"Star", 1, 0.3f}};
    s.fireMode = true;
    s.paddle = GameDigestState::Paddle{-1.25f, 1.5f, 100};
    s.bricks = {{0, 4, "gold"}, {2, 9, ""}};
    EXPECT_EQ(GameDigestText(s),
              R"({"bricks":[{"col":4,"row":0,"type":"gold"},{"col":9,"row":2,"type":""}],)"
              R"("game":{"balls":[{"fire":true,"vx":2.0,"vy":0.0,"x":0.10000000149011612,"y":-3.75}],)"
              R"("bonuses":[{"tag":"Star","x":1.0,"y":0.30000001192092896}],"bricksLeft":2,"countBalls":1,)"
              R"("fireMode":true,"level":3,"limit":27,"paddle":{"scaleX":100.0,"width":1.5,"x":-1.25},)"
              R"("paddleIsLarge":false,"score":120,"startBricks":9,"state":"Playing","timeGameplay":12.5}})");
    EXPECT_EQ(GameDigestText(std::nullopt), "null");
    // The 32-bit FNV-1a of that text.
    EXPECT_EQ(GameDigestOf(std::nullopt), 0x77074ba4u);
    s.paddle.reset();
    EXPECT_EQ(GameDigestText(s).find("\"paddle\":"), std::string::npos) << "no paddle, no entry";
}
