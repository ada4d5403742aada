/*
 * Derives two colour sets from the system colours and holds each in a file-level variable. A
 * getter fills its set on the first request, and after that only a forced refresh recomputes it.
 * The theme set looks for a known scheme by the injected window fill and the system workspace
 * colour, and falls back to colours computed from the same inputs. The style colours therefore
 * have to be set before the first theme request, or be followed by a forced refresh.
 */
#include "shell/app/look/ui_colors.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/sys_colors.h"
#include "shell/app/look/color_math.h"

namespace {

using namespace uilook;

constexpr COLORREF kMidGrey = RGB(127, 127, 127);

VisualStyleColors visualStyles;
UIColorSet uiColors;
bool uiColorsMade = false;
ThemeColorSet themeColors;
bool themeColorsMade = false;

// Built on the stack for each match, as the scheme rows are consulted once.
std::array<QVColorOverride, 3> SchemeRows() {
  return {{
      {RGB(0, 84, 229),
       RGB(128, 128, 128),
       "xp luna blue",
       {RGB(177, 195, 217), RGB(177, 195, 217), RGB(110, 136, 160), RGB(93, 115, 135), RGB(127, 157, 185),
        RGB(157, 172, 191)}},
      {RGB(170, 184, 134),
       RGB(128, 128, 128),
       "xp olive green",
       {RGB(162, 179, 143), RGB(162, 179, 143), RGB(128, 136, 136), RGB(111, 119, 119), RGB(145, 153, 153),
        RGB(153, 161, 137)}},
      {RGB(164, 163, 190),
       RGB(128, 128, 128),
       "xp silver",
       {RGB(178, 180, 191), RGB(178, 180, 191), RGB(128, 136, 136), RGB(111, 119, 119), RGB(145, 153, 153),
        RGB(154, 156, 166)}},
  }};
}

// Every channel within 0.1 (in 0..1 units) of the other's.
bool Near(COLORREF a, COLORREF b) {
  // The limit is 25.5 steps of 255, so channels 25 apart still match and channels 26 apart do not.
  auto close = [](int p, int q) { return std::abs(p - q) / 255.0 <= 0.1; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

bool AnyChannelAbove(COLORREF c, double limit) {
  return GetRValue(c) / 255.0 > limit || GetGValue(c) / 255.0 > limit || GetBValue(c) / 255.0 > limit;
}

// A dark scheme: every workspace channel below 0.3 and within 0.3 of the
// face's channel.
bool DarkWorkspace(COLORREF workspace, COLORREF face) {
  // The limit is 76.5 steps. A workspace channel of 40 passes beside a face channel of 100, but
  // not beside one of 240: a dark workspace with a light face is no dark scheme.
  auto dark = [](int w, int f) { return w / 255.0 < 0.3 && std::abs(w - f) / 255.0 <= 0.3; };
  return dark(GetRValue(workspace), GetRValue(face)) && dark(GetGValue(workspace), GetGValue(face)) &&
         dark(GetBValue(workspace), GetBValue(face));
}

// The result points into rows, so the caller must keep that array alive while using it. Null means
// that visual styles are inactive or that no row matches both colours.
const QVColorOverride* MatchScheme(const std::array<QVColorOverride, 3>& rows, COLORREF workspace) {
  if (!visualStyles.active) return nullptr;
  for (const QVColorOverride& row : rows)
    if (Near(visualStyles.windowFill, row.schemeColor) && Near(workspace, row.expectedWorkspace)) return &row;
  return nullptr;
}

// Needs t.face to be set already, since both the dark test and the accent read it.
void ComputeUnmatched(ThemeColorSet& t, COLORREF workspace) {
  COLORREF caption = visualStyles.active ? visualStyles.windowFill
                                         : BlendColors(GetSysColor(COLOR_ACTIVECAPTION), 0.5,
                                                       GetSysColor(COLOR_GRADIENTACTIVECAPTION), true);
  // Softens the caption to a pale tint: pure blue, with saturation and value 1, keeps its value
  // but drops to saturation 0.2. A caption with all channels at 25 or below skips this, as the
  // value floor of 0.8 would turn near-black into a light tone.
  if (AnyChannelAbove(caption, 0.1)) {
    HSVColor hsv = ColorToHSV(caption);
    if (hsv.s > 0.2) hsv.s = 0.2;
    if (hsv.v < 0.8) hsv.v = 0.8;
    caption = HSVToColor(hsv);
  }
  t.captionTint = t.captionTint2 = caption;
  t.workspace = workspace;
  if (DarkWorkspace(workspace, t.face)) {
    // The real workspace colour survives as the accent, while mid-grey takes its place as the
    // workspace. The early return keeps the general accent rule below from overwriting it.
    t.accent = workspace;
    t.workspace = kMidGrey;
    t.workspaceDarker = BlendColors(kWhite, 0.25, kMidGrey);
    t.workspaceLighter = kMidGrey;
    return;
  }
  t.workspaceDarker = BlendColors(kBlack, 0.25, workspace);
  t.workspaceLighter = BlendColors(kWhite, 0.25, workspace);
  const HSVColor m = ColorToHSV(BlendColors(t.workspaceDarker, 0.5, t.face, true));
  const HSVColor tint = ColorToHSV(t.captionTint2);
  // The accent takes its hue from the caption and its brightness from the blend of darker
  // workspace and face. At saturation 0.1 or less the hue says little, so a plain grey of that
  // brightness is used.
  if (tint.s > 0.1) {
    t.accent = HSVToColor(HSVColor{tint.h, 0.2, m.v});
  } else {
    // The cast cuts off the fraction: a value of 0.5 gives 127.
    const BYTE grey = static_cast<BYTE>(m.v * 255);
    t.accent = RGB(grey, grey, grey);
  }
}

}  // namespace

// Only stores the colours; a theme set already made stays as it was until a forced
// RefreshThemeColors.
void SetVisualStyleColors(const VisualStyleColors& colors) { visualStyles = colors; }
const VisualStyleColors& GetVisualStyleColors() { return visualStyles; }

void RefreshUIColors(bool force) {
  if (uiColorsMade && !force) return;
  UIColorSet& c = uiColors;
  // The order matters: face, workspaceTint and faceLight are the inputs of later lines and must be
  // fresh before those run.
  c.face = GetSysColor(COLOR_BTNFACE);
  c.workspaceTint = BlendColors(GetSysColor(COLOR_APPWORKSPACE), 0.4, kWhite);
  c.white = kWhite;
  c.faceLight = BlendColors(c.face, 0.5, kWhite);
  c.workspaceShade = BlendColors(c.workspaceTint, 0.5, kBlack);
  c.workspaceDark = BlendColors(c.workspaceTint, 0.85, kBlack);
  c.bandTop = c.faceLight;
  c.bandBottom = c.face;
  c.faceShade = BlendColors(c.face, 0.5, kBlack);
  c.panelBackground = c.faceLight;
  c.workspaceDeep = BlendColors(kBlack, 0.2, c.workspaceTint);
  c.workspacePale = BlendColors(kWhite, 0.75, c.workspaceTint);
  uiColorsMade = true;
}

// The reference is to the shared set, so a later forced refresh changes what its holder sees.
const UIColorSet& GetUIColorSet() {
  RefreshUIColors(false);
  return uiColors;
}

void RefreshThemeColors(bool force) {
  if (themeColorsMade && !force) return;
  // Built in a local and copied over at the end, so the shared set is replaced only once all its
  // colours are settled.
  ThemeColorSet t;
  t.face = GetSysColor(COLOR_BTNFACE);
  t.faceDark = ScaleValue(t.face, 0.85);
  t.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  t.shadow = GetSysColor(COLOR_BTNSHADOW);
  t.white = kWhite;
  t.faceCopy = t.face;
  const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
  // Held in a named local because the matched row below points into it.
  const auto rows = SchemeRows();
  if (const QVColorOverride* row = MatchScheme(rows, workspace)) {
    std::strncpy(t.schemeName, row->name, sizeof t.schemeName - 1);
    t.captionTint = row->replacements[0];
    t.captionTint2 = row->replacements[1];
    t.workspace = row->replacements[2];
    t.workspaceDarker = row->replacements[3];
    t.workspaceLighter = row->replacements[4];
    t.accent = row->replacements[5];
  } else {
    ComputeUnmatched(t, workspace);
  }
  // Both branches above have set the accent by now, so its two variants follow a matched scheme as
  // well as computed colours.
  t.accentLight = BlendColors(kWhite, 0.45, t.accent);
  t.accentDark = ScaleValue(t.accent, 0.8);
  themeColors = t;
  themeColorsMade = true;
}

const ThemeColorSet& GetThemeColorSet() {
  RefreshThemeColors(false);
  return themeColors;
}
