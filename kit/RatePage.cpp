#include "kit/RatePage.h"

#include "platform/os/Application.h"
#include "platform/os/Debug.h"

std::string OpenRatePage(Application& app, const std::string& storeAddress, const std::string& projectPage) {
    const bool store = app.platform == "Phone" || app.platform == "WindowsEditor";
    const std::string url = store ? storeAddress + app.identifier : projectPage;
    if (url.empty()) {
        Debug::Log("Rate: no project page is set in this build; nothing to open");
        return url;
    }
    // Said in the log too, for a front end that only records what it was asked to open.
    Debug::Log("Rate: opening " + url);
    app.OpenURL(url);
    return url;
}
