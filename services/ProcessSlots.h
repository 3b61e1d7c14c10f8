#pragma once
// The process-wide pointers the game's objects register themselves in (the `Instance` of a kind there is
// one of at a time). Each is listed where it is defined, so a second game in the same process can keep a set
// of its own and swap the whole set in while it runs (scenes/Registrations.h), with no list kept by hand:
//
//     GameManager* GameManager::Instance = nullptr;
//     [[maybe_unused]] const bool kListed = ProcessSlots::List(&GameManager::Instance);
#include <cstddef>
#include <vector>

class ProcessSlots {
public:
    template <class T>
    static bool List(T** slot) {
        Entries().push_back({slot, [](void* at, void*& held) {
                                 T*& in = *static_cast<T**>(at);
                                 T* mine = static_cast<T*>(held);
                                 held = in;
                                 in = mine;
                             }});
        return true;
    }
    static size_t Count() { return Entries().size(); }
    // Slot `i` takes `held`, and `held` what the slot held.
    static void Swap(size_t i, void*& held) { Entries()[i].swap(Entries()[i].slot, held); }

private:
    struct Entry {
        void* slot;
        void (*swap)(void* slot, void*& held);
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
};
