#include "scenes/Registrations.h"

void OwnRegistrations::Swap() {
    for (size_t i = 0; i < held.size(); ++i) ProcessSlots::Swap(i, held[i]);
}
