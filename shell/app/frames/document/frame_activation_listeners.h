// Windows that follow which document frame is active (the HTML styles
// palette among them). At each activation and deactivation of a frame the
// listeners are asked in turn, with the frame and its new state, until one
// answers non-zero.
#pragma once

#include <functional>

#include "platform/base/system/windef.h"

class CorvelFrame;

using FrameActivationListener = std::function<int(CorvelFrame* frame, BOOL active)>;

// A cookie for removing the listener.
int AddFrameActivationListener(FrameActivationListener listener);
void RemoveFrameActivationListener(int cookie);
// The first non-zero answer, else 0.
int NotifyFrameActivation(CorvelFrame* frame, BOOL active);
