// A script's edit of a page made just before the page is rebuilt from its
// template: two stretches of the page's markup replaced by their texts.
#pragma once

#include "platform/base/strings/cstring.h"

// Each stretch is given by its start and end offsets in the page's markup as
// the page writes it before the edit, in the order of the script's
// arguments: first to second by firstText, third to fourth by secondText.
struct TemplateReplacement {
  int first = 0;
  int second = 0;
  CString firstText;
  int third = 0;
  int fourth = 0;
  CString secondText;
};

// The stretches replaced in the text; false, the text untouched, when a
// stretch runs backwards, lies outside the text or overlaps the other.
bool ApplyTemplateReplacement(const TemplateReplacement& replacement, CString& text);
