/*
 * Builds an engine with its audio, store, host and texture services, launches the game on it and
 * drives it in frames of fixed length. Time and input calls end in tickOne, which advances the
 * engine and then calls the frame hook; touches are first converted from design to frame
 * coordinates. dump gathers globals, store, sounds, host calls and the node tree into one JSON
 * object. The game's globals belong to the process and the constructor resets them, so a second
 * Session must not be made while one is in use.
 */
#include "platform/headless/Session.h"

#include <chrono>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "engine/audio/Audio.h"
#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/graphics/Compositor.h"
#include "engine/graphics/TextureCache.h"
#include "engine/host/desktop/DesktopHost.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/Label.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/UserFolders.h"
#include "game/GameStart.h"

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;

namespace velmora {

namespace {
fs::path makeTempFolder() {
    // mkdtemp replaces the X's in place, so afterwards the string itself holds the name of the new
    // folder.
    std::string templ = (fs::temp_directory_path() / "velmora-XXXXXX").string();
    if (!::mkdtemp(templ.data())) return fs::temp_directory_path() / "velmora-data";
    return templ;
}
}  // namespace

Session::Session(SessionOptions options) : options_(std::move(options)) {
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        // Only a folder made here is marked as owned and removed by the destructor; one given in
        // the options outlives the session.
        dataDir_ = makeTempFolder();
        ownsDataDir_ = true;
    }
    // A session is a fresh process as far as the game can tell.
    ResetGlobals();
    engine_ = std::make_unique<Engine>();
    engine_->files().setAssetRoot(options_.assets);
    engine_->files().setWritableFolder(dataDir_);
    // The option defaults to 1, so a plain session repeats its random numbers. The clock is used
    // only when a caller empties the optional, and its count is cut to the low 32 bits.
    uint32_t seed = options_.seed ? *options_.seed
                                  : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    engine_->random().reseed(seed);
    engine_->setFrameSizeHint(options_.frame);

    store_ = std::make_unique<KeyValueStore>(dataDir_);
    for (auto& [key, value] : options_.store) {
        if (std::holds_alternative<bool>(value)) store_->setBool(key, std::get<bool>(value));
        else store_->setInteger(key, std::get<int>(value));
    }
    if (!options_.store.empty()) store_->flush();

    if (options_.desktop) {
        audio_ = std::make_unique<SdlAudio>(engine_->files());
        opener_ = std::make_unique<SystemUrlOpener>();
        host_ = std::make_unique<DesktopHost>(dataDir_, *opener_);
    } else {
        audio_ = std::make_unique<RecorderAudio>(engine_->files());
        auto recorder = std::make_unique<RecorderHost>();
        // The plain pointer is taken before the move hands ownership to host_. It stays null on
        // the desktop path, which is why dump tests it before asking for calls and addresses.
        recorder_ = recorder.get();
        host_ = std::move(recorder);
    }
    textures_ = std::make_unique<TextureCache>();
    compositor_ = std::make_unique<Compositor>(Size{768, 1024});
    Services services;
    services.audio = audio_.get();
    services.store = store_.get();
    services.host = host_.get();
    services.textures = textures_.get();
    // Services carries raw pointers and the Session keeps ownership. They are set before the game
    // starts, and the start comes before the two calls that use the application without a null
    // test.
    engine_->setServices(services);

    velmoraNativeStart();
    velmoraApplication()->requestContextAttributes();
    velmoraApplication()->launch();
}

// The game stops first, then the engine goes while the services it points to still exist. The
// reset is needed because members are destroyed in reverse order: engine_ is declared before the
// services and would otherwise outlive them. remove_all gets an error code so that a failed
// removal does not throw out of the destructor.
Session::~Session() {
    velmoraNativeStop();
    engine_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

void Session::tickOne() {
    engine_->tick(kFrame);
    if (frameHook_) frameHook_(*this);
}

void Session::frames(int n) {
    // The end is tested before each frame, so a game that ends itself part way through a wait gets
    // no further frames from this loop.
    for (int i = 0; i < n && !ended(); ++i) tickOne();
}

void Session::advance(double seconds) {
    // Whole frames; a partial frame rounds to the nearest. No time for NaN or a negative time, and
    // the count is held in range before it becomes an int.
    double n = seconds * 60 + 0.5;
    // For example, 0.5 seconds gives 30.5 and so 30 frames, 0.02 gives 1.7 and one frame, 0.005
    // gives 0.8 and none. NaN fails the comparison and also lands on 0.
    frames(n >= 1 ? int(std::min(n, double(INT_MAX))) : 0);
}

void Session::touch(TouchPhase phase, Vec2 p) {
    // Without a view there is nothing to convert with, and the point passes unchanged.
    Vec2 px = engine_->view() ? engine_->view()->designToFrame(p) : p;
    switch (phase) {
        case TouchPhase::Began: engine_->touchDown(px); break;
        case TouchPhase::Moved: engine_->touchMove(px); break;
        case TouchPhase::Ended: engine_->touchUp(px); break;
        case TouchPhase::Cancelled: engine_->touchCancel(px); break;
    }
    tickOne();
}

void Session::down(Vec2 p) { touch(TouchPhase::Began, p); }
void Session::move(Vec2 p) { touch(TouchPhase::Moved, p); }
void Session::up(Vec2 p) { touch(TouchPhase::Ended, p); }

void Session::tap(Vec2 p) {
    down(p);
    up(p);
}

void Session::drag(Vec2 from, Vec2 to, int steps) {
    down(from);
    steps = std::max(1, steps);
    // From x 0 to x 100 in 4 steps the moves are at 25, 50, 75 and 100, so the finger reaches the
    // end before it lifts. With the down and the up that makes six frames. The clamp above keeps
    // the division away from zero.
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / float(steps)));
    up(to);
}

