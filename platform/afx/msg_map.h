// Message maps. Each entry names what it handles (a message, or a command or
// notification code with a range of ids) and a thunk: a function generated
// by the entry's macro that calls the handler with its own parameter types,
// so a wrong handler signature is a compile error rather than a cast. A
// class's map chains to its base class's.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/win/messages/commands.h"

class CCmdTarget;

// What a thunk receives. Window messages fill message, wParam and lParam;
// commands and notifications fill id, code and extra (the CCmdUI of an
// update, the AFX_NOTIFY of a notification).
struct AfxMsgCall {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT id = 0;
  int code = 0;
  void* extra = nullptr;
  LRESULT result = 0;
};

// FALSE when the handler declined (the _EX forms), so routing goes on.
using AfxThunk = BOOL (*)(CCmdTarget* target, AfxMsgCall& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;           // WM_COMMAND, WM_NOTIFY, their reflected numbers, or a message
  UINT nCode;              // command or notification code
  UINT nID;                // first id of the range
  UINT nLastID;            // last id; both 0 for window messages
  const UINT* registered;  // a registered message's number, read at dispatch
  AfxThunk thunk;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notifications and commands go back to the control that sent them at these
// numbers first (message reflection).
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Codes the routing passes in OnCmdMsg's nCode. Other codes carry the
// notification code in the low word and the message (WM_NOTIFY, a reflected
// number; 0 for WM_COMMAND) in the high word.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                  \
  { 0, 0, 0, 0, nullptr, nullptr }                                                         \
  }                                                                                        \
  ;                                                                                        \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries}; \
  return &messageMap;                                                                      \
  }

#define QUILLORY_THUNK(body)                                                \
  [](CCmdTarget* quillory_t, [[maybe_unused]] AfxMsgCall& call) -> BOOL {   \
    [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(quillory_t); \
    body                                                                    \
  }

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn)                                                                                 \
  { message, 0, 0, 0, nullptr, QUILLORY_THUNK(call.result = self->fn(call.wParam, call.lParam); return TRUE;) } \
  ,
#define ON_REGISTERED_MESSAGE(nMessageVariable, fn)                                                                    \
  {                                                                                                                    \
    0xC000, 0, 0, 0, &nMessageVariable, QUILLORY_THUNK(call.result = self->fn(call.wParam, call.lParam); return TRUE;) \
  }                                                                                                                    \
  ,

// Commands: void fn(), BOOL fn(UINT id) for _EX, void fn(UINT id) for ranges.
#define ON_COMMAND(theId, fn)                                                                 \
  { WM_COMMAND, CN_COMMAND, theId, theId, nullptr, QUILLORY_THUNK(self->fn(); return TRUE;) } \
  ,
#define ON_COMMAND_EX(theId, fn)                                                               \
  { WM_COMMAND, CN_COMMAND, theId, theId, nullptr, QUILLORY_THUNK(return self->fn(call.id);) } \
  ,
#define ON_COMMAND_RANGE(theId, theLastId, fn)                                                           \
  { WM_COMMAND, CN_COMMAND, theId, theLastId, nullptr, QUILLORY_THUNK(self->fn(call.id); return TRUE;) } \
  ,
// Updates: void fn(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(theId, fn)                                          \
  {                                                                              \
    WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), theId, theId, nullptr,  \
        QUILLORY_THUNK(self->fn(static_cast<CCmdUI*>(call.extra)); return TRUE;) \
  }                                                                              \
  ,
#define ON_UPDATE_COMMAND_UI_RANGE(theId, theLastId, fn)                            \
  {                                                                                 \
    WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), theId, theLastId, nullptr, \
        QUILLORY_THUNK(self->fn(static_cast<CCmdUI*>(call.extra)); return TRUE;)    \
  }                                                                                 \
  ,
// Control notifications by WM_COMMAND: void fn(), void fn(UINT id) for ranges.
#define ON_CONTROL(code, theId, fn)                                                     \
  { WM_COMMAND, code, theId, theId, nullptr, QUILLORY_THUNK(self->fn(); return TRUE;) } \
  ,
#define ON_CONTROL_RANGE(code, theId, theLastId, fn)                                               \
  { WM_COMMAND, code, theId, theLastId, nullptr, QUILLORY_THUNK(self->fn(call.id); return TRUE;) } \
  ,
// WM_NOTIFY: void fn(NMHDR*, LRESULT*); ranges add the id first; _EX
// answers BOOL (FALSE: routing goes on).
#define ON_NOTIFY(code, theId, fn)                                                                                    \
  {                                                                                                                   \
    WM_NOTIFY, static_cast<WORD>(code), theId, theId, nullptr,                                                        \
        QUILLORY_THUNK(auto* n = static_cast<AFX_NOTIFY*>(call.extra); self->fn(n->pNMHDR, n->pResult); return TRUE;) \
  }                                                                                                                   \
  ,
#define ON_NOTIFY_RANGE(code, theId, theLastId, fn)                                                              \
  {                                                                                                              \
    WM_NOTIFY, static_cast<WORD>(code), theId, theLastId, nullptr,                                               \
        QUILLORY_THUNK(auto* n = static_cast<AFX_NOTIFY*>(call.extra); self->fn(call.id, n->pNMHDR, n->pResult); \
                       return TRUE;)                                                                             \
  }                                                                                                              \
  ,
#define ON_NOTIFY_EX(code, theId, fn)                                    \
  {                                                                      \
    WM_NOTIFY, static_cast<WORD>(code), theId, theId, nullptr,           \
        QUILLORY_THUNK(auto* n = static_cast<AFX_NOTIFY*>(call.extra);   \
                       return self->fn(call.id, n->pNMHDR, n->pResult);) \
  }                                                                      \
  ,
// Reflected back to the control: void fn() / void fn(NMHDR*, LRESULT*); the
// _EX forms answer BOOL, FALSE letting the parent handle it too.
#define ON_CONTROL_REFLECT(code, fn)                                                              \
  { WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, QUILLORY_THUNK(self->fn(); return TRUE;) } \
  ,
#define ON_CONTROL_REFLECT_EX(code, fn)                                                     \
  { WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, QUILLORY_THUNK(return self->fn();) } \
  ,
#define ON_NOTIFY_REFLECT(code, fn)                                                                                   \
  {                                                                                                                   \
    WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, nullptr,                                              \
        QUILLORY_THUNK(auto* n = static_cast<AFX_NOTIFY*>(call.extra); self->fn(n->pNMHDR, n->pResult); return TRUE;) \
  }                                                                                                                   \
  ,
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                          \
  {                                                                                                             \
    WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, nullptr,                                        \
        QUILLORY_THUNK(auto* n = static_cast<AFX_NOTIFY*>(call.extra); return self->fn(n->pNMHDR, n->pResult);) \
  }                                                                                                             \
  ,
