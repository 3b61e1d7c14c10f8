#pragma once
// Plays a parsed script without a window: each frame is exactly 1/60 s, touches come from the script, and
// the screen is drawn only for screenshots. Returns the process exit status.
#include <string>

struct CommandLine;

int RunHeadless(const CommandLine& options);
