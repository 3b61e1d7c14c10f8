#include "gameplay/Notices.h"

Notices* Notices::Current = nullptr;
