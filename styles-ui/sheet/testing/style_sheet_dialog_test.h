// A page with its sheets opened as the program opens it, with the program's
// dialog templates, texts and a registry of its own, for the tests of the
// style definition sheet and the style management dialogs.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "styles-ui/panel/testing/style_page_test.h"

class StyleSheetDialogTest : public StylePageTest {
 protected:
  void SetUp() override {
    StylePageTest::SetUp();
    pl::RegisterDialogClasses();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"StyleSheetDialogs");
    for (const char* file : {"styles.xml", "template_editing.xml"})
      WriteShared(std::string("Strings/") + file, Read(pl::SourceDir() + "/config/Strings/" + file));
    UseResourceLibrary();
    LoadStringTables();
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return answer_;
    });
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    StylePageTest::TearDown();
  }

  // Runs the dialog; act sees it once it waits for input (the first time
  // only) and must end it, or it is cancelled.
  template <class Dialog>
  static void RunModal(Dialog& dialog, const std::function<void(Dialog&)>& act) {
    bool acted = false;
    pl::SetDialogAutomation([&](HWND shown) {
      if (acted || shown != dialog.m_hWnd) return;
      acted = true;
      act(dialog);
      if (!pl::DialogEnded(dialog.m_hWnd)) dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    pl::SetDialogAutomation(nullptr);
    EXPECT_TRUE(acted);
  }
  // A button pressed as the dialog hears it.
  static void Click(CWnd& window, int id) {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, id)));
    // The queue is drained only while the dialog runs: draining it after
    // the dialog (or a dialog over it) ended would take the message its
    // modal loop waits for.
    for (HWND up = window.m_hWnd; up; up = ::GetParent(up))
      if (pl::DialogEnded(up)) return;
    PumpUntilIdle();
  }
  // The field's text replaced by typing: focus, select all, type.
  static void TypeInto(CWnd& page, int id, const std::u16string& text) {
    HWND field = ::GetDlgItem(page.m_hWnd, id);
    ::SetFocus(field);
    PumpUntilIdle();
    dlgtest::PressKey(::GetFocus(), VK_END);
    for (int i = 0; i < 40; ++i) dlgtest::PressKey(::GetFocus(), VK_BACK);
    dlgtest::Type(::GetFocus(), text);
    PumpUntilIdle();
  }
  static std::u16string TextOf(CWnd& page, int id) { return dlgtest::TextOf(::GetDlgItem(page.m_hWnd, id)); }
  // Selects the unit menu's entry by name as the user would.
  static void ChooseEntry(CWnd& page, int id, const char16_t* entry) {
    const HWND menu = ::GetDlgItem(page.m_hWnd, id);
    const auto index =
        ::SendMessageW(menu, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    ::SendMessageW(menu, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(menu));
    PumpUntilIdle();
  }
  static void Check(CWnd& page, int id, bool on) {
    if ((::IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED) == on) return;
    ::CheckDlgButton(page.m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
    Click(page, id);
  }
  std::string PageSource() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  std::vector<std::string> boxes_;
  int answer_ = IDOK;
};
