/*
 * Keeps one process-wide UILook pointer, replaced without deleting the previous look.
 */
#include "foundation/drawing/ui_look.h"

namespace {
UILook* installedLook = nullptr;
}

void SetUILook(UILook* look) { installedLook = look; }
UILook* GetUILook() { return installedLook; }
