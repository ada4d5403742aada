/*
 * Feeds the caller's text into the edit field and takes the typed title back into name, both
 * through DoDataExchange. Between OnInitDialog and OnDestroy the other enabled top-level windows
 * are switched off. disabled_ links the two ends: it holds just the windows this dialog switched
 * off.
 */
#include "shell/controls/panels/header_rename_dialog.h"

#include "foundation/drawing/custom_dialog_font.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"

BEGIN_MESSAGE_MAP(HeaderRenameDialog, CDialog)
ON_WM_DESTROY()
ON_COMMAND(57670, OnHelp)
END_MESSAGE_MAP()

namespace {

constexpr UINT kHelpContextCommand = 1;

}  // namespace

HeaderRenameDialog::HeaderRenameDialog(CWnd* parent, LPCTSTR text)
    : CDialog(kTemplateId, parent ? parent : CWnd::FromHandle(::GetActiveWindow())), name(text ? text : u"") {}

void HeaderRenameDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEditId, name);
}

BOOL HeaderRenameDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  // The base call above has created the controls by now; sent earlier, the font would reach no
  // child window.
  if (UseCustomDialogFont())
    SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(GetPanelDialogFont(0)->m_hObject), TRUE);
  EnableOtherTopLevelWindows(false);
  return result;
}

void HeaderRenameDialog::OnDestroy() {
  // The windows are enabled before the dialog is gone, since Windows can't hand activation back to
  // a disabled one.
  EnableOtherTopLevelWindows(true);
  CDialog::OnDestroy();
}

void HeaderRenameDialog::EnableOtherTopLevelWindows(bool enable) {
  if (enable) {
    for (HWND window : disabled_) {
      // A recorded window may have been destroyed while the dialog ran.
      if (::IsWindow(window)) ::EnableWindow(window, TRUE);
    }
    disabled_.clear();
    return;
  }
  struct Walk {
    HWND self;
    std::vector<HWND>* disabled;
  } walk{m_hWnd, &disabled_};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(param);
        // A window that was already disabled is not recorded, so closing the dialog leaves it
        // disabled.
        if (window != w->self && ::IsWindowEnabled(window)) {
          ::EnableWindow(window, FALSE);
          w->disabled->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
}

void HeaderRenameDialog::OnHelp() {
  const PanelServices& services = GetPanelServices();
  if (services.showHelp) services.showHelp(kHelpContext, kHelpContextCommand);
}
