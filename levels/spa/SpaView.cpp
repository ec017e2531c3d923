/*
 * Runs a face-care level as a chain of tool steps. Touch-down lifts a live thumbnail's tool from
 * the panel, drags send it to its step's action, and letting go flies it home. Opacity doubles as
 * state: pick takes a thumbnail at exactly 255, so a finished step drops its own to 254 and raises
 * the next one's. Rub steps go through rub_, with visitCharacter taking the snapshot before the
 * first stroke, while steamer and powder fill a bar from a per-frame schedule. nextTools slides
 * the panel from one group of tools to the next.
 */
#include "levels/spa/SpaView.h"

#include <functional>
#include <string>

#include "app/Globals.h"
#include "app/Progress.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/FrameAnimation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "screens/HintAnimation.h"

using namespace engine;
using namespace spa;

namespace {

constexpr float kWindowWidth = 768;
constexpr float kWindowHeight = 1024;
// Far outside the 768 by 1024 layout, so a tool waiting here is out of sight and needs no hiding.
constexpr Vec2 kParked{10000, 10000};

template <class T>
T* named(T* node, const std::string& name) {
    node->setName(name);
    return node;
}

// The screen fit: the layer is squeezed vertically and its background stretched to make up.
float fitLayer() { return isIphoneX ? 0.63f : 0.8f; }
// The two factors cancel out to about 1: 0.8 * 1.26 = 1.008 and 0.63 * 1.58 = 0.995. Change them
// in pairs, or the background no longer keeps its height.
float fitBackground() { return isIphoneX ? 1.58f : 1.26f; }
// The panel sits lower on the phones' frames.
float panelDrop() { return float(iWidth + 1.4 * iWidthX); }
// Rows of the pointing hand near the panel.
float hintRow(float y) { return y - float(iWidth) - float(iWidthX); }

// Returns the handle that stopSound needs later, or 0 when there is no audio.
int playLooped(const std::string& file) {
    Audio* audio = Engine::get().audio();
    return audio ? audio->playEffect(file, true, 1.0f, 0.0f, 1.0f) : 0;
}

// The move is relative and one window wide. A group waiting one width to the right therefore lands
// on its rest place with the first slide and leaves to the left with the second.
void slideLeft(Node* node, float delay) {
    node->runAction(Sequence::create(DelayTime::create(delay), MoveBy::create(1.0f, {-kWindowWidth, 0})));
}

}  // namespace

SpaView::SpaView(const Variant& variant) : variant_(variant), rub_(kFaceRub) {}

// ---- creation

bool SpaView::build() {
    toolPage_ = 1;
    counter_ = 0;
    rub_.snapshotDue = true;
    creamMode_ = false;
    auto overlay = SceneFrame::create<HintAnimation>();
    if (!overlay) return false;
    overlay_ = named(addChild(std::move(overlay), 110), "overlay");

    background_ = named(createBackground(this, "spa_bg.jpg"), "background");
    buildCharacter();
    buildPanel();
    buildTools();

    progressBack_ = named(createSprite(this, "Spa_progressBarBack.png", {707, 536}, 1200), "progressBack");
    progressBack_->setVisible(false);
    auto bar = ProgressBar::create(Sprite::create("Spa_progressBarFront.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(0);
    progress_ = named(progressBack_->addChild(std::move(bar)), "progress");
    progress_->setPosition(60, 318);

    buildClock();
    // The hand is parked until this fires. If the player is already rubbing by then, the next
    // stamp hides it again.
    scheduleOnce([this] { HandHint({269, hintRow(96)}, 0); }, 3.0f, "FirstHint");

    setScaleY(fitLayer());
    background_->setScaleY(fitBackground());
    return true;
}

void SpaView::buildCharacter() {
    const Variant& v = variant_;
    // Both conditions count: a variant without a tall picture falls back to the one-piece
    // character on the tall screen too.
    if (isIphoneX && v.tallCharacter) {
        character_.push_back(named(createSprite(this, v.tallCharacter, {384, 512}), "character"));
        character_.push_back(named(createSprite(this, v.tallLower, v.tallLowerPosition), "characterLower"));
    } else {
        character_.push_back(named(createSprite(this, v.character, v.characterPosition), "character"));
    }
    dirt_ = named(createSprite(this, v.dirt, v.dirtPosition), "dirt");

    for (size_t i = 0; i < v.pimples.size(); ++i)
        pimples_.push_back(named(createSprite(this, "spa_pimpal.png", v.pimples[i]), "pimple" + std::to_string(i)));
    // Ring i marks pimple i, and the rings are used again later: ring i for hair i, rings 1 and 2
    // for the eyes. A variant therefore needs at least three pimples and no more hairs than
    // pimples.
    for (size_t i = 0; i < v.pimples.size(); ++i) {
        Sprite* ring = named(createSprite(this, "RoundIndication.png", v.pimples[i]), "ring" + std::to_string(i));
        ring->setColor({255, 0, 0});
        ring->setVisible(false);
        ring->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.7f, 0.3f), ScaleTo::create(0.7f, 0.4f))));
        rings_.push_back(ring);
    }
    for (size_t i = 0; i < v.hairs.size(); ++i)
        hairs_.push_back(named(createSprite(this, "spa_eyebrow" + std::to_string(i + 1) + ".png", v.hairs[i]),
                               "hair" + std::to_string(i)));

    rub_.revealLayer = named(createSprite(this, v.bubbles, v.bubblesPosition), "revealLayer");
    rub_.revealLayer->setVisible(false);
    // Attached after the skin, dirt, pimples, hairs and new look, so that the canvas covers them
    // all. The eye sprites and lemon slices are added later and are not part of the snapshot.
    rub_.attach(*this);
    rub_.onStamp = [this] { handPointer_->setVisible(false); };

    eyeBlink_ = named(createSprite(this, v.eyeBlink, v.eyeBlinkPosition), "eyeBlink");
    eyeBlink_->setVisible(false);
    eyeDark_ = named(createSprite(this, "spa_eyedark.png", v.eyeDarkPosition, v.eyeDarkScaleX, 1.0f), "eyeDark");
    for (int eye = 0; eye < 2; ++eye) {
        eyeLemons_[eye] = named(createSprite(this, "spa_lemonbig.png", v.eyeLemons[eye]), "eyeLemon" + std::to_string(eye));
        eyeLemons_[eye]->setVisible(false);
    }

    handPointer_ = named(createSprite(this, "HandIndication.png", kParked, 100), "handPointer");
    creamDab_ = named(createSprite(this, "spa_applycream.png", v.creamDab, 0.0f), "creamDab");

    for (size_t i = 0; i < v.drops.size(); ++i) addDrop(v.drops[i]);
}

