// Message boxes as dialogs of the dialog manager: the icon the type names
// (the toolkit's standard picture), the text, and the type's buttons with
// its default one. Escape and the close box answer Cancel where the box
// has one (OK for a box with OK alone) and do nothing otherwise. Without a
// display and without the dialog automation the box is not shown here.
#include <QApplication>
#include <QLabel>
#include <QStyle>

#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/message_box_dialog.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_widget_qt.h"

namespace pl {
namespace {

// The template and the WM_INITDIALOG handler must agree on this id, or the picture finds no
// control.
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

const char16_t* ButtonText(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"&Abort";
    case IDRETRY: return u"&Retry";
    case IDIGNORE: return u"&Ignore";
    case IDYES: return u"&Yes";
    case IDNO: return u"&No";
    case IDCLOSE: return u"&Close";
    case IDHELP: return u"Help";
    case IDTRYAGAIN: return u"&Try Again";
    case IDCONTINUE: return u"&Continue";
    default: return u"";
  }
}

// Types with none of the three named icons get the information picture; whether a box has an icon
// at all is settled when the template is built.
QStyle::StandardPixmap IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// State shared with the dialog procedure. It lives on the stack of ShowMessageBoxDialog, which is
// enough because the dialog is modal.
struct Box {
  const MessageBoxRequest* request;
  std::vector<int> buttons;
  int escape;  // the answer Escape gives, 0 for none
};

INT_PTR CALLBACK BoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; the WM_COMMAND branch relies on that having
  // happened.
  Box* box = reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      box = reinterpret_cast<Box*>(lParam);
      if (QWidget* host = WidgetOf(GetDlgItem(hwnd, kIconId))) {
        if (auto* label = host->findChild<QLabel*>()) {
          label->setPixmap(QApplication::style()->standardIcon(IconOf(box->request->type)).pixmap(32, 32));
        }
      }
      FocusDialogControl(hwnd, GetDlgItem(hwnd, DefaultMessageBoxButton(box->request->type)));
      // FALSE keeps the focus just set; TRUE would let the dialog manager give it to the first
      // control.
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // Escape and the close box arrive as IDCANCEL. Without a Cancel button this becomes the
      // box's escape answer: IDOK for OK alone, 0 for Yes and No, which the next test ignores.
      if (id == IDCANCEL && std::find(box->buttons.begin(), box->buttons.end(), IDCANCEL) == box->buttons.end()) {
        id = box->escape;
      }
      if (id && std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end()) EndDialog(hwnd, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

int ShowMessageBoxDialog(const MessageBoxRequest& request) {
  gdi::EnsureGuiApplication();
  // 0 tells the caller that no button was chosen; nothing has been built yet at this point.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen") && !HasDialogAutomation()) return 0;
  RegisterDialogClasses();
  Box box{&request, MessageBoxButtons(request.type), 0};
  if (box.buttons.size() == 1 && box.buttons.front() == IDOK) box.escape = IDOK;
  DialogTemplate t;
  t.extended = true;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  t.caption = request.caption;
  t.hasFont = true;
  t.pointSize = 8;
  t.face = u"MS Shell Dlg";
  // The text's size decides the box's, in dialog units of its font.
  const DialogFont font = MakeDialogFont(t);
  // A memory device context is enough, as the text is measured and not drawn.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font.font);
  // The text wraps at 360 pixels; DT_CALCRECT replaces right and bottom with the size needed.
  RECT textRect{0, 0, 360, 0};
  DrawTextW(dc, request.text.c_str(), static_cast<int>(request.text.size()), &textRect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // The font has to be deselected before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font.font);
  // Pixels become dialog units, a quarter of the base width each, rounded up with 2 to spare so
  // the static does not wrap earlier than measured: 100 pixels at base 6 give 405 / 6 = 67, then
  // 69.
  const short textWidth = static_cast<short>((textRect.right * 4 + font.baseX - 1) / font.baseX + 2);
  // Vertical units are an eighth of the base height; the minimum of 20 leaves room for the icon.
  const short textHeight = static_cast<short>(std::max<LONG>((textRect.bottom * 8 + font.baseY - 1) / font.baseY, 20));
  const bool icon = (request.type & MB_ICONMASK) != 0;
  const short textLeft = icon ? 40 : 10;
  // Buttons are 50 wide with gaps of 4: three take 158.
  const short buttonsWidth = static_cast<short>(box.buttons.size() * 50 + (box.buttons.size() - 1) * 4);
  t.cx = static_cast<short>(std::max<int>(textLeft + textWidth + 10, buttonsWidth + 20));
  // Margin, text, gap, button and bottom margin. A text 20 high gives 61, and the buttons start at
  // 61 - 21 = 40.
  t.cy = static_cast<short>(10 + textHeight + 10 + 14 + 7);
  if (icon)
    t.items.push_back({WS_CHILD | WS_VISIBLE | 0x3 /* SS_ICON */, 0, 0, 10, 10, 21, 20, kIconId, u"Static", {}});
  // SS_NOPREFIX matches DT_NOPREFIX in the measurement, so an ampersand shows as itself and the
  // width holds.
  t.items.push_back({WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, textLeft, 10, textWidth, textHeight, kTextId, u"Static",
                     ResourceId{0, request.text}});
  short x = static_cast<short>((t.cx - buttonsWidth) / 2);
  const int defaultButton = DefaultMessageBoxButton(request.type);
  for (int id : box.buttons) {
    const DWORD kind = id == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // WS_GROUP on the first button alone puts all the buttons in one group for the arrow keys.
    t.items.push_back({WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == box.buttons.front() ? WS_GROUP : 0u) | kind, 0, 0, x,
                       static_cast<short>(t.cy - 21), 50, 14, static_cast<DWORD>(id), u"Button",
                       ResourceId{0, ButtonText(id)}});
    x = static_cast<short>(x + 54);
  }
  const HWND owner = request.owner ? request.owner : GetActiveWindow();
  const INT_PTR answer = DialogBoxIndirectParamW(nullptr, &t, owner, &BoxProcedure, reinterpret_cast<LPARAM>(&box));
  // Zero and negative results mean the dialog did not run to an answer; both become 0.
  return answer > 0 ? static_cast<int>(answer) : 0;
}

}  // namespace pl
