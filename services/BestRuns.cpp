#include "services/BestRuns.h"

BestRuns* BestRuns::Instance = nullptr;
