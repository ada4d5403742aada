/*
 * Creates, looks up and destroys windows, keeps their per-window values and supplies the default
 * answer to messages. A window is an object in a shared table reached through its handle; the
 * table is read and changed under the LockWindows lock, and pointers from LookupWindow are used
 * only while it is held. Creation adds the object, attaches a widget and then sends the creation
 * messages; destruction sends the closing ones and frees the object last. Handlers may destroy
 * windows, so handles are looked up again after messages are sent.
 */
#include "platform/win/windows/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/caret.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/imm.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/messages/commands.h"
#include "platform/win/messages/thread_messaging.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_caption.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_table.h"

namespace {

// Set for one creation on this thread; CreateWindowExW clears it when it uses it.
thread_local pl::CreationHook creationHook = nullptr;
thread_local void* creationContext = nullptr;

// The caller holds the window lock. Message-only windows are skipped because creation lists them
// under no parent, and a parent that is already gone needs no change.
void Unlink(pl::WindowObject& window) {
  if (window.parent == nullptr || window.parent == HWND_MESSAGE) return;
  if (pl::WindowObject* parent = pl::LookupWindow(window.parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
  }
}

// Frees a window after its last message.
void Free(HWND hwnd) {
  // The table entry goes last, so the handle still names a window while the other parts let go of
  // it.
  pl::ForgetCaret(hwnd);
  pl::ForgetActive(hwnd);
  pl::KillWindowTimers(hwnd);
  pl::ForgetFocus(hwnd);
  pl::ForgetCapture(hwnd);
  pl::DetachWidget(hwnd);
  auto lock = pl::LockWindows();
  if (pl::WindowObject* window = pl::LookupWindow(hwnd)) {
    Unlink(*window);
    pl::RemoveWindow(hwnd);
  }
}

}  // namespace

// The hook runs inside the next CreateWindowExW on this thread, once the handle and widget exist
// but before WM_NCCREATE. A creation that fails earlier, say for an unknown class, leaves the hook
// set for the one after.
void pl::SetCreationHook(CreationHook hook, void* context) {
  creationHook = hook;
  creationContext = context;
}

// Returns null if the class or parent is unknown, the table takes no more, a creation message
// refuses, or the window is destroyed while being created or shown. Messages are sent with the
// lock released, on the calling thread, which becomes the window's owner.
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  std::shared_ptr<const pl::WindowClass> windowClass = pl::FindWindowClass(lpClassName);
  if (!windowClass) return nullptr;
  // HWND_MESSAGE is a marker for message-only windows, not a table entry, so IsWindow must not
  // judge it.
  if (hWndParent != nullptr && hWndParent != HWND_MESSAGE && !IsWindow(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  pl::EnsureThreadMessaging();

  auto window = std::make_unique<pl::WindowObject>();
  window->windowClass = windowClass;
  // Copied from the class, so replacing it through SetWindowLongPtrW affects this window alone.
  window->procedure = windowClass->procedure;
  window->parent = hWndParent;
  window->style = dwStyle;
  window->exStyle = dwExStyle;
  // The menu argument is kept as the window's id, the value GWLP_ID reads.
  window->id = reinterpret_cast<LONG_PTR>(hMenu);
  window->instance = hInstance;
  window->threadId = GetCurrentThreadId();
  window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  // Negative sizes count as zero: X 10 with width -5 gives left 10 and right 10.
  window->rect = RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
  HWND hwnd;
  {
    // Adding the window and listing it under its parent happen in one hold of the lock, so other
    // threads see both or neither.
    auto lock = pl::LockWindows();
    hwnd = pl::AddWindow(std::move(window));
    if (hwnd == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (hWndParent != nullptr && hWndParent != HWND_MESSAGE) {
      if (pl::WindowObject* parent = pl::LookupWindow(hWndParent)) parent->children.push_back(hwnd);
    }
  }
  pl::AttachWidget(hwnd);
  if (pl::CreationHook hook = creationHook) {
    // Cleared before the call, so a window the hook itself creates does not run it again.
    creationHook = nullptr;
    hook(hwnd, creationContext);
  }
  // The structure puts height before width and Y before X, the reverse of the parameters.
  CREATESTRUCTW create = {
      lpParam,      hInstance,   hMenu,    hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
      lpWindowName, lpClassName, dwExStyle};
  const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
  // A refusal here ends with WM_NCDESTROY alone; WM_DESTROY is not sent, as WM_CREATE never was. A
  // -1 from WM_CREATE below takes the full DestroyWindow path.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, createParam)) {
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    Free(hwnd);
    return nullptr;
  }
  pl::RecalcNonClient(hwnd);
  if (SendMessageW(hwnd, WM_CREATE, 0, createParam) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A WM_CREATE handler may destroy its own window and still not answer -1.
  if (!IsWindow(hwnd)) return nullptr;
  if (dwStyle & WS_VISIBLE) {
    {
      auto lock = pl::LockWindows();
      // The bit is taken off so that ShowWindow starts from a hidden window and makes the change
      // to shown itself.
      if (pl::WindowObject* window = pl::LookupWindow(hwnd)) window->style &= ~WS_VISIBLE;
    }
    ShowWindow(hwnd, SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the owning thread may destroy a window. For a parent with one child the order is: parent
// WM_DESTROY, child WM_DESTROY, child WM_NCDESTROY, parent WM_NCDESTROY. A repeated call from one
// of these handlers finds destroying set and returns TRUE without sending anything again.
BOOL DestroyWindow(HWND hWnd) {
  std::vector<HWND> children;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (window->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (window->destroying) return TRUE;
    window->destroying = true;
    // A copy, because each child's Free erases it from the parent's own list while the loop below
    // runs.
    children = window->children;
  }
  SendMessageW(hWnd, WM_DESTROY, 0, 0);
  for (HWND child : children) {
    // Skips children that the WM_DESTROY handler already destroyed, and those of other threads,
    // which DestroyWindow would refuse.
    if (pl::WindowThread(child) == GetCurrentThreadId()) DestroyWindow(child);
  }
  SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
  Free(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  auto lock = pl::LockWindows();
  return pl::LookupWindow(hWnd) != nullptr;
}

// Null has two meanings: no parent (also for message-only windows), or a bad handle, which alone
// sets the last error.
HWND GetParent(HWND hWnd) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return window->parent == HWND_MESSAGE ? nullptr : window->parent;
}

// Climbs the parent links, so grandchildren count too, but a window is not its own child. An
// unknown handle gives FALSE without setting an error.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  while (window && window->parent != nullptr && window->parent != HWND_MESSAGE) {
    if (window->parent == hWndParent) return TRUE;
    window = pl::LookupWindow(window->parent);
  }
  return FALSE;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  const DWORD thread = pl::WindowThread(hWnd);
  if (thread == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
  return thread;
}

// Negative indexes name fixed fields; the others are byte offsets into the extra bytes the class
// asked for. Since 0 may be a stored value, only the last error tells a failure, and success does
// not reset it.
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT: return window->parent == HWND_MESSAGE ? 0 : reinterpret_cast<LONG_PTR>(window->parent);
    case GWLP_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA: return window->userData;
    default: break;
  }
  // The negative test must come first: -1 as size_t plus 8 wraps round to 7 and would pass the
  // size test. With 16 extra bytes and an 8-byte LONG_PTR, offsets 0 to 8 are accepted and 9 is
  // not.
  if (nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > window->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied bytewise because the offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, window->extra.data() + nIndex, sizeof value);
  return value;
}

// Returns the former value, with the same index rules and the same ambiguity of 0 as
// GetWindowLongPtrW.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR previous = 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      if (dwNewLong == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      previous = reinterpret_cast<LONG_PTR>(window->procedure);
      window->procedure = reinterpret_cast<WNDPROC>(dwNewLong);
      return previous;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return previous;
    case GWLP_ID:
      previous = window->id;
      window->id = dwNewLong;
      return previous;
    case GWL_STYLE:
      // Only stores the bits: changing WS_VISIBLE here neither shows nor hides the window.
      previous = static_cast<LONG_PTR>(window->style);
      window->style = static_cast<DWORD>(dwNewLong);
      return previous;
    case GWL_EXSTYLE: {
      previous = static_cast<LONG_PTR>(window->exStyle);
      window->exStyle = static_cast<DWORD>(dwNewLong);
      // Letting the windows beneath show through, or no longer, takes a
      // surface of the other kind, painted afresh.
      const bool seeThroughChanged = ((previous ^ dwNewLong) & WS_EX_TRANSPARENT) != 0;
      // From here on the window pointer must not be used, since another thread may change the
      // table; the call below goes by handle.
      lock.unlock();
      if (seeThroughChanged) pl::ResizeSurface(hWnd);
      return previous;
    }
    case GWLP_USERDATA:
      previous = window->userData;
      window->userData = dwNewLong;
      return previous;
    // The parent can be read through this index but not replaced.
    case GWLP_HWNDPARENT: SetLastError(ERROR_NOT_SUPPORTED); return 0;
    default: break;
  }
  if (nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > window->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&previous, window->extra.data() + nIndex, sizeof previous);
  std::memcpy(window->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
  return previous;
}

namespace {

// The menu layer names it; the default handling below is where it starts.
constexpr UINT kContextMenu = 0x007B;  // WM_CONTEXTMENU

// The parent a child window hands unanswered messages to; null for the
// others.
HWND ParentOfChild(HWND hWnd) {
  // An unknown handle reads as style 0 and so gives null as well.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_STYLE));
  return (style & WS_CHILD) ? GetParent(hWnd) : nullptr;
}

}  // namespace

// Where a case needs the table, it copies what it wants under the lock and releases it before
// sending messages or calling other layers, whose handlers may come back into these functions.
// Messages without a case answer 0.
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create && create->lpszName) {
        {
          auto lock = pl::LockWindows();
          if (pl::WindowObject* window = pl::LookupWindow(hWnd)) window->text = create->lpszName;
        }
        // A caption given at creation is the desktop's title too.
        pl::ShowCaption(hWnd, create->lpszName);
      }
      // TRUE lets creation go on. A procedure that handles WM_NCCREATE itself without calling this
      // one leaves the window without its initial text.
      return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SETICON: {
      // Slot 1 is the big icon; any other wParam counts as the small one.
      const size_t which = wParam == ICON_BIG ? 1 : 0;
      HICON former = nullptr;
      {
        auto lock = pl::LockWindows();
        pl::WindowObject* window = pl::LookupWindow(hWnd);
        if (!window) return 0;
        former = std::exchange(window->icons[which], reinterpret_cast<HICON>(lParam));
      }
      pl::SyncWidgetIcon(hWnd);
      return reinterpret_cast<LRESULT>(former);
    }
    case WM_GETICON: {
      auto lock = pl::LockWindows();
      const pl::WindowObject* window = pl::LookupWindow(hWnd);
      return window ? reinterpret_cast<LRESULT>(window->icons[wParam == ICON_BIG ? 1 : 0]) : 0;
    }
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); return 0;
        // Sent as WM_CLOSE rather than destroying directly, so the window's own procedure can
        // decline.
        case SC_CLOSE: SendMessageW(hWnd, WM_CLOSE, 0, 0); return 0;
        default: return 0;
      }
    // WM_MOVE and WM_SIZE are sent from here, so a procedure that keeps this message to itself
    // stops this source of them.
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      if (!(pos->flags & pl::SWP_NOCLIENTSIZE)) {
        RECT client;
        GetClientRect(hWnd, &client);
        // A client rectangle starts at 0,0, so right and bottom are its width and height.
        SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
      }
      return 0;
    }
    case WM_NCCALCSIZE:
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return pl::DefNonClientMessage(hWnd, Msg, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hWnd);
      return 0;
    case WM_RBUTTONUP: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hWnd, &screen);
      // wParam names the window the button was released over and stays the same as parents are
      // asked; the position is already in screen coordinates, so it needs no change for them.
      SendMessageW(hWnd, kContextMenu, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(screen.x, screen.y));
      return 0;
    }
    case kContextMenu: {
      if (HWND parent = ParentOfChild(hWnd)) SendMessageW(parent, kContextMenu, wParam, lParam);
      return 0;
    }
    case WM_MOUSEACTIVATE: {
      if (HWND parent = ParentOfChild(hWnd)) {
        // A parent's nonzero answer wins; 0 leaves the choice to the default below.
        if (const LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      // A child's parent may choose first.
      HWND parent = ParentOfChild(hWnd);
      // Each parent does the same with its own parent first, so the outermost one has first say,
      // and TRUE stops the rest.
      if (parent && SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // Hit codes can be negative: HTERROR is -2, which would read as 65534 without the cast to
      // short.
      const int hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        HCURSOR cursor = nullptr;
        {
          auto lock = pl::LockWindows();
          if (const pl::WindowObject* window = pl::LookupWindow(hWnd)) cursor = window->windowClass->cursor;
        }
        if (cursor) SetCursor(cursor);
        // Without a class cursor the shape stays as it is, and FALSE tells the sender so.
        return cursor ? TRUE : FALSE;
      }
      if (hit == HTERROR || hit == HTNOWHERE) return FALSE;
      LPCWSTR shape = IDC_ARROW;
      switch (hit) {
        case HTLEFT:
        case HTRIGHT: shape = IDC_SIZEWE; break;
        case HTTOP:
        case HTBOTTOM: shape = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
        default: break;
      }
      SetCursor(LoadCursorW(nullptr, shape));
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (BeginPaint(hWnd, &paint)) EndPaint(hWnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        auto lock = pl::LockWindows();
        if (const pl::WindowObject* window = pl::LookupWindow(hWnd)) brush = window->windowClass->background;
      }
      if (!brush) return 0;
      // A class may name a system colour as its index plus one.
      const auto value = reinterpret_cast<ULONG_PTR>(brush);
      // A brush value of 6 means colour index 5. Null was ruled out above, so the index runs from
      // 0 to 30; larger values are real brush handles.
      if (value <= 31) brush = GetSysColorBrush(static_cast<int>(value) - 1);
      RECT client;
      GetClientRect(hWnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_IME_COMPOSITION: {
      // A result the window does not take itself arrives as typed characters.
      if (!(lParam & GCS_RESULTSTR)) return 0;
      HIMC context = ImmGetContext(hWnd);
      // The first call only asks for the length in bytes: 6 bytes make 3 characters. A negative
      // result counts as no text.
      const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
      std::u16string result(bytes > 0 ? static_cast<size_t>(bytes) / 2 : 0, u'\0');
      if (!result.empty()) ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
      ImmReleaseContext(hWnd, context);
      // Posted, so the characters come through the queue in order after this message; one outside
      // the 16-bit range arrives as two WM_CHARs.
      for (char16_t c : result) PostMessageW(hWnd, WM_CHAR, c, 1);
      return 0;
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      bool changed;
      {
        auto lock = pl::LockWindows();
        pl::WindowObject* window = pl::LookupWindow(hWnd);
        if (!window) return FALSE;
        const std::u16string_view now = text ? text : u"";
        // Must be compared before the text is replaced; setting the same text again causes no
        // repaint of the frame.
        changed = window->text != now;
        window->text = now;
      }
      pl::ShowCaption(hWnd, text ? text : u"");
      // A caption the layer draws shows the new text.
      if (changed) pl::RepaintNonClient(hWnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto lock = pl::LockWindows();
      const pl::WindowObject* window = pl::LookupWindow(hWnd);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!window || buffer == nullptr || wParam == 0) return 0;
      // wParam includes the terminator: for a 5-character text and wParam 4, 3 characters and a
      // zero are written and 3 is returned. The check for 0 above keeps wParam - 1 from wrapping.
      const size_t count = std::min<size_t>(window->text.size(), wParam - 1);
      std::copy_n(window->text.begin(), count, buffer);
      buffer[count] = u'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
      auto lock = pl::LockWindows();
      const pl::WindowObject* window = pl::LookupWindow(hWnd);
      // Leaves out the terminator, so a WM_GETTEXT buffer needs one character more.
      return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    default: return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Calls the procedure directly on the current thread, without the queue. A replacement procedure
  // uses it to pass messages to the one SetWindowLongPtrW returned.
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
