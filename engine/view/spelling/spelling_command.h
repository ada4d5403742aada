// The editing view's spelling command: checks the selection, or the page
// from its head when nothing precedes the caret, through the frame's
// spelling session, and asks whether to go on past the selection's end and
// around the page's start.
#pragma once

#include <memory>

#include "platform/base/system/windef.h"

class CorvelFrame;
class FrameSpellingSession;

inline constexpr UINT kCheckSpellingCommand = 30045;
// The preferences page of the lexicons.
inline constexpr int kSpellingPreferencesPage = 611;

// Whether the user stopped the last check.
bool SpellingCheckStopped();

// The frames' session maker.
std::unique_ptr<FrameSpellingSession> MakeSpellingSession(CorvelFrame* frame);
