// Moving the real child windows (form controls, plug-in windows) of a layer
// when the layer moves: every registered window of the view whose item lies
// in the layer or in a layer nested in it moves by the same offset, in one
// deferred-positioning batch on systems that have it.
#pragma once

#include "platform/base/system/windef.h"

class CorvelLayerPos;
class CWnd;

void MoveLayerChildWindows(const CorvelLayerPos* layer, CWnd* view, POINT offset, bool redraw);
