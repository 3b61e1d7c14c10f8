#pragma once
// Where a rate button takes the player: the store's page of this application on the phone build (and in the
// editor on a Windows desktop), the project's page everywhere else. Both addresses are build settings; the
// project page is empty unless a build sets one (we own no address to build in), and then off the phone the
// button opens nothing and says so in the log.
#include <string>

class Application;

// Opens the page and returns its address, or "" when there is none to open.
std::string OpenRatePage(Application& app, const std::string& storeAddress, const std::string& projectPage);
