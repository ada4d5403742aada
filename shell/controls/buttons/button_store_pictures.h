// A picture button takes its pictures from the program's picture store by
// bitmap number: normal, pressed and hot (0 for none), with the colour that
// shows through.
#pragma once

#include "platform/base/system/windef.h"

class CButtonBitmapMasked;

// False when the program has no picture store (the button is left as it
// was).
bool SetButtonStorePictures(CButtonBitmapMasked& button, int normal, int pressed, int hot, COLORREF transparentColour);
