/*
 * Runs a toolkit dialog modally inside a Windows message loop, with a hidden frame window standing
 * in for it. Messages to the frame or its child items find the running call through a pointer in
 * the frame's user data and go to the handlers in the setup. An event filter keeps the frame at
 * the dialog's place on the screen. The loop ends when the dialog is no longer visible or the
 * program quits; then the frame is destroyed and the owner enabled again.
 */
#include "platform/dlg/toolkit_dialog.h"

#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_state.h"

namespace pl {
namespace {

constexpr char16_t kFrameClass[] = u"QuilloryToolkitDialog";
constexpr char16_t kItemClass[] = u"QuilloryToolkitDialogItem";

// Points at the locals of one RunToolkitDialog call, so it is valid only until that call destroys
// its frame.
struct Running {
  QDialog* dialog;
  ToolkitDialogSetup* setup;
};

// Null while the frame is still being created, since the pointer is stored only afterwards; both
// window procedures therefore test it.
Running* RunningOf(HWND frame) { return reinterpret_cast<Running*>(GetWindowLongPtrW(frame, GWLP_USERDATA)); }

LRESULT CALLBACK Frame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Running* running = RunningOf(hwnd);
  // The setup's handler sees each message first, WM_COMMAND included, so it can replace what IDOK
  // and IDCANCEL do.
  if (running && running->setup->frameMessage) {
    LRESULT result = 0;
    if (running->setup->frameMessage(message, wParam, lParam, result)) return result;
  }
  if (message == WM_COMMAND && running) {
    if (LOWORD(wParam) == IDOK) {
      if (running->setup->confirm) {
        // The dialog is not accepted here: confirm decides whether it closes or stays open.
        running->setup->confirm();
      } else {
        running->dialog->accept();
      }
    }
    if (LOWORD(wParam) == IDCANCEL) running->dialog->reject();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Finds its handler by the id of the window among the setup's items. A handler that returns false
// passes the message to the next item with that id, and in the end to DefWindowProcW.
LRESULT CALLBACK Item(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Running* running = RunningOf(GetParent(hwnd));
  const int id = static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID));
  if (running) {
    for (const ToolkitDialogItem& item : running->setup->items) {
      LRESULT result = 0;
      if (item.id == id && item.handle && item.handle(message, wParam, lParam, result)) return result;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The frame stands where the toolkit's dialog does, so that a window
// placed over it, as a message box it owns is, lands over the dialog.
class FrameFollowsDialog : public QObject {
 public:
  FrameFollowsDialog(QDialog& dialog, HWND frame) : dialog_(dialog), frame_(frame) {
    dialog.installEventFilter(this);
    // The dialog is already on the screen when the filter is installed, so its first Show has
    // passed and the place is taken at once.
    Follow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == &dialog_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) Follow();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Follow() {
    // The geometry with the title bar and borders, so the frame covers the whole dialog and not
    // just its inside.
    const QRect place = dialog_.frameGeometry();
    SetWindowPos(frame_, nullptr, place.x(), place.y(), place.width(), place.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }

  QDialog& dialog_;
  HWND frame_;
};

}  // namespace

ToolkitDialogItem TextItem(int id, std::function<std::u16string()> get,
                           std::function<void(const std::u16string&)> set) {
  // The two functions are copied into the handler, so whatever they refer to must last as long as
  // the item. The text is fetched anew for each query.
  return ToolkitDialogItem{id, [get, set](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                             switch (message) {
                               case WM_SETTEXT:
                                 set(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
                                 result = TRUE;
                                 return true;
                               case WM_GETTEXTLENGTH: result = static_cast<LRESULT>(get().size()); return true;
                               case WM_GETTEXT: {
                                 const std::u16string text = get();
                                 auto* buffer = reinterpret_cast<LPWSTR>(lParam);
                                 result = 0;
                                 // This also guards the subtraction below: with a wParam of 0,
                                 // wParam - 1 would wrap round to a huge count.
                                 if (!buffer || wParam == 0) return true;
                                 // The size counts the terminator: "report" with a wParam of 4
                                 // copies "rep" and answers 3.
                                 const size_t n = std::min<size_t>(text.size(), wParam - 1);
                                 std::copy_n(text.begin(), n, buffer);
                                 buffer[n] = u'\0';
                                 result = static_cast<LRESULT>(n);
                                 return true;
                               }
                               default: return false;
                             }
                           }};
}

// Without a window the message goes to the calling thread's queue, so this must run on the loop's
// thread. WM_NULL does nothing itself; it only makes GetMessage return so that the loop tests the
// dialog again.
void WakeToolkitDialogLoop() { PostMessageW(nullptr, WM_NULL, 0, 0); }

INT_PTR RunToolkitDialog(QDialog& dialog, ToolkitDialogSetup setup) {
  gdi::EnsureGuiApplication();
  static const bool registered = [] {
    WNDCLASSW frame{};
    frame.lpfnWndProc = &Frame;
    frame.lpszClassName = kFrameClass;
    WNDCLASSW item{};
    item.lpfnWndProc = &Item;
    item.lpszClassName = kItemClass;
    return RegisterClassW(&frame) && RegisterClassW(&item);
  }();
  (void)registered;
  const HWND owner = setup.owner;
  // An owner that was disabled already stays so afterwards, as an outer modal dialog may rely on
  // it.
  const bool enableOwner = owner && IsWindowEnabled(owner);
  if (enableOwner) EnableWindow(owner, FALSE);
  Running running{&dialog, &setup};
  const HWND frame =
      CreateWindowExW(0, kFrameClass, setup.title.c_str(), WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
  // Stored before the items are made, so their handlers can already be asked about messages sent
  // during creation and must decline those they don't know.
  SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&running));
  for (const ToolkitDialogItem& item : setup.items) {
    CreateWindowExW(0, kItemClass, u"", WS_CHILD, 0, 0, 0, 0, frame,
                    reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), nullptr, nullptr);
  }
  // The loop below may wait for a message: the dialog's end must wake it,
  // or its answer would wait for the user's next input.
  const QMetaObject::Connection ended = QObject::connect(&dialog, &QDialog::finished, [] { WakeToolkitDialogLoop(); });
  dialog.setWindowTitle(QString::fromStdU16String(setup.title));
  dialog.setModal(true);
  if (setup.topLeft) dialog.move(setup.topLeft->x, setup.topLeft->y);
  dialog.show();
  const FrameFollowsDialog follower(dialog, frame);
  if (setup.shown) setup.shown(frame);
  bool asked = false;
  while (dialog.isVisible()) {
    MSG msg{};
    // An empty queue means that the dialog is waiting for input. Only then is the automation
    // asked, and only once; if it declines, GetMessage blocks for the user.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!asked) {
        asked = true;
        if (AutomateDialog(frame)) {
          if (dialog.isVisible()) dialog.reject();
          continue;
        }
      }
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // Quitting has to end the loops outside as well, so the message taken here is posted again
        // with its exit code. The branch for PeekMessage does the same, since either call may be
        // the one to take it.
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
        dialog.reject();
        break;
      }
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      dialog.reject();
      break;
    }
    if (TakenByThread(msg)) continue;
    DispatchMessageW(&msg);
  }
  QObject::disconnect(ended);
  if (setup.finished) setup.finished();
  DestroyWindow(frame);
  if (enableOwner) {
    EnableWindow(owner, TRUE);
    // The frame is gone before its owner is enabled, so the activation is handed back explicitly.
    SetForegroundWindow(owner);
  }
  return dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
}

}  // namespace pl
