#pragma once
// --export, --import and --import-undo: the progress file from the command line, without playing.
#include "app/CommandLine.h"

// True when the options ask for one of them (or for an own level's import or export).
bool WantsProgressCommand(const CommandLine& options);
// Runs it on the data folder's store and says what happened in one line: 0 done, 2 a file refused (nothing
// changed), 1 the store cannot save.
int RunProgressCommand(const CommandLine& options);
