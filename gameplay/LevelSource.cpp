#include "gameplay/LevelSource.h"

#include "services/ProcessSlots.h"

LevelSource* LevelSource::Current = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&LevelSource::Current);
}  // namespace
