// The program's two shared colour sets (declared in foundation/drawing's
// ui_look.h): the interface colours recomputed on every system colour
// change, and the theme colours computed once a run, which under visual
// styles follow one of three known colour schemes.
#pragma once

#include "foundation/drawing/ui_look.h"

// What the visual styles report; there is no theme library here, so the
// application (or a test) injects it. Inactive by default.
struct VisualStyleColors {
  bool active = false;
  COLORREF windowFill = 0;  // the theme's fill colour of the "WINDOW" class
};
void SetVisualStyleColors(const VisualStyleColors& colors);
const VisualStyleColors& GetVisualStyleColors();

// One known scheme: the colours that replace captionTint, captionTint2,
// workspace, workspaceDarker, workspaceLighter and accent.
struct QVColorOverride {
  COLORREF schemeColor;
  COLORREF expectedWorkspace;
  const char* name;
  COLORREF replacements[6];
};

void RefreshUIColors(bool force);
const UIColorSet& GetUIColorSet();
void RefreshThemeColors(bool force);
const ThemeColorSet& GetThemeColorSet();
