#include "services/BestRuns.h"

#include "services/ProcessSlots.h"

BestRuns* BestRuns::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&BestRuns::Instance);
}  // namespace
