#pragma once
// How the web views draw on this machine.
#include <webkit2/webkit2.h>

namespace vorne::host {

// Without a GPU the engine draws a page's layers on the CPU and composites them again for every
// frame that changes a pixel: a scrolled list or a typed character cost tens of milliseconds of
// drawing across its threads, and drawing the page directly costs a fraction of that. With a GPU
// (a DRM render node) the engine's accelerated compositing stays.
void choose_drawing(WebKitSettings* settings);

}  // namespace vorne::host
