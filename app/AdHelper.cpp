#include "app/AdHelper.h"

#include <string>

#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/RenderTexture.h"

using namespace engine;

namespace {
HostMethod lookUp(HostMethodName m) {
    HostBridge* host = Engine::get().host();
    if (!host) return {};
    return host->findStaticMethod(kHostActivityClass, std::string(m.name), std::string(m.signature));
}
}  // namespace

void AdHelper::OpenShare(const char* fileName) {
    if (HostMethod share = lookUp(kSaveImageMethod)) share(std::string(fileName));
}

void AdHelper::OpenRate() {
    if (HostMethod rate = lookUp(kOpenRatePageMethod)) rate();
}

namespace {
// The screenshot drawn by `draw`, saved as the share file and handed to the host `delay` seconds later.
void captureAndShare(Node* layer, const std::function<void(RenderTexture&)>& draw, float delay) {
    flushTextures();
    auto texture = RenderTexture::create(768, 1024);
    texture->setPosition(384, 512);
    texture->begin();
    draw(*texture);
    texture->end();
    texture->saveToFile(kShareFile);
    layer->scheduleOnce([] { AdHelper::OpenShare(kShareFile); }, delay, "OpenShare");
}
}  // namespace

void CaptureAndShare(Node* layer, const std::function<void()>& prepare, const std::function<void()>& restore,
                     float delay) {
    captureAndShare(
        layer,
        [&](RenderTexture& texture) {
            prepare();
            texture.drawNode(*layer);
            restore();
        },
        delay);
}

void CaptureAndShare(Node* layer, std::span<Node* const> nodes, float delay) {
    captureAndShare(
        layer,
        [&](RenderTexture& texture) {
            for (Node* node : nodes) texture.drawNode(*node);
        },
        delay);
}
