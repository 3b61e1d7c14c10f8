#include "gameplay/Notices.h"

#include "platform/os/Debug.h"

Notices* Notices::Current = nullptr;

void Notices::Tell(const std::string& who, const std::string& title, const std::string& detail) {
    Debug::Log(who + ": " + title + ": " + detail);
    if (Notices* notices = Current) notices->Show(title, detail);
}

void Notices::TellDone(const std::string& who, const std::string& title, const std::string& detail) {
    Debug::Log(who + ": " + title + ": " + detail);
    if (Notices* notices = Current) notices->Show(title, detail, Tone::Done);
}
