/*
 * Builds dialogs from templates, runs the modal ones and gives them their keyboard behaviour.
 * Creation measures the font, makes the window and its controls, then sends WM_INITDIALOG;
 * messages reach the program's procedure through DefDlgProcW, which supplies the defaults for what
 * it leaves. A modal loop passes its input through IsDialogMessageW until EndDialog marks the
 * dialog ended. These steps share one DialogState for each dialog, entered once its window exists
 * and erased at WM_NCDESTROY, so code that runs earlier or later must cope with finding none.
 */
#include "platform/dlg/dialog_manager.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/afx/win_app.h"
#include "platform/base/system/last_error.h"
#include "platform/dlg/control_kinds.h"
#include "platform/dlg/message_box_dialog.h"
#include "platform/dlg/resource_icon.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"

namespace pl {
namespace {

struct DialogState {
  // WM_SETFONT replaces only the handle in here. The base units stay those of the template's font,
  // so MapDialogRect keeps agreeing with the layout the controls were made in.
  DialogFont font;
  // The template's font, made for the dialog: the one freed with it, not
  // whatever font WM_SETFONT gave it later (a font the program shares).
  HFONT ownFont = nullptr;
  // EndDialog only sets this and the result; the modal loop sees it and destroys the window
  // afterwards.
  bool ended = false;
  INT_PTR result = 0;
  // The control that had the focus when the dialog was deactivated; WM_SETFOCUS gives it back. It
  // may have been destroyed meanwhile, so it is checked with IsWindow before use.
  HWND savedFocus = nullptr;
  int defaultId = 0;         // DM_SETDEFID's, or the template's default push button
  std::vector<HICON> icons;  // the template's pictures, loaded for it
};

// Dialogs live on the toolkit's thread only.
std::unordered_map<HWND, DialogState>& Dialogs() {
  // Never freed, so windows destroyed while the program shuts down still find the map. References
  // to its elements stay valid when other dialogs are added, which creation relies on.
  static auto* dialogs = new std::unordered_map<HWND, DialogState>;
  return *dialogs;
}

DialogState* StateOf(HWND dialog) {
  auto it = Dialogs().find(dialog);
  return it == Dialogs().end() ? nullptr : &it->second;
}

std::mutex automationMutex;
DialogAutomation& Automation() {
  static auto* automation = new DialogAutomation;
  return *automation;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)); }

bool Usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

LRESULT DialogCodeOf(HWND control, const MSG* msg = nullptr) {
  return SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The controls of a dialog in tab order, entering children that hold
// controls of their own (WS_EX_CONTROLPARENT).
void Controls(HWND parent, std::vector<HWND>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // A control parent without children counts as a control itself. A hidden or disabled one drops
    // out with everything in it, while plain controls are listed whatever their state, so callers
    // test them with Usable.
    if ((ExStyleOf(child) & WS_EX_CONTROLPARENT) && GetWindow(child, GW_CHILD)) {
      if (IsWindowVisible(child) && IsWindowEnabled(child)) Controls(child, out);
    } else {
      out.push_back(child);
    }
  }
}

