#include "platform/physics/LayerCollisions.h"

void LayerCollisions::Ignore(int a, int b, bool ignore) {
    a &= 31, b &= 31;
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    ++generation_;
}
