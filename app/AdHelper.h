#pragma once
// Calls into the host the game runs in: share a saved screenshot, open the rating page.
#include <functional>
#include <memory>
#include <span>

#include "engine/scene/RenderTexture.h"

// The host class that offers the two static methods.
inline constexpr const char* kHostActivityClass = "app/velmora/GameActivity";

class AdHelper {
public:
    // Asks the host to share the picture of that bare name in the writable folder.
    static void OpenShare(const char* fileName);
    static void OpenRate();
};

// The share screenshot's file in the writable folder.
inline constexpr const char* kShareFile = "Ornavelle.png";

// Screenshot and share: draws `layer` into a 768 x 1024 render texture between `prepare` and
// `restore` (which hide buttons, reset scales and put them back), saves it as "Ornavelle.png" and
// asks the host to share it `delay` seconds later (the timer runs on `layer`). The caller has
// already played the click and guarded the button.
void CaptureAndShare(engine::Node* layer, const std::function<void()>& prepare, const std::function<void()>& restore,
                     float delay = 0.3f);
// The same for a picture made of `nodes` alone, drawn in the order given (each through its parents'
// transforms), for a level whose picture stacks its nodes otherwise than the screen does. The timer
// runs on `layer`.
void CaptureAndShare(engine::Node* layer, std::span<engine::Node* const> nodes, float delay = 0.3f);

// The two halves of the above, for a picture that is not (or not only) shared: the window-size
// picture of `nodes` alone, drawn in the order given (each through its parents' transforms) after a
// texture flush, in a 768 x 1024 render texture centred on the window; and the share of such a
// picture: saved as "Ornavelle.png" and handed to the host `delay` seconds later (the timer runs on
// `layer`).
std::unique_ptr<engine::RenderTexture> CaptureNodes(std::span<engine::Node* const> nodes);
void ShareCapture(engine::Node* layer, engine::RenderTexture& capture, float delay = 0.3f);