void SpaView::addDrop(Vec2 at) {
    Sprite* drop = named(createSprite(this, "spa_waterdrops.png", at), "drop" + std::to_string(drops_.size()));
    // Opacity 0 means the face is dry at this spot. The loop below changes scale and position
    // only, so other steps can show and fade the drop by its opacity while it keeps running.
    drop->setOpacity(0);
    drop->setScale(0);
    // Hung from its top, so that it can run down the face; the picture stays where it was.
    drop->setAnchorPoint({0.5f, 1});
    // The anchor went from the centre to the top edge, so y rises by half the height: a picture 40
    // high centred on 500 has its top at 520.
    drop->setPositionY(at.y + drop->contentSize().height / 2);
    Random& r = Engine::get().random();
    // Drawn once per drop, so each keeps its own rhythm and they do not run in step: a wait of 1.5
    // to 3.5 s, a size of 0.7 to 0.95 and a run of 1 to 2 s.
    float wait = 1.5f + 2.0f * r.uniform();
    float size = 0.7f + 0.25f * r.uniform();
    float run = 1.0f + r.uniform();
    // The drop shrinks to nothing before it jumps back up, so the jump is not seen. The moves of
    // -15 and +15 cancel out, which keeps it from drifting over many rounds.
    drop->runAction(RepeatForever::create(Sequence::create(DelayTime::create(wait), ScaleTo::create(0.3f, size),
                                                           MoveBy::create(run, {0, -15}), ScaleTo::create(0, 0),
                                                           MoveBy::create(0, {0, 15}))));
    drops_.push_back(drop);
}

Vec2 SpaView::rest(int index) const { return kPanel[index].rest - Vec2{0, panelDrop()}; }

void SpaView::buildPanel() {
    panel_ = named(createSprite(this, "spa_panel.png", {384, 88 - panelDrop()}), "panel");
    for (int i = 0; i < kPanelSize; ++i) {
        Sprite* t = named(createSprite(this, kPanel[i].thumbnail, rest(i)), "thumbnail" + std::to_string(i));
        // The eye cannot tell 254 from 255, but pick can: the thumbnail looks normal and cannot be
        // taken yet.
        t->setOpacity(254);
        // Only the first group is on the panel; the others wait off screen to the right.
        if (i >= kMaskBox1) t->setPositionX(t->position().x + kWindowWidth);
        thumbnails_[i] = t;
    }
    // The soap alone is live at the start. The shower beside it stays at 254 until the soap rub is
    // finished.
    thumbnails_[kSoap]->setOpacity(255);
}

