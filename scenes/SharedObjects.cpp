#include "scenes/SharedObjects.h"

#include "kit/Palette.h"
#include "kit/ScreenKit.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"
#include "screens/NoticeBanner.h"
#include "services/AdsManager.h"
#include "services/SoundManager.h"

namespace {
// Above every scene's screens and panels, below the advert card, which covers everything while it plays.
constexpr int kNoticeSortingOrder = 900;
}  // namespace

void AddSoundManager(Scene& scene, const Assets& assets) {
    GameObject& object = scene.CreateObject("SoundManager");
    GameObject& musicObject = scene.CreateObject("_audio", &object);
    auto& music = musicObject.AddComponent<AudioSource>();
    music.clip = assets.Clip("music");
    music.loop = true;
    music.volume = 0.6f;
    GameObject& effectsObject = scene.CreateObject("_audioSound", &object);
    auto& effects = effectsObject.AddComponent<AudioSource>();
    auto& sound = object.AddComponent<SoundManager>();
    sound._audio = &music;
    sound._audioSound = &effects;
    sound.playSound = assets.Clip("playSound");
    sound.paddleSound = assets.Clip("paddleSound");
    sound.breakSound = assets.Clip("breakSound");
    sound.bonusSound = assets.Clip("bonusSound");
    sound.buyBoostSound = assets.Clip("buyBoostSound");
    sound.star1 = assets.Clip("star1");
    sound.star2 = assets.Clip("star2");
    sound.star3 = assets.Clip("star3");
    sound.loseSound = assets.Clip("loseSound");
}

void AddAdsManager(Scene& scene, const Assets& assets) {
    GameObject& object = scene.CreateObject("AdsManager");
    SimulatedAdNetwork* network = SimulatedAdNetwork::Find(scene.engine());
    if (!network) network = &object.AddComponent<SimulatedAdNetwork>();
    if (!network->panelSprite.valid()) {
        network->panelSprite = assets.UiSprite("panel");
        network->buttonSprite = assets.UiSprite("button_blue");
    }
    auto& ads = object.AddComponent<AdsManager>();
    ads.network = network;
}

void AddNoticeBanner(Scene& scene, const Assets& assets) {
    ScreenKit b(scene, assets, kGameScreens);
    GameObject& root = scene.CreateObject("NoticeBanner");
    root.AddComponent<Canvas>().sortingOrder = kNoticeSortingOrder;

    // A card under the top bars of every scene (the game's is the deepest), so their buttons stay free.
    // The glass panel is laid twice, a dark copy under the lit one, so the scene does not show through.
    GameObject& panel = b.Widget("_noticePanel", root, {0.5f, 1}, {0, -360}, {960, 236});
    panel.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    auto& banner = root.AddComponent<NoticeBanner>();
    NoticeBanner* self = &banner;
    b.Pressable(panel, "panel", [self] { self->Dismiss(); }).targetGraphic->color = kNoticeBack;
    GameObject& face = b.Widget("face", panel, {0.5f, 0.5f}, {0, 0}, {0, 0});
    face.GetComponent<RectTransform>()->Stretch();
    auto& faceImage = face.AddComponent<Image>();
    faceImage.sprite = assets.UiSprite("panel");
    faceImage.raycastTarget = false;

    Image& badge = b.Picture("badge", panel, "button_orange", {0, 0.5f}, {108, 4}, {128, 128});
    banner._badge = &badge;
    banner._badgeMark = &b.Label("mark", badge.gameObject(), "!", 84, {0.5f, 0.5f}, {0, 8}, {120, 120});
    banner.warningBadge = assets.UiSprite("button_orange");
    banner.doneBadge = assets.UiSprite("button_green");
    b.Picture("close", panel, "icon_close", {1, 1}, {-44, -42}, {40, 40}).color = kFaintIcon;

    banner._panel = &panel;
    banner._title =
        &b.Label("_noticeTitle", panel, "", 54, {0.5f, 0.5f}, {64, 46}, {720, 72}, kGold, TextAlign::Left);
    banner._line1 = &b.Label("_noticeLine1", panel, "", 38, {0.5f, 0.5f}, {56, -22}, {700, 52}, kPale,
                             TextAlign::Left, false);
    banner._line2 = &b.Label("_noticeLine2", panel, "", 38, {0.5f, 0.5f}, {56, -68}, {700, 52}, kPale,
                             TextAlign::Left, false);
    banner.lineWidth = 680;
}

Camera& AddMainCamera(Scene& scene) {
    GameObject& object = scene.CreateObject("Main Camera");
    object.tag = "MainCamera";
    auto& camera = object.AddComponent<Camera>();
    camera.backgroundColor = kNight;
    return camera;
}

std::string ProjectPage() {
    return REBOUND_PROJECT_URL;
}