// The direct child of dialog (or of one of its control parents) holding hwnd.
HWND ControlHolding(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) && GetParent(hwnd) != dialog && !(ExStyleOf(GetParent(hwnd)) & WS_EX_CONTROLPARENT)) {
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

int DefaultId(HWND dialog) {
  const LRESULT answer = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  // Without a default id the answer is 0, whose high word isn't DC_HASDEFID, and Enter then means
  // IDOK.
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
}

// A push button with the focus looks like the default one; the default
// button looks so again when the focus leaves push buttons.
void ShowDefaultButton(HWND dialog, HWND focus) {
  const HWND defaultButton = GetDlgItem(dialog, DefaultId(dialog));
  const bool focusIsPush = focus && IsPushButton(DialogCodeOf(focus));
  std::vector<HWND> controls;
  Controls(dialog, controls);
  for (HWND control : controls) {
    const LRESULT code = DialogCodeOf(control);
    if (!IsPushButton(code)) continue;
    const bool shouldBeDefault = focusIsPush ? control == focus : control == defaultButton;
    // Only buttons whose look is wrong get the message, so moving the focus doesn't redraw every
    // push button.
    if (shouldBeDefault != ((code & DLGC_DEFPUSHBUTTON) != 0)) {
      SendMessageW(control, BM_SETSTYLE, shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
  }
}

// Sends the command even when no control has the id, with a null handle: Escape and WM_CLOSE work
// in a dialog without a Cancel button. A disabled button beeps and blocks the command.
void Click(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control)) {
    MessageBeep(0);
    return;
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// The ids a Help push button carries: the system's, and the framework's Help
// command; a dialog that gives its Help button an id of its own still
// labels it so.
constexpr int kHelpButtonIds[] = {IDHELP, 0xE146};
constexpr std::u16string_view kHelpLabel = u"Help";

bool LabelledHelp(HWND control) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  // Takes the mnemonic marker out, so "&Help" compares equal to "Help"; the comparison minds case.
  std::erase(text, u'&');
  return text == kHelpLabel;
}

// F1 presses the dialog's Help button, when it shows one that may be
// pressed; false when there is none.
bool PressHelpButton(HWND dialog) {
  HWND help = nullptr;
  for (int id : kHelpButtonIds)
    if (!help) help = GetDlgItem(dialog, id);
  // Labels are searched only when neither id is found. A button found by id but hidden or disabled
  // ends the attempt, and F1 goes on to the focused control.
  if (!help) {
    std::vector<HWND> controls;
    Controls(dialog, controls);
    for (HWND control : controls)
      if (!help && IsPushButton(DialogCodeOf(control)) && LabelledHelp(control)) help = control;
  }
  if (!help || !Usable(help) || !IsPushButton(DialogCodeOf(help))) return false;
  Click(dialog, GetDlgCtrlID(help));
  return true;
}

// Alt+letter (or the letter alone where the focus takes no characters):
// the control whose text has "&letter" gets the focus; a button is
// clicked; a static passes the focus to the next tab stop.
bool Mnemonic(HWND dialog, char16_t letter) {
  std::vector<HWND> controls;
  Controls(dialog, controls);
  // Folds A to Z only; other letters must match exactly.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (size_t i = 0; i < controls.size(); ++i) {
    const HWND control = controls[i];
    if (!Usable(control)) continue;
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    for (size_t k = 0; k + 1 < text.size(); ++k) {
      if (text[k] != u'&') continue;
      // A doubled "&&" is a literal ampersand, so both are skipped: in "R&&D &Plan" the mnemonic
      // is P.
      if (text[k + 1] == u'&') {
        ++k;
        continue;
      }
      // Only the first marker of a text counts; a different letter there ends the search in this
      // control.
      if (lower(text[k + 1]) != lower(letter)) break;
      const LRESULT code = DialogCodeOf(control);
      if (code & DLGC_STATIC) {
        // The label's field is the next usable control in tab order that isn't a static. When
        // there is none, the letter is still used up.
        for (size_t j = i + 1; j < controls.size(); ++j) {
          if (Usable(controls[j]) && !(DialogCodeOf(controls[j]) & DLGC_STATIC)) {
            FocusDialogControl(dialog, controls[j]);
            break;
          }
        }
      } else if (code & DLGC_BUTTON) {
        FocusDialogControl(dialog, control);
        SendMessageW(control, BM_CLICK, 0, 0);
      } else {
        FocusDialogControl(dialog, control);
      }
      return true;
    }
  }
  return false;
}

// A page dialog inside a window that is no control parent (a wizard's or a
// sheet's view of its pages) is no part of the outer dialog's controls: its
// own mnemonics come first, then those of the dialogs around it.
bool MnemonicAroundFocus(HWND dialog, char16_t letter) {
  // Climbs from the focus outwards and asks only the holders that have dialog state, so the
  // innermost page gets the letter first.
  for (HWND holder = GetParent(GetFocus()); holder && holder != dialog && IsChild(dialog, holder);
       holder = GetParent(holder)) {
    if (StateOf(holder) && Mnemonic(holder, letter)) return true;
  }
  return Mnemonic(dialog, letter);
}

LRESULT CALLBACK DialogClassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(hwnd, message, wParam, lParam);
}