void SpaView::buildTools() {
    for (int i = 0; i < kPanelSize; ++i) {
        // Entries without a tool picture get no sprite in tools_. Code that indexes tools_ must
        // use the index of a real tool, which is why pick turns a mask box into its brush first.
        if (!kPanel[i].tool) continue;
        tools_[i] = named(createSprite(this, kPanel[i].tool, kParked), kPanel[i].name);
    }
    auto centre = [](Node* n) { return Vec2{n->contentSize().width / 2, n->contentSize().height / 2}; };
    Sprite* soap = tools_[kSoap];
    named(addParticle(soap, "soapBubbles.plist", centre(soap)), "foam");

    Sprite* shower = tools_[kShower];
    shower->setOpacity(254);
    // Positions given to the shower now place a point near its upper right corner, close to where
    // the spray is attached.
    shower->setAnchorPoint({0.97f, 0.83f});
    Size s = shower->contentSize();
    spray_ = named(addParticle(shower, "showerParticle.plist", {0.9f * s.width, 0.97f * s.height}, 1), "spray");
    spray_->setVisible(false);

    named(addParticle(tools_[kSteamer], "drier.plist", {80, 80}), "steam");
    pimplePop_ = named(addParticle(this, "Pimple.plist", kParked), "pimplePop");
    tools_[kCreamJar]->setRotation(120);
    Sprite* powder = tools_[kPowder];
    named(addParticle(powder, "ToolStar.plist", centre(powder), -1), "sparkle");
}

void SpaView::buildClock() {
    auto clock = Layer::create();
    clock->setScale(0.3f);
    clock->setPosition(-1000, -200);
    clock_ = named(addChild(std::move(clock), 50), "clock");
    createSprite(clock_, "CommonClock.png", {1009, 706}, 10);
    minuteHand_ = named(createSprite(clock_, "CommonClockMinut.png", {1011, 652}, 100), "minuteHand");
    // The minute hand is anchored at its bottom edge and the hour hand at its top edge, both at
    // the clock's centre (1011, 652), so each turns about that point.
    minuteHand_->setAnchorPoint({0.5f, 0});
    hourHand_ = named(createSprite(clock_, "CommonClockHour.png", {1011, 652}, 100), "hourHand");
    hourHand_->setAnchorPoint({0.5f, 1});
    createSprite(clock_, "CommonCenter.png", {1011, 652}, 100);
}

// ---- the pointing hand and the panel

void SpaView::HandHint(Vec2 position, int kind) {
    Sprite* hand = handPointer_;
    // The previous hint repeats forever and would pull the hand against the new one.
    hand->stopAllActions();
    hand->setVisible(true);
    // Rotation is set by a step inside the loop, not once beforehand, because kind 0 tilts the
    // hand to 30 degrees and the next round must begin upright.
    auto turn = [hand](float degrees) { return CallFunc::create([hand, degrees] { hand->setRotation(degrees); }); };
    std::vector<ActionPtr> steps;
    // Starts at index 1, since the hand is already at point 0 by a jump or a Place. Seven moves of
    // 0.4 s make one rubbing pass of 2.8 s, and kRubPath must hold at least eight points.
    auto rubbing = [&steps](float raise) {
        for (int i = 1; i < 8; ++i) steps.push_back(MoveTo::create(0.4f, kRubPath[i] + Vec2{0, raise}));
    };
    // Kind 0 goes from `position` on the panel up to the face and rubs there. Kinds 1 and 2 ignore
    // `position`: the first only rubs, the second drags from a fixed panel spot to the face.
    switch (kind) {
    case 0: {
        float raise = variant_.rubPathRaise;
        steps.push_back(turn(0));
        steps.push_back(Place::create(position));
        steps.push_back(DelayTime::create(0.5f));
        steps.push_back(Spawn::create(JumpTo::create(0.8f, kRubPath[0] + Vec2{0, raise}, 100, 1),
                                      RotateTo::create(0.8f, 30)));
        rubbing(raise);
        steps.push_back(Place::create(position));
        break;
    }
    case 1:
        steps.push_back(turn(30));
        steps.push_back(Place::create(kRubPath[0]));
        rubbing(0);
        break;
    case 2:
        steps.push_back(turn(0));
        steps.push_back(Place::create({275, 79 - float(iWidth)}));
        steps.push_back(DelayTime::create(0.1f));
        steps.push_back(MoveTo::create(1.0f, {517, 491}));
        break;
    default:
        return;
    }
    hand->runAction(RepeatForever::create(Sequence::create(std::move(steps))));
}

