#pragma once
// The game's process-wide registrations, held apart for a second game in the same process (a look-ahead's
// copy of a level, a certification's runs, a best run shown over the map) and swapped into the process's
// slots while that game runs, so that neither game meets the other's. Every slot listed with ProcessSlots
// (services/ProcessSlots.h) is among them.
#include <vector>

#include "services/ProcessSlots.h"

struct OwnRegistrations {
    std::vector<void*> held = std::vector<void*>(ProcessSlots::Count(), nullptr);
    void Swap();  // these in, the process's out (into these)
};

// Swaps a game's registrations in for a scope, and out again.
class InPlace {
public:
    explicit InPlace(OwnRegistrations& r) : r_(r) { r_.Swap(); }
    ~InPlace() { r_.Swap(); }
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;

private:
    OwnRegistrations& r_;
};

// A second game's whole life in the process: it starts with no registrations and registers its own; the
// process's come back when it is gone. Make this before the game, so it outlives it. Second games nest: the
// last one made is the first one gone.
class Registrations {
public:
    Registrations() { none_.Swap(); }
    ~Registrations() { none_.Swap(); }
    Registrations(const Registrations&) = delete;
    Registrations& operator=(const Registrations&) = delete;

private:
    OwnRegistrations none_;
};
