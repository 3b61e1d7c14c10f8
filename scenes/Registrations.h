#pragma once
// The game's process-wide registrations, set aside while a second game runs in the same process (the
// look-ahead's copy of a level, a best run shown over the map), so that neither game takes over the
// other's. Put back when the second game is gone: make this before it, so it outlives it. Second games nest:
// the last one made is the first one gone.
#include <memory>

class Registrations {
public:
    Registrations();
    ~Registrations();
    Registrations(const Registrations&) = delete;
    Registrations& operator=(const Registrations&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