void SpaView::nextTools() {
    // A finished shower rub ends groups 1, 2 and 4, and the last plucked hair ends group 3.
    Sprite* shower = thumbnails_[kShower];
    float restX = rest(kShower).x;
    auto slideGroup = [this](std::initializer_list<int> group, float delay) {
        for (int i : group) slideLeft(thumbnails_[i], delay);
    };
    // Every group change takes 2 s: 1 s out, 1 s in, then the new group is live.
    auto then = [this](std::function<void()> fn) { scheduleOnce(std::move(fn), 2.0f, "nextTools"); };
    // toolPage_ names the group that is leaving. It changes when the slide is over, together with
    // the opacities that make the new tools live.
    switch (toolPage_) {
    case 1:
        slideGroup({kSoapPlate, kSoap}, 0);
        // Groups 1 and 2 both use the shower, so it leaves and returns by itself. It is placed at
        // restX + 768 while out of sight, and the last move of -768 ends exactly on restX.
        shower->runAction(Sequence::create(MoveBy::create(1.0f, {-kWindowWidth, 0}),
                                           Place::create({restX + kWindowWidth, shower->position().y}),
                                           MoveBy::create(1.0f, {-kWindowWidth, 0})));
        slideGroup({kMaskBox1, kBrush1}, 1);
        then([this] {
            // Box and brush are both live, because a tap on either picks up the brush.
            thumbnails_[kBrush1]->setOpacity(255);
            thumbnails_[kMaskBox1]->setOpacity(255);
            toolPage_ = 2;
            HandHint({179, hintRow(72)}, 0);
        });
        break;
    case 2:
        slideGroup({kMaskBox1, kBrush1}, 0);
        // The shower skips the third group and comes back with the fourth, a little to the right.
        shower->runAction(Sequence::create(MoveBy::create(1.0f, {-kWindowWidth, 0}),
                                           Place::create({restX + kWindowWidth + 75, shower->position().y})));
        slideGroup({kSteamer, kPimpleRemover, kTweezer}, 1);
        then([this] {
            // The steamer alone is live: the pimple remover waits for the steam to finish, and the
            // tweezer for the last pimple.
            thumbnails_[kSteamer]->setOpacity(255);
            HandHint({152, hintRow(105)}, 0);
            toolPage_ = 3;
        });
        break;
    case 3:
        slideGroup({kSteamer, kPimpleRemover, kTweezer}, 0);
        slideGroup({kMaskBox2, kBrush2, kLemonPlate, kLemon1, kLemon2, kShower}, 1);
        then([this] {
            thumbnails_[kMaskBox2]->setOpacity(255);
            thumbnails_[kBrush2]->setOpacity(255);
            HandHint({119, hintRow(72)}, 0);
            toolPage_ = 4;
        });
        break;
    case 4:
        slideGroup({kMaskBox2, kBrush2, kLemonPlate, kLemon1, kLemon2, kShower}, 0);
        slideGroup({kCreamJar, kPowderPlate, kPowder}, 1);
        then([this] {
            HandHint(kParked, 2);
            // The powder stays at 254 until the cream has been rubbed in.
            thumbnails_[kCreamJar]->setOpacity(255);
            toolPage_ = 5;
        });
        break;
    default:
        break;
    }
}

void SpaView::eyeBlink(bool shown) { eyeBlink_->setVisible(shown); }

// ---- the rub steps

bool SpaView::isRubTool(int tool) const {
    return tool == kSoap || tool == kShower || tool == kBrush1 || tool == kBrush2;
}

void SpaView::addDummyPoint() { rub_.addDummyPoint(variant_.facePoints); }

void SpaView::visitCharacter() {
    // Tool 0 matches no branch below, so the cream's snapshot holds the bare character.
    int tool = creamMode_ ? 0 : rub_.activeTool;
    // The character first, then what lies on it now and will change under the tool.
    std::vector<Node*> look(character_.begin(), character_.end());
    auto add = [&look](const std::vector<Sprite*>& nodes) { look.insert(look.end(), nodes.begin(), nodes.end()); };
    // The soap rubs away the dirty face to show the bubbles beneath. Dirt, hairs and pimples must
    // be in the picture, or they would vanish the moment the bubbles cover them.
    if (tool == kSoap) {
        look.push_back(dirt_);
        add(hairs_);
        add(pimples_);
    } else if (tool == kShower) {
        // The shower works the other way round: the bubbles or mask go into the canvas and are
        // rubbed off to show the plain face.
        look.push_back(rub_.revealLayer);
    } else if (tool == kBrush1) {
        add(hairs_);
        add(pimples_);
    }
    // The snapshot has to come before the changes below, because for the shower it draws the same
    // revealLayer that is hidden right after.
    rub_.visitCharacter(variant_.facePoints, look, {this, background_});

    // The new look waits under the canvas.
    Sprite* reveal = rub_.revealLayer;
    if (creamMode_) setMask(variant_.mask1);
    else if (tool == kSoap) reveal->setVisible(true);
    else if (tool == kShower) reveal->setVisible(false);
    else if (tool == kBrush1) setMask(variant_.mask1);
    else if (tool == kBrush2) setMask(variant_.mask2);
}

void SpaView::setMask(const char* picture) {
    Sprite* reveal = rub_.revealLayer;
    // The one-frame animation serves as a picture change. This branch also moves the layer to
    // maskPosition, while the other leaves it where the bubbles were.
    if (variant_.maskByAnimation) {
        reveal->runAction(FrameAnimation::create({picture}, 0.01f));
        reveal->setPosition(variant_.maskPosition);
    } else {
        reveal->setPicture(picture);
    }
    reveal->setVisible(true);
}