void Session::back() {
    // Press and release both reach the engine before the one frame that follows, unlike a tap,
    // which takes two frames.
    engine_->keyDown(Engine::kBackKey);
    engine_->keyUp(Engine::kBackKey);
    tickOne();
}

void Session::background() {
    if (auto* app = velmoraApplication()) app->enterBackground();
}

void Session::foreground() {
    if (auto* app = velmoraApplication()) app->enterForeground();
}

Vec2 Session::toWindow(const Node& node, Vec2 local) const { return node.convertToWorldSpace(local); }

Vec2 Session::centreOf(const Node& node) const {
    Size s = node.contentSize();
    return toWindow(node, {s.width / 2, s.height / 2});
}

Rect windowBox(const Node& node) {
    return node.nodeToWorldTransform().apply(Rect(0, 0, node.contentSize().width, node.contentSize().height));
}

const Texture& Session::frame() {
    // With no running scene nothing is composed, and the caller gets the compositor's frame as it
    // stands.
    if (scene()) compositor_->renderFrame(*scene());
    return compositor_->frame();
}

bool Session::screenshot(const fs::path& file) {
    frame();
    return compositor_->saveFrame(file);
}

json describeNode(Node& node) {
    Rect box = windowBox(node);
    // One zero scale is enough to empty both sides of the box, so a node flattened on one axis
    // does not report a leftover height or width. Its origin is kept.
    if (node.scaleX() == 0 || node.scaleY() == 0) box.size = {};
    json j = {
        {"name", node.name()},
        {"kind", node.kind()},
        {"x", node.position().x},
        {"y", node.position().y},
        {"scaleX", node.scaleX()},
        {"scaleY", node.scaleY()},
        {"rotation", node.rotation()},
        {"opacity", node.opacity()},
        {"visible", node.isVisible()},
        {"z", node.localZOrder()},
        {"tag", node.tag()},
        {"actions", node.numberOfRunningActions()},
        {"box", {box.origin.x, box.origin.y, box.size.width, box.size.height}},
    };
    std::string picture = node.picture();
    if (!picture.empty()) j["picture"] = picture;
    if (auto* label = dynamic_cast<Label*>(&node)) j["text"] = label->text();
    // Created as an array so that a node without children prints [] and not null.
    json kids = json::array();
    for (Node* c : node.children()) kids.push_back(describeNode(*c));
    j["children"] = std::move(kids);
    return j;
}

json Session::dump() {
    json globals = {
        {"SelectedView", SelectedView}, {"isHandView", isHandView}, {"SeletedDesign", SeletedDesign},
        {"SelectedHair", SelectedHair}, {"MaintainedItem", json(std::vector<int>(std::begin(MaintainedItem), std::end(MaintainedItem)))},
        {"LevelY", LevelY}, {"isFirst", isFirst}, {"music", music}, {"isIphone", isIphone},
        {"isIphoneX", isIphoneX}, {"iWidth", iWidth}, {"iWidthX", iWidthX}, {"BtnX", BtnX},
    };
    json storeJson = json::object();
    for (auto& [key, value] : store_->entries()) {
        if (std::holds_alternative<bool>(value)) storeJson[key] = std::get<bool>(value);
        else storeJson[key] = std::get<int>(value);
    }
    json sounds = json::array();
    // Starts and stops of effects are listed as events; music appears further down as its current
    // file and volume.
    for (const SoundEvent& e : audio_->log().takeEvents()) {
        switch (e.kind) {
            case SoundEvent::Kind::EffectStarted:
                sounds.push_back({{"event", "play"}, {"file", e.file}, {"loop", e.loop}, {"handle", e.handle}});
                break;
            case SoundEvent::Kind::EffectStopped:
                sounds.push_back({{"event", "stop"}, {"handle", e.handle}});
                break;
            case SoundEvent::Kind::AllEffectsStopped: sounds.push_back({{"event", "stopAll"}}); break;
            default: break;  // volumes and music are reported as state below
        }
    }
    json host = json::array();
    json urls = json::array();
    if (recorder_) {
        for (auto& call : recorder_->takeCalls()) {
            json c = {{"class", call.className}, {"method", call.method}, {"signature", call.signature}};
            if (call.argument) c["argument"] = *call.argument;
            host.push_back(c);
        }
        for (auto& u : recorder_->urls().takeOpened()) urls.push_back(u);
    }
    json files = json::array();
    std::error_code ec;
    // The iteration order of a folder is unspecified, so the names are sorted to make two dumps
    // comparable. If the folder cannot be read, the error code form yields an empty list instead
    // of throwing. Subfolders are named but not entered.
    for (auto& entry : fs::directory_iterator(dataDir_, ec)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    json missing = json::array();
    for (auto& m : engine_->files().missing()) missing.push_back(m);
    Scene* s = scene();
    return {
        {"time", engine_->time()},
        {"scene", s && !s->children().empty() ? s->children().front()->kind() : "none"},
        {"globals", globals},
        {"store", storeJson},
        {"sounds", sounds},
        {"music", {{"file", audio_->log().musicFile()}, {"volume", audio_->musicVolume()}}},
        {"effectsVolume", audio_->effectsVolume()},
        {"host", host},
        {"urls", urls},
        {"files", files},
        {"missing", missing},
        {"nodes", s ? describeNode(*s) : json()},
    };
}

}  // namespace velmora
