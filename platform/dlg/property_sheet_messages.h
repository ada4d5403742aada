// What a property sheet and its pages tell each other: the notifications a
// page gets by WM_NOTIFY, what it answers, and the messages it sends the
// sheet. Pages that are bare dialog procedures (a printer driver's) need
// these and nothing of the sheet's classes.
#pragma once

#include "platform/base/threads/msgqueue.h"
#include "platform/win/messages/commands.h"

constexpr int PSN_FIRST = -200;
constexpr int PSN_SETACTIVE = PSN_FIRST - 0;
constexpr int PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr int PSN_APPLY = PSN_FIRST - 2;
constexpr int PSN_RESET = PSN_FIRST - 3;
constexpr int PSN_QUERYCANCEL = PSN_FIRST - 9;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;
// wParam: the page that changed (or no longer has changes).
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
