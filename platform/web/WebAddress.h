#pragma once
// What the browser's address means to the game, worked out without a browser so it is tested everywhere.
#include <string>
#include <string_view>
#include <vector>

// The page's query as command-line arguments: "?level=3&autoplay=strong&fps" gives --level 3 --autoplay
// strong --fps. Names and values are percent-decoded ('+' is a space); empty pieces are skipped; a bad
// escape stays as written.
std::vector<std::string> ArgumentsFromQuery(std::string_view query);

// Options a page cannot honour (it has no script runner, no folders of its own and no window size), or "".
std::string WebOnlyProblem(const std::vector<std::string>& args);

// An address a browser tab can open: a phone's store link (market://details?id=...) becomes the store's
// web page; http and https addresses pass as they are; anything else gives "".
std::string BrowserAddress(std::string_view url);