void SpaView::MaskAction() {
    // Read before finishRub can set it to 0. In cream mode it is already 0, which is why the
    // offset then comes from kCreamOffset and not from the panel table.
    int tool = rub_.activeTool;
    bool done = rub_.MaskAction(creamMode_ ? kCreamOffset : kPanel[tool].markerOffset);
    if (tool == kShower) {
        // The shower wets the face: one drop per drag event where it passes.
        Rect box = rub_.brushMarker->boundingBox();
        for (Sprite* drop : drops_) {
            if (box.contains(drop->position()) && drop->opacity() == 0) {
                drop->setOpacity(255);
                break;
            }
        }
    }
    if (done) finishRub();
}

void SpaView::finishRub() {
    eyeBlink(false);
    rub_.stopSound();
    bool cream = creamMode_;
    // complete() puts the tool out of hand, so later moves of the same touch do nothing. It also
    // marks a new snapshot as due, which the next rub tool takes when it is picked.
    int tool = rub_.complete();
    praise();
    dirt_->setOpacity(0);
    // The cream is rubbed in with the bare finger, so tool is 0 and there is no thumbnail to bring
    // back.
    if (tool) showThumbnailSoon(tool);

    if (cream) {
        creamMode_ = false;
        thumbnails_[kPowder]->setOpacity(255);
        HandHint({679, hintRow(72)}, 0);
        rub_.revealLayer->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.3f)));
        return;
    }
    switch (tool) {
    case kSoap:
        thumbnails_[kSoap]->setOpacity(254);
        thumbnails_[kShower]->setOpacity(255);
        flyHome(kSoap);
        break;
    case kShower:
        flashDrops(1.5f, 0.5f);
        thumbnails_[kShower]->setOpacity(254);
        spray_->setVisible(false);
        // The flight takes 0.3 s and the pause 1 s, so the panel starts to slide 1.3 s after the
        // last stroke. By then the shower is parked and its thumbnail is showing again.
        flyHome(kShower, Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { nextTools(); })));
        break;
    case kBrush1:
        thumbnails_[kMaskBox1]->setOpacity(254);
        thumbnails_[kBrush1]->setOpacity(254);
        // The shower comes next, to rinse off the mask this brush has just put on.
        thumbnails_[kShower]->setOpacity(255);
        flyHome(kBrush1);
        break;
    case kBrush2:
        thumbnails_[kMaskBox2]->setOpacity(254);
        thumbnails_[kBrush2]->setOpacity(254);
        thumbnails_[kLemon1]->setOpacity(255);
        thumbnails_[kLemon2]->setOpacity(255);
        flyHome(kBrush2);
        break;
    default:
        break;
    }
}

void SpaView::flashDrops(float wait, float fade) {
    // Lights the whole face, including drops the shower never reached. With a wait of 1.5 and a
    // fade of 0.5 they are back at opacity 0 after 2 s, ready to be lit again.
    for (Sprite* drop : drops_) {
        drop->setOpacity(255);
        drop->runAction(Sequence::create(DelayTime::create(wait), FadeOut::create(fade)));
    }
}

// ---- the other steps

void SpaView::SteamerAction() {
    int tool = rub_.activeTool;
    if (tool != kSteamer && tool != kPowder) return;
    // The bar grows only while the working point is over the face. Letting go keeps its value, so
    // the player can go on later.
    if (!variant_.face.contains(rub_.brushMarker->position())) return;
    // At 0.3 a frame this takes about 260 frames, some 4.3 s at 60 frames a second. The opacity
    // test lets the finish run for a tool that is still live.
    if (progress_->percentage() > 78 && thumbnails_[tool]->opacity() == 255) {
        finishHold();
        return;
    }
    handPointer_->setVisible(false);
    float percent = progress_->percentage() + 0.3f;
    progress_->setPercentage(percent);
    // Both windows are far wider than the 0.3 step, so neither can be skipped. Drops lit at the
    // half stay lit until the step ends.
    if (tool == kSteamer) {
        // The steam beads on the face: every other drop first, then all of them.
        bool half = percent > 50 && percent < 55, all = percent > 75 && percent < 80;
        for (size_t i = 0; i < drops_.size(); ++i)
            if (((half && i % 2 == 0) || all) && drops_[i]->opacity() == 0) drops_[i]->setOpacity(255);
    } else {
        rub_.rubSound("Spa_powder.mp3", 1.01f);
    }
}

void SpaView::finishHold() {
    // Kept in a local because activeTool is cleared below, while the delayed steps still need to
    // know which tool finished.
    int tool = rub_.activeTool;
    eyeBlink(false);
    rub_.stopSound();
    unschedule("SteamerAction");
    thumbnails_[tool]->setOpacity(254);
    progress_->setPercentage(100);
    praise();
    TouchMethod(0.32f);
    // Powder is the last step of the level.
    if (tool == kPowder) scheduleOnce([this] { levelDone(); }, 2.0f, "LevelDone");
    rub_.activeTool = 0;
    showThumbnailSoon(tool);
    // The bar is hidden as soon as the tool is home and emptied a second later, so the player does
    // not see it drop to 0 before the powder uses it.
    flyHome(tool, Sequence::create(CallFunc::create([this, tool] {
                                       progressBack_->setVisible(false);
                                       if (tool == kSteamer) thumbnails_[kPimpleRemover]->setOpacity(255);
                                   }),
                                   DelayTime::create(1.0f), CallFunc::create([this, tool] {
                                       progress_->setPercentage(0);
                                       if (tool == kSteamer)
                                           for (Sprite* drop : drops_) drop->runAction(FadeOut::create(0.3f));
                                   })));
}

