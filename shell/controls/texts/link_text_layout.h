// Word-wrapped layout of link markup: plain and link pieces flow one after
// another, broken at spaces (or after slashes for paths), at characters
// beyond Latin-1 and at newlines.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/win/paint/rect.h"

struct LinkTextItem {
  CString text;
  RECT rect{};
  bool isLink = false;
  int linkNumber = -1;  // in markup order; -1 for plain text
  CString target;
};

using TextMeasure = std::function<SIZE(const CString& text)>;

std::vector<LinkTextItem> LayOutLinkText(const CString& markup, int width, bool breakAtSlash,
                                         const TextMeasure& measure);
