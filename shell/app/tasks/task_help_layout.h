// The task-help panel's layout: twelve texts read from "taskslayout.xml",
// the sections' markup and the "images" element's attributes. Emptied before
// each read, so that a file without a section leaves its text empty.
#pragma once

#include "platform/base/strings/cstring.h"

struct TaskHelpLayout {
  CString main;               // section "main"
  CString categorySection;    // section "category_section"
  CString category;           // section "category"
  CString categorySeparator;  // section "category_separator"
  CString task;               // section "task"
  CString taskSeparator;      // section "task_separator"
  CString expandedPicture;    // images "expanded"
  CString collapsedPicture;   // images "collapsed"
  CString collapsedWidth;     // images "cwidth"
  CString collapsedHeight;    // images "cheight"
  CString expandedWidth;      // images "ewidth"
  CString expandedHeight;     // images "eheight"

  void Clear() { *this = TaskHelpLayout{}; }
};
