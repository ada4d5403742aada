// A control that keeps colours of its own: its owner's WM_CTLCOLOR* comes
// back to it as HBRUSH CtlColor(CDC*, UINT nCtlColor). A null brush leaves
// the owner to answer.
#pragma once

#include "platform/afx/msg_map.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"

#define QUILLORY_ON_CTLCOLOR_REFLECT(message)                                                                   \
  {                                                                                                             \
    WM_REFLECT_BASE + message, 0, 0, 0, nullptr,                                                                \
        QUILLORY_THUNK(const HBRUSH brush = self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), \
                                                           message - WM_CTLCOLORMSGBOX);                        \
                       call.result = reinterpret_cast<LRESULT>(brush); return brush != nullptr;)                \
  }                                                                                                             \
  ,
// clang-format off
#define ON_WM_CTLCOLOR_REFLECT()                                                                \
  QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLORMSGBOX) QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLOREDIT) \
  QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLORLISTBOX) QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLORBTN) \
  QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLORDLG) QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLORSCROLLBAR) \
  QUILLORY_ON_CTLCOLOR_REFLECT(WM_CTLCOLORSTATIC)
// clang-format on
