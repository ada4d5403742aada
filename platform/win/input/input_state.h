// The thread-wide input state behind the widgets' messages: key states and
// the last press, for double clicks. Internal to the window layer.
#pragma once

#include "platform/base/system/windef.h"

namespace pl {

void NoteKey(int vk, bool down);
// Posts a keyboard message made now: while the thread handles it,
// GetKeyState answers the state of this moment.
void PostKeyboardMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a character (WM_CHAR, WM_SYSCHAR) of the key posted just
// before it.
void PostKeyCharacter(HWND hwnd, UINT message, char16_t character);

// The message a press makes: the button's down message, or its double-click
// message when it follows the last press closely in time and place in a
// window whose class asks for double clicks.
UINT PressMessage(HWND hwnd, int button, POINT screen, UINT downMessage, UINT doubleMessage);

// Where the mouse was at the mouse input being handled, on the screen.
void NoteMessagePos(POINT screen);

}  // namespace pl
