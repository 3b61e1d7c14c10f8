/*
 * Each frame, moves an endless pulse to the tile the bonus controller holds as current, and words
 * the status line from the controller's state and its time line.
 */
#include "scenes/DailyBonusView.h"

#include <algorithm>
#include <string>

#include "kit/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyBonus.h"
#include "progress/DailyModel.h"

void DailyBonusView::LateUpdate() {
    if (!bonus) return;
    DailyModel* current = bonus->lockDailyBonus ? nullptr : bonus->_currentDayBonus;
    if (current != pulsing_) {
        // The tween repeats without end, so the old tile's must be cancelled and its scale put
        // back, or it would keep growing and shrinking beside the new one.
        if (pulsing_) {
            tweens().Cancel(pulsing_->gameObject());
            pulsing_->gameObject().transform().localScale = {1, 1, 1};
        }
        pulsing_ = current;
        if (current && !current->IsShownUsed())
            tweens().Scale(current->gameObject(), {1.07f, 1.07f, 1}, 0.7f).Ease(Ease::InOutSine).Repeat(-1);
    }
    if (!status || !bonus->_timeText) return;
    const std::string& t = bonus->TimeLine();
    std::string line;
    if (bonus->lockDailyBonus) {
        line = t;
        // The status is a single line, so any line break in the controller's text becomes a space.
        std::replace(line.begin(), line.end(), '\n', ' ');
        line = "All collected! " + line;
    } else if (bonus->BonusReady()) {
        line = "Your bonus is ready!";
    } else if (!t.empty()) {
        line = "Next bonus in " + t;
    }
    status->text = line;
    status->color = bonus->BonusReady() ? kGold : kPale;
}

void DailyBonusView::Remap(const CloneMap& map) {
    bonus = map.Map(bonus);
    status = map.Map(status);
}
