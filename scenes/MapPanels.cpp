#include "scenes/MapPanels.h"

void BuildDailyBonus(Scene&, GameObject&, const Assets&) {}
void BuildBoosterShop(Scene&, GameObject&, const Assets&) {}
