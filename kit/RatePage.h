#pragma once
// Where a rate button takes the player: the store's page of this application on the phone build (and in the
// editor on a Windows desktop), the project's page in the browser everywhere else, so the button always
// answers. Both addresses are build settings; an empty project page opens nothing off the phone.
#include <string>

class Application;

// Opens the page and returns its address, or "" when there is none to open.
std::string OpenRatePage(Application& app, const std::string& storeAddress, const std::string& projectPage);
