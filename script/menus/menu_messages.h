// The numbered texts of the menus, from the resource library.
#pragma once

#include "platform/base/system/windef.h"

enum MenuMessageId : UINT {
  kMsgTooManyMenuItems = 3067,  // (the number of command ids)
  kMsgMenuFileWithoutMenuBar = 3068,
  kMsgCommandFolderName = 3069,
  kMsgMenuExit = 3081,
  kMsgMenuOpen = 3094,
  kMsgMenuFileMissing = 3100,
};
