#include "gameplay/LevelSource.h"

LevelSource* LevelSource::Current = nullptr;
