#pragma once
// An own level as a short code a player can send in a message: its grid, limit, star targets and name, no
// marks (the one who keeps it certifies it anew). The text is "R" (a level code of this game), a version
// digit, then URL-safe base64 of the bits and a 24-bit checksum, so a link can carry it after '#'. A wall
// whose halves mirror each other is written once. Pure: no engine, no files.
#include <optional>
#include <string>
#include <string_view>

#include "editor/OwnLevels.h"

// What the reader looks at: anything longer is not a code of ours.
constexpr size_t kMaxLevelCodeText = 600;

// "" when the level text cannot be read as a wall with a brick to clear.
std::string LevelCode(const OwnLevel& level);

// A code, or a link or pasted text that carries one (after the last '#', blanks around it ignored). The level
// has the code's name, no stars and unknown winnability. nullopt and one line in `error` for a damaged, cut
// or foreign code; nothing is read from it then.
std::optional<OwnLevel> ReadLevelCode(std::string_view text, std::string& error);

// The link that opens a code in the browser game at `base`; the code alone when there is no base.
std::string LevelLink(const std::string& base, const std::string& code);