int SpaView::targetUnderTool(const std::vector<Sprite*>& targets) const {
    Rect box = rub_.brushMarker->boundingBox();
    for (size_t i = 0; i < targets.size(); ++i)
        if (box.contains(targets[i]->position()) && targets[i]->opacity() == 255) return int(i);
    return -1;
}

// One pimple, or one hair, per drag event.
void SpaView::PimpleAction() {
    if (int i = targetUnderTool(pimples_); i >= 0) {
        Sprite* pimple = pimples_[size_t(i)];
        playEffect(kToolClick);
        pimplePop_->setPosition(pimple->position());
        pimplePop_->resetSystem();
        // counter_ serves pimples and hairs in turn, and each finish sets it back to 0. It
        // survives letting go, so the step can be done in several touches.
        ++counter_;
        rings_[size_t(i)]->setVisible(false);
        pimple->setOpacity(254);
        pimple->runAction(FadeOut::create(0.3f));
        if (counter_ == int(pimples_.size())) finishPimples();
    }
}

void SpaView::finishPimples() {
    // The markers now point at the eyebrow hairs, for the tweezer.
    for (size_t i = 0; i < hairs_.size() && i < rings_.size(); ++i) rings_[i]->setPosition(hairs_[i]->position());
    praise();
    counter_ = 0;
    TouchMethod(0.32f);
    thumbnails_[kPimpleRemover]->setOpacity(254);
    rub_.activeTool = 0;
    showThumbnailSoon(kPimpleRemover);
    // Runs last in the flight, so the tweezer cannot be picked before the remover is home.
    flyHome(kPimpleRemover, CallFunc::create([this] { thumbnails_[kTweezer]->setOpacity(255); }));
}

void SpaView::TwizzerAction() {
    if (int i = targetUnderTool(hairs_); i >= 0) {
        Sprite* hair = hairs_[size_t(i)];
        playEffect(kToolClick);
        ++counter_;
        rings_[size_t(i)]->setVisible(false);
        hair->setOpacity(254);
        // The hair falls a full window height, out of view. Its opacity stays at 254, which keeps
        // it from being found again.
        hair->runAction(MoveBy::create(1.0f, {0, -kWindowHeight}));
        Sprite* tweezer = tools_[kTweezer];
        // Two hairs plucked quickly would otherwise leave two snapping animations running on the
        // tweezer.
        tweezer->stopAllActions();
        tweezer->runAction(FrameAnimation::create({"spa_Tweezer_2.png", "spa_Tweezer1.png"}, 0.3f));
        playEffect("Spa_twizzer.mp3");
        if (counter_ == int(hairs_.size())) finishHairs();
    }
}

void SpaView::finishHairs() {
    // Markers 1 and 2 now show where the lemon slices go.
    rings_[1]->setPosition(eyeLemons_[0]->position());
    rings_[2]->setPosition(eyeLemons_[1]->position());
    praise();
    counter_ = 0;
    TouchMethod(0.32f);
    thumbnails_[kTweezer]->setOpacity(254);
    rub_.activeTool = 0;
    showThumbnailSoon(kTweezer);
    flyHome(kTweezer, CallFunc::create([this] {
                rub_.snapshotDue = true;
                nextTools();
            }));
}

void SpaView::LemonAction() {
    Vec2 at = rub_.brushMarker->position();
    for (int eye = 0; eye < 2; ++eye) {
        Sprite* lemon = eyeLemons_[eye];
        // A visible slice means this eye is already covered. The box can be tested while the slice
        // is still hidden.
        if (!lemon->boundingBox().contains(at) || lemon->isVisible()) continue;
        // Both markers go, even if one eye is still bare; the next pick of a lemon shows the
        // marker for that eye again.
        rings_[1]->setVisible(false);
        rings_[2]->setVisible(false);
        playEffect("Spa_cucumber.mp3");
        tools_[rub_.activeTool]->setPosition(kParked);
        lemon->setVisible(true);
        rub_.activeTool = 0;  // the slice stays on the eye; its thumbnail stays hidden
        if (eyeLemons_[0]->isVisible() && eyeLemons_[1]->isVisible()) startClock();
        return;  // one slice covers one eye
    }
}

