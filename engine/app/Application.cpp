/*
 * Remembers the newest Application; destroying an older one leaves the newer one registered.
 */
#include "engine/app/Application.h"

namespace engine {

namespace {
Application* liveApp = nullptr;
}

Application::Application() { liveApp = this; }
Application::~Application() {
    if (liveApp == this) liveApp = nullptr;
}
Application* Application::current() { return liveApp; }

}  // namespace engine
