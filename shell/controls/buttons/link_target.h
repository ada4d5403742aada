// What a link button asks the window under the cursor while the user points
// at a file with it: the registered message and the record it passes.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct LinkButtonHitTest {
  HWND source = nullptr;
  int x = 0;
  int y = 0;
  int offsetX = 0;
  int offsetY = 0;
  int dragging = 0;
  CString url;
};

// "vadodor_link_button_get_url_from_point": lParam is a LinkButtonHitTest.
UINT LinkButtonGetUrlMessage();