void SpaView::startClock() {
    eyeDark_->setVisible(false);
    // Starting the hands takes no time in the clock's own sequence, so they turn during its pause.
    // The pause of 4.2 s outlasts their 4 s, and praise comes once they stand still.
    auto tick = CallFunc::create([this] {
        rub_.soundHandle = playLooped("ClockTick.mp3");
        minuteHand_->runAction(Sequence::create(RotateBy::create(4.0f, 360), CallFunc::create([this] {
                                                    rub_.stopSound();
                                                    for (Sprite* lemon : eyeLemons_)
                                                        lemon->runAction(MoveBy::create(1.0f, {0, -kWindowHeight}));
                                                    rub_.snapshotDue = true;
                                                    thumbnails_[kShower]->setOpacity(255);
                                                })));
        hourHand_->runAction(
            Sequence::create(RotateBy::create(4.0f, 5), CallFunc::create([this] { rub_.stopSound(); })));
    });
    clock_->runAction(Sequence::create(MoveBy::create(1.0f, {500, 0}), std::move(tick), DelayTime::create(4.2f),
                                       CallFunc::create([this] {
                                           praise();
                                           eyeBlink(false);
                                       }),
                                       MoveBy::create(1.0f, {-500, 0})));
}

// ---- the cream

void SpaView::dropCreamJar() {
    Sprite* jar = tools_[kCreamJar];
    // The jar's own opacity tells its stage: 255 in hand, 254 lying on the face, 253 once tapped.
    if (!jar->boundingBox().contains(variant_.jarSpot) || jar->opacity() != 255) return;
    thumbnails_[kCreamJar]->setOpacity(254);
    overlay_->BlinkHint(variant_.jarBlinkHint, 0);
    handPointer_->setVisible(false);
    playEffect("Spa_cucumber.mp3");
    jar->setOpacity(254);
    jar->setPosition(variant_.jarSpot);
    rub_.activeTool = 0;  // the jar stays on the face until it is tapped
}

bool SpaView::tapCreamJar(Vec2 touch) {
    Sprite* jar = tools_[kCreamJar];
    // The exact comparison works because dropCreamJar copied jarSpot into the position unchanged.
    if (jar->position().x != variant_.jarSpot.x || !jar->boundingBox().contains(touch) || jar->opacity() != 254)
        return false;
    overlay_->HideHint();
    playEffect(kToolClick);
    // 253 fails the test above, so a second tap during the pulse and flight cannot start the cream
    // twice.
    jar->setOpacity(253);
    jar->runAction(Sequence::create(pressPulseAction(jar), DelayTime::create(1.0f), MoveTo::create(0.3f, thumbnailHome(kCreamJar)),
                                    Place::create(kParked), CallFunc::create([this] { startCream(); })));
    creamDab_->runAction(ScaleTo::create(0.3f, 1.0f));
    return true;
}

void SpaView::startCream() {
    HandHint(kParked, 1);
    thumbnails_[kCreamJar]->setVisible(true);
    // Must be set before visitCharacter, which reads it to choose the bare face and the first
    // mask.
    creamMode_ = true;
    visitCharacter();
}

// ---- touches

bool SpaView::pick(Vec2 touch) {
    int index = -1;
    for (int i = 0; i < kPanelSize; ++i) {
        Sprite* t = thumbnails_[i];
        // A hidden thumbnail means its tool is in hand or on its way home. Where boxes overlap,
        // the lowest index wins.
        if (t->isVisible() && t->opacity() == 255 && t->boundingBox().contains(touch)) {
            index = i;
            break;
        }
    }
    if (index < 0) return false;
    playEffect(kToolClick);
    int tool = index == kMaskBox1 ? kBrush1 : index == kMaskBox2 ? kBrush2 : index;
    rub_.activeTool = tool;
    thumbnails_[tool]->setVisible(false);

    if (tool == kSoap || tool == kSteamer || tool == kShower) eyeBlink(true);
    if (tool == kShower) spray_->setVisible(true);
    if (tool == kSteamer || tool == kPowder) {
        progressBack_->setVisible(true);
        schedule([this](float) { SteamerAction(); }, 0, "SteamerAction");
    }
    if (isRubTool(tool)) {
        eyeBlink(true);
        // Taken once per rub step. Picking the tool up again goes on with the half-rubbed canvas;
        // a new snapshot would bring back the erased parts and refill the points.
        if (rub_.snapshotDue) {
            rub_.snapshotDue = false;
            visitCharacter();
        }
    }

    Sprite* inHand = tools_[tool];
    // A flight home may still be running from the last release and would pull the tool out of the
    // hand. Finished tools are at 254 and cannot get here, so their follow-up steps are not cut
    // off.
    inHand->stopAllActions();
    inHand->setPosition(touch + (tool == kTweezer ? kTweezerPickOffset : kPanel[tool].handOffset));
    // The hit box starts where the tool works, not where the last tool left it, so a hold test
    // counts from the finger from the first frame on.
    rub_.brushMarker->setPosition(touch + kPanel[tool].markerOffset);

    switch (tool) {
    case kShower:
        rub_.soundHandle = playLooped("Spa_shower.mp3");
        break;
    case kSteamer:
        rub_.soundHandle = playLooped("Spa_steamer.mp3");
        break;
    case kPimpleRemover:
        for (size_t i = 0; i < pimples_.size(); ++i)
            if (pimples_[i]->opacity() == 255) rings_[i]->setVisible(true);
        break;
    case kTweezer:
        for (size_t i = 0; i < hairs_.size(); ++i)
            if (hairs_[i]->opacity() == 255) rings_[i]->setVisible(true);
        break;
    case kLemon1:
    case kLemon2:
        eyeBlink(true);
        for (int eye = 0; eye < 2; ++eye)
            if (!eyeLemons_[eye]->isVisible()) rings_[1 + eye]->setVisible(true);
        break;
    default:
        break;
    }
    return true;
}

