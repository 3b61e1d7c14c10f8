// A rate button goes to the store's page on the phone, the project's page elsewhere, and nowhere (said in
// the log) when the build has no project page, as builds have unless one is configured.
#include <gtest/gtest.h>

#include <string>

#include "kit/RatePage.h"
#include "platform/os/Application.h"

TEST(RatePage, TheStoreOnThePhoneTheProjectPageElsewhere) {
    struct Row {
        const char* platform;
        const char* project;
        const char* opened;  // "" : nothing
    };
    const Row rows[] = {
        {"Phone", "https://example.org/", "market://details?id=studio.rebound.game"},
        {"WindowsEditor", "", "market://details?id=studio.rebound.game"},
        {"Linux", "https://example.org/", "https://example.org/"},
        {"Web", "https://example.org/", "https://example.org/"},
        {"Linux", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.platform) + " " + r.project);
        Application app;
        app.platform = r.platform;
        EXPECT_EQ(OpenRatePage(app, "market://details?id=", r.project), r.opened);
        if (std::string(r.opened).empty()) {
            EXPECT_TRUE(app.OpenedURLs().empty());
        } else {
            ASSERT_EQ(app.OpenedURLs().size(), 1u);
            EXPECT_EQ(app.OpenedURLs()[0], r.opened);
        }
    }
}
