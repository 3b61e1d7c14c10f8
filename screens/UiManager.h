#pragma once
// The game scene's screen controller: the head-up display (level, limit, score, score bar, next target, star
// marks), the in-game sound and music switches, the win screen's score count-up, the result, pause and
// continue screens with the rate prompt, and the flight of caught bonuses into the display. Every widget is
// placed by the scene and only referenced here.
#include <memory>
#include <string>

#include "gameplay/BonusCollector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class Button;
class CounterBurst;
class GameObject;
class Image;
class ParticleSystem;
class PlayInterruptions;
class Slider;
class Text;

class UiManager : public Cloneable<UiManager, Behaviour>, public BonusCollector {
public:
    // The moves a rewarded video gives back, and the caption that says so ("+3 MOVES").
    static constexpr int kRewardMoves = 3;
    static std::string RewardMovesCaption() { return "+" + std::to_string(kRewardMoves) + " MOVES"; }
    // Editor settings: the widgets and screens of the game scene.
    Slider* _sliderBar = nullptr;
    Text* _limit = nullptr;
    Text* _level = nullptr;
    Text* _score = nullptr;
    Text* _target = nullptr;
    Text* _levelTextLose = nullptr;
    Image* _star1 = nullptr;
    Image* _star2 = nullptr;
    Image* _star3 = nullptr;
    GameObject* _winCanvas = nullptr;
    GameObject* _loseCanvas = nullptr;
    GameObject* _pauseCanvas = nullptr;
    GameObject* _rewardCanvas = nullptr;
    GameObject* _shopPanel = nullptr;
    GameObject* _rateUsCanvas = nullptr;
    // A test play from the editor ends here, won or lost: try again, or back to the editor.
    GameObject* _trialEndCanvas = nullptr;
    Text* _trialEndTitle = nullptr;
    Text* _trialEndLine = nullptr;
    Text* _trialBackCaption = nullptr;  // "BACK TO EDITOR", or "BACK TO MAP" after a daily level
    Image* _winStar1 = nullptr;
    Image* _winStar2 = nullptr;
    Image* _winStar3 = nullptr;
    Text* _winScore = nullptr;
    Text* _loseScore = nullptr;
    Text* _loseTarget = nullptr;
    Text* _loseBricks = nullptr;
    Button* _rewardButton = nullptr;
    Button* _againButton = nullptr;
    GameObject* _rewardSuccsess = nullptr;
    GameObject* _rewardUnSuccsess = nullptr;
    // The lose screen's reason ("Out of moves", "Ball lost"), the line over its video button and that
    // button's caption: the offer follows the reason, and says so when the continue is used or no video is
    // ready.
    Text* _loseReason = nullptr;
    Text* _loseHint = nullptr;
    Text* _rewardCaption = nullptr;
    // The bursts at the score and the limit when a caught bonus reaches them; may be unset.
    CounterBurst* scoreBurst = nullptr;
    CounterBurst* movesBurst = nullptr;
    ParticleSystem* scoreParticles = nullptr;
    ParticleSystem* movesParticles = nullptr;
    // State.
    int _targetstar1 = 0, _targetstar2 = 0, _targetstar3 = 0;
    bool _watchRewarded = false;
    bool _showedRateUs = false;
    // Editor settings: the switches and their icons.
    Sprite _soundOn, _soundOff, _musicOn, _musicOff;
    Button* _pauseButton =
        nullptr;  // the bar's: unavailable until the ball is in play, as it does nothing before
    Button* _soundButton = nullptr;
    Button* _musicButton = nullptr;
    PlayInterruptions* interruptions = nullptr;  // counts play back in after a pause

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Routine Init();
    void CheckTargetStars(int scoreGame);
    void AnimationToLimit();
    void SoundClick();
    void MusicClick();
    Routine ScoreRun(float time);

    // Result, pause and continue flow.
    void GameOver();
    void GameWin();
    void ShowWinPopup();
    void CloseRateUs();
    void ShowPause();
    void ContinueGame();
    void ShowRewarded();
    void RewardCallback(bool result);
    void ChangeAgainButton();
    void AgainLevel();
    void RetryLevel();
    void NextLevel();
    void GoMap();

    void CollectBonus(GameObject& bonus) override;

    // The icon a switch shows: the image on its child "icon", else its own image.
    static Sprite IconOf(const Button* button);

private:
    void HideBonuses();
    bool ShowTrialEnd(bool won);  // true when the level is a test play, whose end it has shown
    Vec3 WorldPointOf(Text* text) const;
    void Arrive(GameObject* bonus);
    void Show(GameObject* screen);  // shows it and sets its "playCanvas"
    void ShowLoseReason();
    void PopScore();  // the score text swells and settles as a star reaches it
    void PlaceBarMarks();
    static void SetIcon(Button* button, const Sprite& icon);
    static bool Shown(const GameObject* screen);
    // Tells a late advert callback whether this controller still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The screen the star marks were last placed for.
    struct {
        int x = 0, y = 0;
    } placedFor_;
};
