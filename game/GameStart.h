#pragma once
// The game's start, at the top of its layers: it wires the routes between the screens (the title
// screen, the map, the levels of the registry) and creates the application object.

// The native start entry the host calls. A second call replaces the first application instance
// (which is destroyed after the new one is stored).
void velmoraNativeStart();
