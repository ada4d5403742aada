// Where a new page frame goes: cascaded from the last active frame, at the
// stored placement, or a default size at the area's top-left, kept inside
// the area.
#pragma once

#include <optional>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr int kDefaultFrameWidth = 400;
inline constexpr int kDefaultFrameHeight = 640;
inline constexpr int kSmallestFrameSide = 100;
inline constexpr UINT kDefaultFrameWidthText = 2088;
// Without that text, the width of this floating panel when it exists.
inline constexpr int kDefaultWidthPanelId = 4;
// Where the run's first page frame leaves its placement for the next run.
inline constexpr const char16_t* kFramePlacementGroup = u"Settings";
inline constexpr const char16_t* kFramePlacementValue = u"WindowPlacement";

struct LastFrameState {
  RECT rect;  // in the area's coordinates
  bool visible;
  bool minimised;
  bool maximised;
};

struct FramePlacementInput {
  RECT area;  // the MDI client area, or the free part of the work area
  int captionHeight;
  std::optional<LastFrameState> lastActive;
  std::optional<RECT> storedPlacement;  // normal rectangle of "Settings"/"WindowPlacement"
  CString defaultWidthText;             // numbered text 2088
  int panelFourWidth = 0;               // 0 without that panel
};

struct FramePlacement {
  RECT rect;
  bool maximised;
};

FramePlacement PlaceNewFrame(const FramePlacementInput& input);