bool SpaView::onTouchBegan() {
    Vec2 touch = touchPoint();
    // Set before anything else, so the first drag's stroke starts at this touch and not where the
    // last one ended.
    rub_.touchBegan(touch);
    // The jar on the face is asked first, so one tap cannot both open it and pick a tool.
    if (!tapCreamJar(touch)) pick(touch);
    return true;
}

void SpaView::onTouchMoved() {
    int tool = rub_.activeTool;
    if (tool == 0 && !creamMode_) return;
    Vec2 touch = touchPoint();
    if (tool == 0) {
        // Cream mode: the bare finger rubs the cream in.
        creamDab_->setVisible(false);
        rub_.touchMoved(touch, kCreamOffset);
        MaskAction();
        // creamMode_ is tested again because MaskAction may just have finished the step and
        // stopped the sound. The soap below tests activeTool for the same reason.
        if (creamMode_) rub_.rubSound("Spa_shampoo rub.mp3", 1.56f);
        return;
    }
    tools_[tool]->setPosition(touch + kPanel[tool].handOffset);
    rub_.touchMoved(touch, kPanel[tool].markerOffset);
    switch (tool) {
    case kSoap:
        MaskAction();
        if (rub_.activeTool) rub_.rubSound("Spa_soap rub.mp3", 1.28f);
        break;
    case kShower:
        MaskAction();
        break;
    case kBrush1:
    case kBrush2:
        // Here the sound starts first, so a finishing MaskAction stops it again.
        rub_.rubSound("Spa_shampoo rub.mp3", 1.56f);
        MaskAction();
        break;
    case kPimpleRemover:
        PimpleAction();
        break;
    case kTweezer:
        TwizzerAction();
        break;
    case kLemon1:
    case kLemon2:
        LemonAction();
        break;
    case kCreamJar:
        dropCreamJar();
        break;
    default:
        break;  // steamer and powder: SteamerAction runs every frame
    }
}

void SpaView::onTouchEnded() {
    int tool = rub_.activeTool;
    // A step that finished during the drag, or a jar set down on the face, has already cleared the
    // tool, so there is nothing to fly home.
    if (tool == 0) return;
    eyeBlink(false);
    rub_.stopSound();
    TouchMethod(0.32f);
    rub_.activeTool = 0;
    showThumbnailSoon(tool);
    flyHome(tool);
    switch (tool) {
    case kShower:
        spray_->setVisible(false);
        break;
    case kSteamer:
    case kPowder:
        unschedule("SteamerAction");
        break;
    case kPimpleRemover:
    case kTweezer:
        for (Sprite* ring : rings_) ring->setVisible(false);
        break;
    case kLemon1:
    case kLemon2:
        rings_[1]->setVisible(false);
        rings_[2]->setVisible(false);
        break;
    default:
        break;
    }
}

// ---- shared pieces

void SpaView::praise() {
    overlay_->ResetParticle(false, rub_.revealLayer->position(), 0);
    overlay_->Appriciations(0);
}

// A hidden thumbnail keeps its place and moves with its group, so the flight ends where the panel
// has it when the flight begins.
Vec2 SpaView::thumbnailHome(int tool) const { return thumbnails_[tool]->position(); }

void SpaView::flyHome(int tool, ActionPtr then) {
    Sprite* inHand = tools_[tool];
    std::vector<ActionPtr> steps;
    steps.push_back(MoveTo::create(0.3f, thumbnailHome(tool)));
    steps.push_back(Place::create(kParked));
    if (then) steps.push_back(std::move(then));
    inHand->runAction(Sequence::create(std::move(steps)));
}

void SpaView::showThumbnailSoon(int tool) {
    // The delay equals the flight time, so the thumbnail appears as the tool lands. The tool's
    // number in the key keeps the timers of two tools apart.
    scheduleOnce([this, tool] { thumbnails_[tool]->setVisible(true); }, 0.3f, "ShowThumbnail" + std::to_string(tool));
}

void SpaView::levelDone() {
    ShowLevelDone(overlay_);
    CompleteLevel(variant_.level);
}
