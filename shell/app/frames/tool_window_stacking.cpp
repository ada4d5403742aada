#include "shell/app/frames/tool_window_stacking.h"

namespace {

bool restackingOn = true;

}  // namespace

void SetToolWindowRestacking(bool on) { restackingOn = on; }
bool IsToolWindowRestackingOn() { return restackingOn; }
