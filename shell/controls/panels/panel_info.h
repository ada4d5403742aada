// The static record of each panel kind: where its title comes from and the
// sizes a new panel opens at and may shrink to. Ids above 152 are extension
// panels, whose title and size their own document gives.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct PanelInfo {
  PanelInfo(int id, int titleTextId, int extra1, int extra2, int defaultWidth, int defaultHeight, int minWidth,
            int minHeight);
  PanelInfo(int id, const char16_t* titleKey, int extra1, int extra2, int defaultWidth, int defaultHeight, int minWidth,
            int minHeight);

  int panelId;
  int titleTextId;
  const char16_t* titleKey;
  bool useKey;
  // Kept for the panel that owns the record; the lookups do not read them.
  int extra1;
  int extra2;
  int defaultWidth;
  int defaultHeight;
  int minWidth;
  int minHeight;
};

constexpr int kLastBuiltInPanelId = 152;
constexpr int kExtensionPanelId = 153;

// The first record of the id, or null; extension ids are looked up as 153.
const PanelInfo* FindPanelInfo(int panelId);
// Without a record: "dummy".
void LookupPanelTitle(int panelId, CString& title);
// Without a record: 100 x 100.
void LookupPanelDefaultSize(SIZE& size, int panelId);
// Without a record: 40 x 40.
void LookupPanelMinSize(SIZE& size, int panelId);
