// Objects and templates: deep copies, remapped references, marking and sweeping, finding.
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace {

using Objects = EngineFixture;

// Builds a template with components, a visible child and a hidden child, instantiates it, and
// checks that values are carried over while objects and components are new.
TEST_F(Objects, InstantiateCopiesTheWholeTemplateTree) {
    Scene& s = LoadEmpty();
    GameObject& brick = s.CreateTemplate("Brick");
    // Values differ from those of a bare object, such as the tag "Untagged" and scale 1, so a
    // field left out of the copy would show up.
    brick.tag = "Brick";
    brick.layer = 9;
    brick.transform().localScale = {2, 0.5f, 1};
    auto& renderer = brick.AddComponent<SpriteRenderer>();
    renderer.color = Color::Rgb(0xff8000);
    renderer.sortingOrder = 3;
    auto& probe = brick.AddComponent<Probe>();
    probe.label = "root";
    // The copied probe keeps this pointer and its label, which is why the Awake of the copy
    // appears in the same log.
    probe.log = &log;
    // Passing the template as parent makes the new object part of the template tree, so it stays
    // unawoken and is copied with its root.
    GameObject& glow = s.CreateObject("Glow", &brick);
    glow.transform().localPosition = {0, 0.25f, 0};
    glow.tag = "Glow";
    GameObject& hidden = s.CreateObject("Crack", &brick);
    hidden.SetActive(false);
    auto& hiddenProbe = hidden.AddComponent<Probe>();
    hiddenProbe.label = "crack";
    hiddenProbe.log = &log;
    EXPECT_TRUE(log.empty()) << "a template and its children are never awoken";

    GameObject& copy = s.Instantiate(brick, {3, 4, 0});

    EXPECT_NE(&copy, &brick);
    EXPECT_EQ(copy.name, "Brick");
    EXPECT_EQ(copy.tag, "Brick");
    EXPECT_EQ(copy.layer, 9);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(copy.IsTemplate());
    EXPECT_EQ(copy.transform().position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(copy.transform().localScale, (Vec3{2, 0.5f, 1}));
    auto* copiedRenderer = copy.GetComponent<SpriteRenderer>();
    ASSERT_NE(copiedRenderer, nullptr);
    EXPECT_NE(copiedRenderer, &renderer);
    EXPECT_EQ(copiedRenderer->color, Color::Rgb(0xff8000));
    EXPECT_EQ(copiedRenderer->sortingOrder, 3);
    ASSERT_EQ(copy.transform().children().size(), 2u);
    GameObject* copiedGlow = copy.FindChild("Glow");
    GameObject* copiedCrack = copy.FindChild("Crack");
    ASSERT_NE(copiedGlow, nullptr);
    ASSERT_NE(copiedCrack, nullptr);
    EXPECT_NE(copiedGlow, &glow);
    EXPECT_EQ(copiedGlow->tag, "Glow");
    // The child offset of 0.25 is multiplied by the copied parent's vertical scale of 0.5, so the
    // height is 4 + 0.125 = 4.125.
    EXPECT_EQ(copiedGlow->transform().position(), (Vec3{3, 4.125f, 0}))
        << "child offsets scale with the parent";
    EXPECT_FALSE(copiedCrack->activeSelf()) << "a hidden child stays hidden";
    EXPECT_NE(copiedCrack->GetComponent<Probe>(), &hiddenProbe);
    EXPECT_EQ(log, (std::vector<std::string>{"root.Awake"})) << "the hidden child waits for activation";

    // Activation awakens the copied child inside the call, without a frame being stepped.
    copiedCrack->SetActive(true);
    EXPECT_EQ(log.back(), "crack.Awake");
    EXPECT_EQ(brick.transform().children().size(), 2u) << "the template is untouched";
    EXPECT_FALSE(hidden.activeSelf());
}

// Covers a reference to a component, one to an object inside the tree, and one to an object
// outside it. The first two must lead to the copied counterparts, the third must stay as it is.
TEST_F(Objects, ReferencesInsideTheCopyPointAtTheCopy) {
    Scene& s = LoadEmpty();
    GameObject& outside = s.CreateObject("SharedFill");
    outside.AddComponent<RectTransform>();

    GameObject& panel = s.CreateTemplate("Panel");
    GameObject& buttonObject = s.CreateObject("Button", &panel);
    auto& image = buttonObject.AddComponent<Image>();
    auto& button = buttonObject.AddComponent<Button>();
    // If this pointer were copied unchanged, the copy's button would act on the template's image.
    button.targetGraphic = &image;
    GameObject& bar = s.CreateObject("Bar", &panel);
    GameObject& fill = s.CreateObject("Fill", &bar);
    fill.AddComponent<RectTransform>();
    auto& slider = bar.AddComponent<Slider>();
    slider.fill = &fill;
    GameObject& other = s.CreateObject("OtherBar", &panel);
    auto& otherSlider = other.AddComponent<Slider>();
    otherSlider.fill = &outside;

    GameObject& copy = s.Instantiate(panel, {});

    auto* copiedButton = copy.FindChild("Button")->GetComponent<Button>();
    EXPECT_EQ(copiedButton->targetGraphic, copy.FindChild("Button")->GetComponent<Image>());
    EXPECT_NE(copiedButton->targetGraphic, &image);
    auto* copiedSlider = copy.FindChild("Bar")->GetComponent<Slider>();
    // The path names a grandchild, so remapping has to work across levels: the slider sits on Bar,
    // and its fill is a child of Bar.
    EXPECT_EQ(copiedSlider->fill, copy.FindChild("Bar/Fill"));
    EXPECT_EQ(copy.FindChild("OtherBar")->GetComponent<Slider>()->fill, &outside)
        << "a reference outside the copied tree is kept";
    EXPECT_EQ(button.targetGraphic, &image) << "the template keeps its own references";
    EXPECT_EQ(slider.fill, &fill);
}

// Lookups are answered from what the object held when first asked; a component added later, on the object
// or on a copy of it, is found all the same, by its own type and by a base.
TEST_F(Objects, ComponentLookupsFollowComponentsAddedLater) {
    Scene& s = LoadEmpty();
    GameObject& widget = s.CreateTemplate("Widget");
    // Asking before anything is attached makes the object remember an empty answer. Adding a
    // component must renew it, for the exact type and for the base Graphic alike.
    EXPECT_EQ(widget.GetComponent<Image>(), nullptr);
    EXPECT_EQ(widget.GetComponent<Graphic>(), nullptr);
    auto& image = widget.AddComponent<Image>();
    EXPECT_EQ(widget.GetComponent<Image>(), &image);
    EXPECT_EQ(widget.GetComponent<Graphic>(), &image);
    auto& text = widget.AddComponent<Text>();
    std::vector<Graphic*> seen;
    widget.ForEachComponent<Graphic>([&](Graphic& g) {
        seen.push_back(&g);
        // Looking up or adding components from inside the walk leaves it whole.
        EXPECT_EQ(widget.GetComponent<Text>(), &text);
        // Grows the component list in the middle of the walk. SpriteRenderer is not a Graphic, so
        // the walk must still see just the image and the text, in the order they were added.
        if (seen.size() == 1) widget.AddComponent<SpriteRenderer>();
    });
    EXPECT_EQ(seen, (std::vector<Graphic*>{&image, &text}));
    EXPECT_NE(widget.GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(widget.GetComponents<Graphic>(), (std::vector<Graphic*>{&image, &text}));

    auto& ball = s.CreateTemplate("Ball");
    ball.AddComponent<CircleCollider2D>();
    ball.AddComponent<BoxCollider2D>();
    // The widget has already answered lookups by now. Answers carried over to the copy would point
    // at the template's components.
    GameObject& copy = s.Instantiate(widget, {0, 0, 0});
    EXPECT_NE(copy.GetComponent<Image>(), nullptr);
    EXPECT_NE(copy.GetComponent<Image>(), &image) << "a copy answers with its own components";
    // Unlike the widget, this template was not asked for its colliders before being copied. The
    // base-type lookup must return both, in the order in which they were added.
    GameObject& ballCopy = s.Instantiate(ball, {0, 0, 0});
    auto colliders = ballCopy.GetComponents<Collider2D>();
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(colliders[0]->shape(), Collider2D::Shape::Circle);
    EXPECT_EQ(colliders[1]->shape(), Collider2D::Shape::Box);
}

TEST_F(Objects, ChangingATemplateChangesOnlyLaterCopies) {
    Scene& s = LoadEmpty();
    GameObject& ball = s.CreateTemplate("Ball");
    // This copy is taken before the template is edited and the second one after, so any value
    // still shared with the template would show in the first.
    GameObject& first = s.Instantiate(ball, {});
    ball.transform().localScale = {0.5f, 0.5f, 1};
    ball.tag = "Ball";
    GameObject& second = s.Instantiate(ball, {});
    EXPECT_EQ(first.transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(first.tag, "Untagged");
    EXPECT_EQ(second.transform().localScale, (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(second.tag, "Ball");
}

TEST_F(Objects, InstantiateUnderAParentKeepsTheWorldPosition) {
    Scene& s = LoadEmpty();
    GameObject& holder = s.CreateObject("Holder");
    holder.transform().localPosition = {10, 0, 0};
    holder.transform().localScale = {2, 2, 1};
    GameObject& part = s.CreateTemplate("Part");
    // Gives the template a rotation that must not reach the copy.
    part.transform().localRotation = 45;
    GameObject& copy = s.Instantiate(part, {4, 6, 0}, &holder);
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    EXPECT_EQ(copy.transform().position(), (Vec3{4, 6, 0}));
    // The local position is worked out from the requested world position: (4 - 10) / 2 = -3 and 6
    // / 2 = 3, using the holder's position and scale.
    EXPECT_EQ(copy.transform().localPosition, (Vec3{-3, 3, 0}));
    EXPECT_EQ(copy.transform().rotation(), 0) << "a copy comes with no rotation";
}

TEST_F(Objects, FindingSkipsTemplatesInactiveAndDestroyedObjects) {
    Scene& s = LoadEmpty();
    GameObject& tmpl = s.CreateTemplate("Star");
    tmpl.tag = "Star";
    // The child carries the tag as well, so the searches must pass over the whole template tree
    // and not just its root.
    s.CreateObject("Child", &tmpl).tag = "Star";
    EXPECT_EQ(engine.Find("Star"), nullptr);
    EXPECT_EQ(engine.Find("Child"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Star"), nullptr);
    EXPECT_TRUE(engine.FindGameObjectsWithTag("Star").empty());
    EXPECT_EQ(s.FindTemplate("Star"), &tmpl);

    GameObject& a = s.Instantiate(tmpl, {});
    GameObject& b = s.Instantiate(tmpl, {});
    // Both copies match the name; the one made first is found.
    EXPECT_EQ(engine.Find("Star"), &a);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Star").size(), 4u) << "two copies, each with its child";

    a.SetActive(false);
    EXPECT_EQ(engine.Find("Star"), &b);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Star").size(), 2u) << "an inactive parent hides its child too";
    // With a inactive and b marked, no candidate is left, although both objects still exist.
    s.Destroy(b);
    EXPECT_EQ(engine.Find("Star"), nullptr) << "destroyed objects vanish from searches at once";
    EXPECT_EQ(engine.FindWithTag("Star"), nullptr);
    EXPECT_TRUE(b.IsDestroyed());
    // The reference to b may be read here because no frame has been stepped since Destroy. After
    // the Step below it must not be used.
    EXPECT_EQ(b.name, "Star") << "and stay readable until the end of the frame";
    a.SetActive(true);
    EXPECT_EQ(engine.FindWithTag("Star"), &a);
    // The request is ignored for a template. The Step that follows gives a sweep the chance to
    // free it if it had been marked.
    s.Destroy(tmpl);
    Step();
    EXPECT_EQ(s.FindTemplate("Star"), &tmpl) << "the game cannot destroy a template";
}

// Destroys the root of a three-level family in Update and follows it through the frame: marked at
// once, readable in LateUpdate, ended by the sweep.
TEST_F(Objects, DestroyMarksAndTheSweepFreesChildrenWithTheirParent) {
    Scene& s = LoadEmpty();
    auto probeOn = [&](GameObject& g, const char* label) -> Probe& {
        auto& p = g.AddComponent<Probe>();
        p.label = label;
        p.log = &log;
        p.logFrames = false;
        return p;
    };
    GameObject& parent = s.CreateObject("Parent");
    GameObject& child = s.CreateObject("Child", &parent);
    GameObject& grandchild = s.CreateObject("Grandchild", &child);
    GameObject& bystander = s.CreateObject("Bystander");
    probeOn(parent, "parent");
    probeOn(child, "child");
    probeOn(grandchild, "grandchild");
    Probe& killer = probeOn(bystander, "bystander");
    bool sawMarked = false;
    killer.update = [&](Probe& self) {
        // Waiting for the second update means that all four probes have already started.
        if (self.updates != 2) return;
        self.Destroy(parent);
        // Read straight after Destroy returns, so it shows that the marks reach the grandchild
        // within the call.
        sawMarked = child.IsDestroyed() && grandchild.IsDestroyed();
        log.push_back("destroy called");
    };
    killer.lateUpdate = [&](Probe& self) {
        // The parent's memory is read here on purpose. The condition confines this to the frame of
        // the Destroy, since the reference is dangling after the sweep.
        if (self.updates == 2)
            log.push_back(std::string("late: parent alive ") + (parent.name == "Parent" ? "yes" : "no"));
    };
    Step(2);
    EXPECT_TRUE(sawMarked) << "children are marked with their parent";
    // Neighbouring entries prove that no OnDestroy ran between the Destroy call and LateUpdate.
    EXPECT_EQ(IndexOf(log, "destroy called") + 1, IndexOf(log, "late: parent alive yes"));
    EXPECT_LT(IndexOf(log, "late: parent alive yes"), IndexOf(log, "parent.OnDestroy"));
    EXPECT_EQ(CountOf(log, "parent.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "child.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "grandchild.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "bystander.OnDestroy"), 0);
    ASSERT_EQ(s.Objects().size(), 1u);
    EXPECT_EQ(s.Objects()[0].get(), &bystander);
}

TEST_F(Objects, DestroyingAChildDetachesItFromItsLiveParent) {
    Scene& s = LoadEmpty();
    GameObject& parent = s.CreateObject("Parent");
    GameObject& child = s.CreateObject("Child", &parent);
    // A second child shows that the sweep takes out the destroyed entry alone and does not empty
    // the list.
    s.CreateObject("Other", &parent);
    s.Destroy(child);
    EXPECT_EQ(parent.transform().children().size(), 2u) << "still there until the sweep";
    Step();
    // The parent stays alive, so an entry left behind in its list would point at a freed object.
    ASSERT_EQ(parent.transform().children().size(), 1u);
    EXPECT_EQ(parent.transform().children()[0]->gameObject().name, "Other");
    EXPECT_EQ(parent.FindChild("Child"), nullptr);
}

TEST_F(Objects, OnDestroyMayDestroyAndCreateMore) {
    Scene& s = LoadEmpty();
    GameObject& spark = s.CreateTemplate("Spark");
    GameObject& a = s.CreateObject("A");
    GameObject& b = s.CreateObject("B");
    auto& pa = a.AddComponent<Probe>();
    pa.label = "a";
    pa.log = &log;
    // Runs while objects are being swept. It marks another object and adds a new one, so the sweep
    // has to cope with both kinds of change to the scene's objects.
    pa.destroyed = [&](Probe& self) {
        self.Destroy(b);
        self.scene().Instantiate(spark, {1, 1, 0});
    };
    auto& pb = b.AddComponent<Probe>();
    pb.label = "b";
    pb.log = &log;
    Step();
    s.Destroy(a);
    Step();
    EXPECT_EQ(CountOf(log, "a.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "b.OnDestroy"), 1);
    EXPECT_EQ(engine.Find("B"), nullptr);
    EXPECT_NE(engine.Find("Spark"), nullptr);
}

TEST_F(Objects, ALongChainOfDestroysEndsEveryObjectOnce) {
    Scene& s = LoadEmpty();
    std::vector<GameObject*> chain;
    // The whole chain is created first, because the callbacks set up below need a pointer to the
    // following link.
    for (int i = 0; i < 12; ++i) chain.push_back(&s.CreateObject("Link" + std::to_string(i)));
    for (int i = 0; i < 12; ++i) {
        Probe& p = AddProbe(*chain[i], "link" + std::to_string(i), false);
        // The pointer is stored in the callback itself, as the loop variable will have moved on
        // when it runs. The last link has no successor and gets no callback.
        if (i + 1 < 12) p.destroyed = [next = chain[i + 1]](Probe& self) { self.Destroy(*next); };
    }
    Step();
    s.Destroy(*chain[0]);
    // Two frames must be enough for twelve links, so ending one link per frame would not pass.
    Step(2);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(CountOf(log, "link" + std::to_string(i) + ".OnDestroy"), 1) << i;
    EXPECT_TRUE(s.Objects().empty());
}

TEST_F(Objects, WhatIsAttachedToADestroyedObjectGoesWithIt) {
    Scene& s = LoadEmpty();
    GameObject& popup = s.CreateTemplate("Popup");
    AddProbe(popup, "popup", false);
    GameObject& brick = s.CreateObject("Brick");
    GameObject& stray = s.CreateObject("Stray");
    AddProbe(stray, "stray", false);
    // The brick is now marked but not yet swept. A copy, a new object and an existing object are
    // then attached to it in turn; any that survived would be left with a freed parent.
    s.Destroy(brick);
    // Later in the same frame, game code still hangs things on the marked object.
    s.Instantiate(popup, {1, 2, 0}, &brick);
    s.CreateObject("Label", &brick);
    stray.transform().SetParent(&brick.transform());
    Step(2);
    EXPECT_EQ(CountOf(log, "popup.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "stray.OnDestroy"), 1);
    // Label has no probe and so leaves no log entry; the empty scene is what proves that it went
    // too.
    EXPECT_TRUE(s.Objects().empty());
}

}  // namespace
