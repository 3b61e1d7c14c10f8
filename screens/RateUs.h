#pragma once
// The rate button: records that the player rated the game, opens the store page of this application (off the
// phone, the project's page), and tells analytics at which level it happened.
#include <string>

#include "platform/core/Behaviour.h"

class RateUs : public Cloneable<RateUs, Behaviour> {
public:
    std::string storeAddress = "market://details?id=";  // build setting: the package identifier follows
    std::string projectPage;                            // build setting: opened off the phone

    void Rateus();
};
