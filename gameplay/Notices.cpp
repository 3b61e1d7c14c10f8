#include "gameplay/Notices.h"

#include "platform/os/Debug.h"
#include "services/ProcessSlots.h"

Notices* Notices::Current = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&Notices::Current);
}  // namespace

void Notices::Tell(const std::string& who, const std::string& title, const std::string& detail) {
    Debug::Log(who + ": " + title + ": " + detail);
    if (Notices* notices = Current) notices->Show(title, detail);
}

void Notices::TellDone(const std::string& who, const std::string& title, const std::string& detail) {
    Debug::Log(who + ": " + title + ": " + detail);
    if (Notices* notices = Current) notices->Show(title, detail, Tone::Done);
}
