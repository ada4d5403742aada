#include "shell/program/wiring/behaviors_wiring.h"

#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "script/runtime/script_host.h"

void WireBehaviors() {
  GetScriptHostServices().announceBehaviorsFile = [](const CString&) { BehaviorPaletteFrame::GetInstance(); };
}

void UnwireBehaviors() {
  GetScriptHostServices().announceBehaviorsFile = nullptr;
  DestroyBehaviorPaletteFrame();
}
