/*
 * Puts the questions through GetSitePrompts, as the site code does, and so also checks that the
 * fixture's ProgramSitePrompts has installed itself. Dialogs are answered by an automation
 * callback and message boxes by a script. The fixture loads the resource library the dialogs come
 * from and points the configuration folder at a scratch folder, then puts both back.
 */
#include "shell/app/site_prompts_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"
#include "script/http/http_authenticate_dialog.h"

namespace {

// At file scope because the editor is a plain function pointer, so the lambda that fills this list
// cannot capture anything.
std::vector<CSiteInfo*> editedSites;

class ProgramSitePromptsTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Copied, since the setenv below may invalidate the pointer; the optional keeps "not set"
    // apart from "set but empty" for TearDown.
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = value;
    setenv("XDG_CONFIG_HOME", (std::filesystem::path(scratch_.path()) / "config").c_str(), 1);
    previous_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string libraryPath(path, length);
    // Keeps the folder with its last backslash and puts the library's path behind it. Without a
    // backslash rfind gives npos, which plus 1 wraps to 0, and the path becomes a relative one.
    libraryPath = libraryPath.substr(0, libraryPath.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    AfxSetResourceHandle(pl::LoadResourceLibrary(libraryPath.c_str()));
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    pl::SetDialogAutomation(nullptr);
    if (savedConfig_) {
      setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

  pl::ScratchFolder scratch_{"ql-site-prompts"};
  std::optional<std::string> savedConfig_;
  HINSTANCE previous_ = nullptr;
  ProgramSitePrompts prompts_;
};

TEST_F(ProgramSitePromptsTest, TheHttpLogInIsAskedInTheHttpLogInDialog) {
  std::u16string shownUser, shownMessage;
  for (const int button : {IDOK, IDCANCEL}) {
    // The button is captured by value for this round, the shown texts by reference so that they
    // can be checked after the dialog has closed.
    pl::SetDialogAutomation([&, button](HWND hwnd) {
      char16_t buffer[256];
      GetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kUserNameId, buffer, 256);
      shownUser = buffer;
      GetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kMessageId, buffer, 256);
      shownMessage = buffer;
      SetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kUserNameId, u"bob");
      SetDlgItemTextW(hwnd, HTTPAuthenticateDialog::kPasswordId, u"pw");
      // Both rounds type and untick the same, so only the button decides what comes back. The
      // Cancel round expects remember to be true, which relies on a fresh prompt starting with it
      // on.
      CheckDlgButton(hwnd, HTTPAuthenticateDialog::kRememberId, BST_UNCHECKED);
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    HttpLoginPrompt prompt;
    prompt.realm = u"shop";
    prompt.message = u"The proxy asks who you are.";
    prompt.user = u"ann";
    EXPECT_EQ(GetSitePrompts().AskHttpLogin(prompt), button == IDOK);
    EXPECT_EQ(shownUser, u"ann");
    EXPECT_EQ(shownMessage, u"The proxy asks who you are.");
    EXPECT_EQ(prompt.user, CString(button == IDOK ? u"bob" : u"ann"));
    EXPECT_EQ(prompt.remember, button != IDOK) << "unticked on OK, untouched on Cancel";
  }
}

TEST_F(ProgramSitePromptsTest, ACertificateIsTakenOnlyOnTheUsersYes) {
  pl::ScriptedMessageBoxes boxes;
  CSiteInfo site;
  // No answer is scripted yet, and that must come out as a refusal.
  EXPECT_FALSE(GetSitePrompts().AcceptCertificate(site, CString(u"web.test"), CString(u"ab12")));
  boxes.Answer(IDYES);
  EXPECT_TRUE(GetSitePrompts().AcceptCertificate(site, CString(u"web.test"), CString(u"ab12")));
  // Stops the test here on a wrong count, as the next line reads the first entry.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].type & MB_DEFMASK, MB_DEFBUTTON2) << "No unless the user says otherwise";
}

// The definition dialogs are reached only through the way the program
// installs; without one (no site window) nothing opens.
TEST_F(ProgramSitePromptsTest, TheDefinitionDialogsOpenOnlyThroughTheInstalledWay) {
  CSiteInfo site;
  editedSites.clear();
  GetSitePrompts().EditSites(&site);
  SetSiteDefinitionEditor([](CSiteInfo* edited) { editedSites.push_back(edited); });
  GetSitePrompts().EditSites(&site);
  GetSitePrompts().EditSites(nullptr);
  // The pointer outlives the fixture, so it is cleared here before another test could meet it.
  SetSiteDefinitionEditor(nullptr);
  GetSitePrompts().EditSites(&site);
  // Of the four calls only the middle two met an editor, and the null site was passed on as it
  // was.
  EXPECT_EQ(editedSites, (std::vector<CSiteInfo*>{&site, nullptr}));
}

}  // namespace
