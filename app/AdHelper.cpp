/*
 * Draws nodes into an off-screen picture, saves it and has the host share it, or asks the host for
 * its rating page. A capture runs from startCapture, which leaves the texture open for drawing,
 * through the drawNode calls to end, and only then is the file written. The request to share
 * follows from a timer.
 */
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
    // Callers test the result before they call it, so an empty method must read as false.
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
// An empty window-size capture after a texture flush, centred on the window, being drawn into.
std::unique_ptr<RenderTexture> startCapture() {
    flushTextures();
    auto texture = RenderTexture::create(768, 1024);
    texture->setPosition(384, 512);
    texture->begin();
    return texture;
}
}  // namespace

void ShareCapture(Node* layer, RenderTexture& capture, float delay) {
    capture.saveToFile(kShareFile);
    layer->scheduleOnce([] { AdHelper::OpenShare(kShareFile); }, delay, "OpenShare");
}

std::unique_ptr<RenderTexture> CaptureNodes(std::span<Node* const> nodes) {
    auto texture = startCapture();
    for (Node* node : nodes) texture->drawNode(*node);
    texture->end();
    return texture;
}

void CaptureAndShare(Node* layer, const std::function<void()>& prepare, const std::function<void()>& restore,
                     float delay) {
    auto texture = startCapture();
    prepare();
    texture->drawNode(*layer);
    restore();
    texture->end();
    ShareCapture(layer, *texture, delay);
}

void CaptureAndShare(Node* layer, std::span<Node* const> nodes, float delay) {
    // The temporary picture lives until ShareCapture returns; the file is saved by then and the
    // timer needs only its name.
    ShareCapture(layer, *CaptureNodes(nodes), delay);
}
