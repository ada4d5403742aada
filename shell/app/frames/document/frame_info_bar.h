// The information bar of a document frame: the bar under its toolbars that
// tells what can be done with the page shown. The workspace's services make
// it and show it; a frame made without the hook has none.
#pragma once

#include <memory>

#include "platform/afx/control_bar.h"

struct FrameInfoBarHooks {
  // A bar not yet created; the frame creates it hidden in its toolbar row
  // with the window text "Info Bar".
  std::unique_ptr<CControlBar> (*makeInfoBar)(CWnd* frame) = nullptr;
};

FrameInfoBarHooks& GetFrameInfoBarHooks();
