#include "levels/CertifyJob.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

bool StepAndShow(CertifyJob& job, Engine& engine, Image* bar, Text* text, const char* label) {
    engine.KeepBusy();
    const bool done = job.Step();
    const float progress = job.Progress();
    if (bar) bar->fillAmount = progress;
    if (text) {
        char line[64];
        std::snprintf(line, sizeof line, "%s  %d %%", label, static_cast<int>(progress * 100));
        text->text = line;
    }
    return done;
}
