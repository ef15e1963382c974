#pragma once
// Makes the compiled-in icons available; the resources live in a static library, so something
// has to pull them in.

namespace larkspur::gui {
void InitResources();
}
