// One row of the My Pages list: what it stands for and the up to three
// lines it shows.
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr int kMyPagesPage = 0;       // the browser, an own new page or draft
inline constexpr int kMyPagesSentDraft = 1;  // a draft another user sent
inline constexpr int kMyPagesBrowsePage = 2;
inline constexpr int kMyPagesSection = 3;

struct MyPagesItem {
  int kind = kMyPagesSection;
  int section = -1;  // kind-3 rows only
  CString address;
  bool bold = false;
  bool greyDetail = false;  // lines 2 and 3 in grey unless the row is selected
  CString line1;            // also the row's text in the control
  CString line2;
  CString line3;
  CString extra;  // handed on with a click: a sent draft's notification key
};