// For these messages the procedure's return value is the answer itself, such as a brush. For
// others it only says whether the message was handled, and the answer lies in DWLP_MSGRESULT.
bool ReturnsItself(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
         message == WM_INITDIALOG;
}

}  // namespace

void RegisterDialogClasses() {
  static std::once_flag once;
  // Every dialog creation comes through here. The control classes are registered before any
  // template is laid out, and message boxes are shown as dialogs from then on.
  std::call_once(once, [] {
    RegisterStandardControls();
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DialogClassProcedure;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kDialogClassName;
    RegisterClassW(&wc);
    SetMessageBoxPresenter(&ShowMessageBoxDialog);
  });
}

DialogFont MakeDialogFont(const DialogTemplate& dialogTemplate) {
  DialogFont out;
  if (dialogTemplate.style & DS_SETFONT) {
    LOGFONTW lf{};
    // Points to pixels at 96 to the inch: 8 points give 768 / 72, rounded to 11. The minus sign
    // asks for the height of the characters without internal leading.
    lf.lfHeight = -MulDiv(dialogTemplate.pointSize, 96, 72);
    lf.lfWeight = dialogTemplate.weight ? dialogTemplate.weight : FW_NORMAL;
    lf.lfItalic = dialogTemplate.italic;
    lf.lfCharSet = dialogTemplate.charset;
    // One unit is held back for the terminator, which the zeroed structure already contains;
    // longer face names are cut.
    const size_t n = std::min<size_t>(dialogTemplate.face.size(), LF_FACESIZE - 1);
    std::copy_n(dialogTemplate.face.begin(), n, lf.lfFaceName);
    out.font = CreateFontIndirectW(&lf);
  }
  if (!out.font) out.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, out.font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32W(dc, kAlphabet, 52, &extent);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The average letter width, rounded: an alphabet 312 pixels wide gives 312 / 26 = 12, then (12 +
  // 1) / 2 = 6. At least 1, so that a failed measurement doesn't collapse every control to
  // nothing.
  out.baseX = std::max(1, static_cast<int>((extent.cx / 26 + 1) / 2));
  out.baseY = std::max(1, static_cast<int>(metrics.tmHeight));
  return out;
}

RECT DialogUnitsToPixels(const DialogFont& font, int x, int y, int cx, int cy) {
  // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
  // With a base width of 6, x = 7 gives 10.5, rounded to 11. The size is converted apart from the
  // position, so equal controls stay equally wide wherever they stand.
  const int left = MulDiv(x, font.baseX, 4);
  const int top = MulDiv(y, font.baseY, 8);
  return RECT{left, top, left + MulDiv(cx, font.baseX, 4), top + MulDiv(cy, font.baseY, 8)};
}

bool DialogEnded(HWND hDlg, INT_PTR* result) {
  const DialogState* state = StateOf(hDlg);
  // Also false for a window without dialog state, and the result is left as it was.
  if (!state || !state->ended) return false;
  if (result) *result = state->result;
  return true;
}

void SetDialogFocusMemory(HWND hDlg, HWND control) {
  if (DialogState* state = StateOf(hDlg)) state->savedFocus = control;
}

void FocusDialogControl(HWND hDlg, HWND control) {
  if (!control) return;
  // Controls that can select text get all of it selected, so typing replaces the old contents as
  // it does after Tab.
  if (DialogCodeOf(control) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  ShowDefaultButton(hDlg, control);
}

void SetDialogAutomation(DialogAutomation automation) {
  std::lock_guard lock(automationMutex);
  Automation() = std::move(automation);
}

bool HasDialogAutomation() {
  std::lock_guard lock(automationMutex);
  return static_cast<bool>(Automation());
}

bool TakenByThread(MSG& msg) {
  // Messages posted to the thread have no window, and DispatchMessageW would deliver them nowhere,
  // so the thread object gets the chance to handle them.
  if (msg.hwnd != nullptr) return false;
  CWinThread* thread = AfxGetThread();
  return thread && thread->ProcessThreadMessage(&msg);
}

bool AutomateDialog(HWND dialog) {
  DialogAutomation automation;
  {
    // Copied under the lock and called outside it: the callback may open another dialog or set a
    // new automation, and either would lock this mutex again.
    std::lock_guard lock(automationMutex);
    automation = Automation();
  }
  if (!automation) return false;
  automation(dialog);
  return true;
}

}  // namespace pl

using pl::DialogState;

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, const pl::DialogTemplate* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!lpTemplate) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  pl::RegisterDialogClasses();
  const pl::DialogTemplate& t = *lpTemplate;
  pl::DialogFont font = pl::MakeDialogFont(t);
  // The stock font is shared and must never be deleted, so only a font created here is owned by
  // the dialog.
  const bool ownsFont = (t.style & DS_SETFONT) && font.font != GetStockObject(DEFAULT_GUI_FONT);
  const DWORD style = t.style;
  RECT place = pl::DialogUnitsToPixels(font, t.x, t.y, t.cx, t.cy);
  // The template's size is that of the client area; the caption and borders are added around it.
  RECT frame{0, 0, place.right - place.left, place.bottom - place.top};
  AdjustWindowRectEx(&frame, style, FALSE, t.exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int x = place.left;
  int y = place.top;
  // A child's position is already relative to its parent's client area. Other dialogs need screen
  // coordinates: centred on the owner or the screen, or moved by the owner's client origin unless
  // DS_ABSALIGN says they are absolute. An owner from 100 to 900 puts a centred width of 300 at
  // 100 + (800 - 300) / 2 = 350.
  if (!(style & WS_CHILD)) {
    if (style & DS_CENTER) {
      RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (hWndParent) GetWindowRect(hWndParent, &around);
      x = around.left + (around.right - around.left - width) / 2;
      y = around.top + (around.bottom - around.top - height) / 2;
    } else if (hWndParent && !(style & DS_ABSALIGN)) {
      POINT origin{0, 0};
      ClientToScreen(hWndParent, &origin);
      x += origin.x;
      y += origin.y;
    }
  }
  const std::u16string className = t.className.empty() ? std::u16string(kDialogClassName) : t.className;
  // Created without WS_VISIBLE, so the user doesn't see the controls appear one by one; it is
  // shown at the end if the template asks for it.
  const HWND dialog = CreateWindowExW(t.exStyle, className.c_str(), t.caption.c_str(), style & ~WS_VISIBLE, x, y, width,
                                      height, hWndParent, nullptr, hInstance, nullptr);
  if (!dialog) {
    // No state exists yet, so WM_NCDESTROY can't free the font. From the next step on, destroying
    // the window does.
    if (ownsFont) DeleteObject(font.font);
    return nullptr;
  }
  DialogState& state = pl::Dialogs()[dialog];
  state.font = font;
  state.ownFont = ownsFont ? font.font : nullptr;
  // Set only now, so the procedure gets no messages of the window's creation; WM_SETFONT is sent
  // to it before WM_INITDIALOG.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(lpDialogFunc));
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
  for (const pl::DialogItemTemplate& item : t.items) {
    const RECT r = pl::DialogUnitsToPixels(font, item.x, item.y, item.cx, item.cy);
    const std::u16string text = item.text.name;
    // Controls are made in template order, which is also the tab order. The id is cut to the
    // sixteen bits WM_COMMAND can carry, so -1 becomes 65535.
    const HWND control =
        CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), text.c_str(),
                        item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id & 0xFFFF)), hInstance, nullptr);
    if (!control) {
      // A dialog with DS_NOFAILCREATE goes on without the control; any other fails as a whole, and
      // its destruction also frees the font and the icons loaded so far.
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
    // A picture named by number comes from the module the template is of.
    if (item.className == u"Static" && (item.style & SS_TYPEMASK) == SS_ICON && item.text.name.empty() &&
        item.text.number) {
      if (const HICON icon = LoadResourceIcon(hInstance, item.text.number)) {
        state.icons.push_back(icon);
        SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      }
    }
    // The first default button wins; later ones don't change the id.
    if (item.className == u"Button" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !state.defaultId) {
      state.defaultId = static_cast<int>(item.id & 0xFFFF);
    }
  }
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // TRUE asks for the focus to be set here. It is looked up again because the procedure may have
  // hidden, disabled or added controls. FALSE means the procedure has set the focus itself.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), dwInitParam) && IsWindow(dialog)) {
    // The procedure may have moved the focus itself meanwhile.
    const HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (focus) pl::FocusDialogControl(dialog, focus);
  }
  // The procedure may destroy the dialog during WM_INITDIALOG; the caller then gets null, and the
  // state mustn't be touched again.
  if (!IsWindow(dialog)) return nullptr;
  pl::ShowDefaultButton(dialog, GetFocus());
  if (style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  return CreateDialogIndirectParamW(hInstance, pl::FindDialogTemplate(hInstance, pl::ResourceIdOf(lpTemplateName)),
                                    hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, const pl::DialogTemplate* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  // An owner that was already disabled, perhaps by another modal dialog, stays so at the end.
  const bool ownerWasEnabled = hWndParent && IsWindowEnabled(hWndParent);
  if (ownerWasEnabled) EnableWindow(hWndParent, FALSE);
  const HWND dialog = CreateDialogIndirectParamW(hInstance, lpTemplate, hWndParent, lpDialogFunc, dwInitParam);
  INT_PTR result = -1;
  if (dialog) {
    bool asked = false;
    // A modal dialog is shown even without WS_VISIBLE in its template, but a procedure may already
    // have ended it during WM_INITDIALOG; then this and the loop are skipped.
    if (!pl::DialogEnded(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    while (IsWindow(dialog) && !pl::DialogEnded(dialog)) {
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Automation is asked once, when the queue first runs empty and the dialog has settled. It
        // may end the dialog, so the condition is tested again before the loop waits for a
        // message.
        if (!asked) {
          asked = true;
          if (pl::AutomateDialog(dialog)) continue;
        }
        if (!GetMessage(&msg, nullptr, 0, 0)) {
          PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
          break;
        }
      } else if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (pl::TakenByThread(msg)) continue;
      // FALSE means the message belongs to a window outside the dialog, which still has to work
      // while the loop runs.
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    // Only an ended dialog that still has its state supplies a result; after a quit, or when the
    // window is gone, -1 remains.
    pl::DialogEnded(dialog, &result);
  }
  if (ownerWasEnabled) {
    // Before the dialog is destroyed: with the owner still disabled, the system would have to
    // activate some other window.
    EnableWindow(hWndParent, TRUE);
    SetActiveWindow(hWndParent);
  }
  if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const pl::DialogTemplate* found = pl::FindDialogTemplate(hInstance, pl::ResourceIdOf(lpTemplateName));
  // Checked before the owner is disabled, so a missing template has no effect on it.
  if (!found) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return DialogBoxIndirectParamW(hInstance, found, hWndParent, lpDialogFunc, dwInitParam);
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* state = pl::StateOf(hDlg);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window stays alive, only hidden, so its procedure can finish using the controls;
  // DialogBoxIndirectParamW destroys it. A modeless dialog must be destroyed by its owner.
  state->ended = true;
  state->result = nResult;
  ShowWindow(hDlg, SW_HIDE);
  PostMessageW(hDlg, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC))) {
    // Cleared first, so a handled message without a result answers 0. A message sent to the same
    // dialog from inside the procedure clears it again, so the procedure should set its result
    // last.
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
    const INT_PTR handled = procedure(hDlg, Msg, wParam, lParam);
    if (!IsWindow(hDlg)) return 0;
    if (pl::ReturnsItself(Msg)) {
      // WM_INITDIALOG hands back even FALSE, since the default below would turn it into TRUE. A
      // colour message answered with 0 goes on to the default brushes.
      if (handled || Msg == WM_INITDIALOG) return handled;
    } else if (handled) {
      return GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
    }
  }
  // Looked up after the procedure has run and the window is known to exist, so a dialog destroyed
  // meanwhile leaves no stale pointer.
  DialogState* state = pl::StateOf(hDlg);
  switch (Msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: pl::Click(hDlg, IDCANCEL); return 0;
    case DM_GETDEFID:
      return state && state->defaultId ? MAKELRESULT(static_cast<WORD>(state->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (state) state->defaultId = static_cast<int>(wParam);
      pl::ShowDefaultButton(hDlg, GetFocus());
      return TRUE;
    case WM_SETFOCUS: {
      HWND target = state && state->savedFocus && IsWindow(state->savedFocus) ? state->savedFocus : nullptr;
      if (!target) target = GetNextDlgTabItem(hDlg, nullptr, FALSE);
      if (target) pl::FocusDialogControl(hDlg, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (state && LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // A focus outside the dialog isn't remembered, so an earlier memory survives.
        if (focus && IsChild(hDlg, focus)) state->savedFocus = focus;
      }
      return DefWindowProcW(hDlg, Msg, wParam, lParam);
    case WM_NEXTDLGCTL: {
      // With lParam set, wParam is the control's handle; otherwise it says whether to go back
      // (nonzero) or forward from the focus.
      const HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
      pl::FocusDialogControl(hDlg, target);
      return 0;
    }
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font.font) : 0;
    case WM_SETFONT:
      if (state) state->font.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Edits and list boxes get the window colours, everything else the dialog's face. The text
      // colours are set in the DC as well, because the answer is only the brush.
      const bool window = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX;
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_ERASEBKGND: {
      // The dialog's background is what it answers itself for WM_CTLCOLORDLG.
      const auto brush =
          reinterpret_cast<HBRUSH>(SendMessageW(hDlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hDlg)));
      if (!brush) return DefWindowProcW(hDlg, Msg, wParam, lParam);
      RECT client{};
      GetClientRect(hDlg, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return TRUE;
    }
    // The last message a window gets, after its controls are gone, so nothing draws with the font
    // or the icons any more.
    case WM_NCDESTROY:
      if (state) {
        if (state->ownFont) DeleteObject(state->ownFont);
        for (HICON icon : state->icons) DestroyIcon(icon);
        pl::Dialogs().erase(hDlg);
      }
      return DefWindowProcW(hDlg, Msg, wParam, lParam);
    default: return DefWindowProcW(hDlg, Msg, wParam, lParam);
  }
}

BOOL IsDialogMessageW(HWND hDlg, MSG* lpMsg) {
  // FALSE leaves the message to the caller. Past this point it is consumed or dispatched here and
  // the answer is TRUE, so the caller must not dispatch it again.
  if (!lpMsg || !hDlg || !lpMsg->hwnd || (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))) return FALSE;
  const HWND focus = GetFocus();
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (lpMsg->message) {
    case WM_KEYDOWN: {
      // The control is shown the very message, so it can claim one key and leave another. Claiming
      // all keys sends them straight to it, Enter and Escape included.
      const LRESULT code = pl::DialogCodeOf(lpMsg->hwnd, lpMsg);
      if (code & DLGC_WANTALLKEYS) break;
      switch (static_cast<int>(lpMsg->wParam)) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          pl::FocusDialogControl(hDlg, GetNextDlgTabItem(hDlg, focus, shift));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          const bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
          // Arrows stay within the group, going round at its ends, and use up the key even when
          // there is nowhere to go.
          const HWND next = GetNextDlgGroupItem(hDlg, focus, back);
          if (next && next != focus) {
            pl::FocusDialogControl(hDlg, next);
            if ((pl::DialogCodeOf(next) & DLGC_RADIOBUTTON) &&
                (pl::StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
              SendMessageW(next, BM_CLICK, 0, 0);
            }
          }
          return TRUE;
        }
        case VK_RETURN: {
          // A push button with the focus takes Enter before the default button, which matches the
          // look ShowDefaultButton gives it.
          const bool pushFocused = focus && IsChild(hDlg, focus) && pl::IsPushButton(pl::DialogCodeOf(focus));
          pl::Click(hDlg, pushFocused ? GetDlgCtrlID(focus) : pl::DefaultId(hDlg));
          return TRUE;
        }
        case VK_ESCAPE: pl::Click(hDlg, IDCANCEL); return TRUE;
        case VK_F1:
          if (pl::PressHelpButton(hDlg)) return TRUE;
          break;
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      const LRESULT code = pl::DialogCodeOf(lpMsg->hwnd, lpMsg);
      if (code & DLGC_WANTALLKEYS) break;
      const auto c = static_cast<char16_t>(lpMsg->wParam);
      // The characters of keys the dialog uses for itself stop here, so a control that didn't
      // claim them doesn't receive them as text.
      if ((c == u'\t' && !(code & DLGC_WANTTAB)) || c == u'\r' || c == 0x1B) return TRUE;
      // A bare letter is a mnemonic only where the control takes no characters. Space and control
      // characters are left out, since a space has to reach a button.
      if (!(code & DLGC_WANTCHARS) && c > u' ' && pl::MnemonicAroundFocus(hDlg, c)) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (pl::MnemonicAroundFocus(hDlg, static_cast<char16_t>(lpMsg->wParam))) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (HWND child = pl::FindChildWithId(hDlg, nIDDlgItem)) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { return static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_ID)); }

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  // A missing control answers 0, which can't be told from a control's own 0.
  return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SetWindowTextW(item, lpString) : FALSE;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) {
    if (lpString && cchMax > 0) lpString[0] = u'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The same bits print as "-1" when signed and as "4294967295" when not.
  const std::string digits = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  // Stays FALSE on every early return. A caller that must tell a typed 0 from a failure has to
  // look at it, since both return 0.
  if (lpTranslated) *lpTranslated = FALSE;
  const HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (bSigned && i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  const size_t digitsStart = i;
  unsigned long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - u'0');
    // Checked after each digit, so the 64-bit sum can't overflow however long the text is.
    if (value > 0xFFFFFFFFull) return 0;
  }
  if (i == digitsStart) return 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i != text.size()) return 0;
  // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not. A
  // negative result comes back as its bits, so "-5" returns 0xFFFFFFFB.
  if (bSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  const HWND item = GetDlgItem(hDlg, nIDButton);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  BOOL found = FALSE;
  for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    // Other controls in between are left alone. An id outside the range unchecks the whole range
    // and returns FALSE.
    if (id < nIDFirstButton || id > nIDLastButton) continue;
    SendMessageW(child, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    found = found || id == nIDCheckButton;
  }
  return found;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> controls;
  pl::Controls(hDlg, controls);
  const size_t count = controls.size();
  if (count == 0) return nullptr;
  size_t at = count;
  for (size_t i = 0; i < count; ++i) {
    // A focus inside a composite control counts as that control. With none given or none found, at
    // stays equal to count and the search starts from an end of the list.
    if (controls[i] == hCtl || (hCtl && IsChild(controls[i], hCtl))) at = i;
  }
  for (size_t n = 1; n <= count; ++n) {
    size_t i;
    if (at == count) {
      i = bPrevious ? count - n : n - 1;
    } else {
      // Adding count before subtracting keeps the unsigned value from going below zero: from 0
      // backwards in five controls, (0 + 5 - 1) % 5 = 4. The last round comes back to the starting
      // control, so a lone tab stop finds itself.
      i = bPrevious ? (at + count - n) % count : (at + n) % count;
    }
    if ((pl::StyleOf(controls[i]) & WS_TABSTOP) && pl::Usable(controls[i])) return controls[i];
  }
  return hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const HWND control = pl::ControlHolding(hDlg, hCtl);
  if (!control) return nullptr;
  const std::vector<HWND> group = pl::GroupOf(GetParent(control), control);
  const size_t count = group.size();
  size_t at = 0;
  while (at < count && group[at] != control) ++at;
  if (at == count) return control;
  // Stops before coming round to the control itself, which is the answer when no other member is
  // usable.
  for (size_t n = 1; n < count; ++n) {
    const size_t i = bPrevious ? (at + count - n) % count : (at + n) % count;
    if (pl::Usable(group[i])) return group[i];
  }
  return control;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  const DialogState* state = pl::StateOf(hDlg);
  if (!state || !lpRect) return FALSE;
  const pl::DialogFont& font = state->font;
  // Every edge is scaled by itself, so the rectangle may hold a position and a size or two
  // corners.
  lpRect->left = MulDiv(lpRect->left, font.baseX, 4);
  lpRect->right = MulDiv(lpRect->right, font.baseX, 4);
  lpRect->top = MulDiv(lpRect->top, font.baseY, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, font.baseY, 8);
  return TRUE;
}
