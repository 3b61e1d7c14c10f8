#pragma once
// The best win of each level (and of the daily level of each recent day), kept by the front end as a
// recording beside the store. The map offers to show one; the front end shows it once the frame that asked is
// over, in a game of its own that saves nothing. Registered by the front end for as long as it keeps
// recordings; absent (nullptr) in tests and tools.
#include "keys/ProgressFile.h"

class BestRuns {
public:
    static BestRuns* Instance;

    virtual ~BestRuns() = default;
    virtual bool Has(int level) const = 0;
    virtual void Watch(int level) = 0;
    // The daily level's best win of `day` (days since 1970-01-01).
    virtual bool HasDaily(int day) const = 0;
    virtual void WatchDaily(int day) = 0;
    // The kept runs as the progress file carries them: written by an export, checked and kept by an import.
    virtual const ProgressFile::ReplayShelf& Shelf() const = 0;
};
