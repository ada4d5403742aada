// One column of a site's file views.
#pragma once

#include "platform/base/strings/cstring.h"

struct FileViewColumn {
  int localWidth = 50;
  int remoteWidth = 50;
  // How many columns the list held when this one was appended.
  int index = 0;
  CString name;
  CString key;
  // Comes from, or is confirmed by, the shared column file.
  bool shared = false;
  bool shown = true;
  // One of the program's own columns, not a design-note value.
  bool builtIn = false;
  // 0 left, 1 right, 2 center.
  int align = 0;
  // The design-note key whose value the column shows.
  CString note;
};
