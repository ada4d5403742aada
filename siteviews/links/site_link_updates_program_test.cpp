// Links that follow a renamed picture in the running program: the outside
// bitmap editor saved the sample site's logo under a new name and told the
// program so in its response file; the site's pages that show the logo are
// rewritten on disk, asking first or not as the preference says, and the
// page open in the editor is changed there and left unsaved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/list_view_rows.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/reg/registry.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "siteviews/links/site_update_dialog.h"
#include "testing/running_program.h"

namespace {

// The bytes are read unchanged. A file that cannot be opened gives an empty string, so to a search
// it looks like a page without the link.
std::string ReadSiteFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both tests take the same path: list the pages showing the old logo, set the dialog automation,
// rename the logo, then call ExpectFollowed with that list. The list has to be taken first,
// because the update removes the very references it is built from.
class SiteLinkUpdatesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // The site list is reached through CSites::Get() and outlives the fixture, so it is emptied
    // here to keep a site from carrying over into the next test.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // The pages of the site (not the open one) that show the file.
  std::vector<std::string> PagesShowing(const std::string& name) {
    std::vector<std::string> pages;
    // The name goes into the pattern as it is, so callers escape the dot themselves, as in
    // "logo\\.gif". Both src="images/logo.gif" and src="../images/logo.gif" match, and [^"]* keeps
    // the match inside one attribute value.
    const std::regex picture("src=\"[^\"]*images/" + name + "\"", std::regex::icase);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PagePath("site"))) {
      if (entry.path().extension() != ".html" || entry.path().filename() == "about.html") continue;
      if (std::regex_search(ReadSiteFile(entry.path()), picture))
        pages.push_back(std::filesystem::relative(entry.path(), PagePath("site")).generic_string());
    }
    // Directory iteration has no fixed order; sorting lets the lists from before and after the
    // rename be compared directly.
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  // A null name creates the key and sets no value. A failed ASSERT_EQ leaves only this function,
  // and the caller carries on.
  static void SetMachineValue(const char16_t* path, const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (name)
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }

  // The installed bitmap editor, as the helper applications' editor of GIF
  // pictures: it saves the logo it is given as a PNG and answers that it is
  // done with the new file.
  void InstallBitmapEditor() {
    // The script finds the response file among its arguments, copies the logo, appends the answer
    // line and only then touches "answered". That file's existence therefore means the answer is
    // already written. The GIF itself stays in place.
    const std::string editor = PagePath("bitmap-editor.sh");
    std::ofstream(editor)
        << "#!/bin/sh\n"
           "for a in \"$@\"; do case \"$a\" in -qvresponsefile=*) r=\"${a#-qvresponsefile=}\";; esac; done\n"
           "cp '"
        << PagePath("site/images/logo.gif") << "' '" << PagePath("site/images/logo.png")
        << "'\nprintf 'x D \"%s\"\\n' '" << PagePath("site/images/logo.png") << "' >> \"$r\"\n"
        << "touch '" << PagePath("answered") << "'\n";
    ::chmod(editor.c_str(), 0755);
    const std::u16string path = pl::FromUtf8(editor);
    SetMachineValue(u"Software\\Orvanel\\Tindral\\3.0", nullptr, {});
    SetMachineValue(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tindral.exe", u"Path", path);
    HelperExtensionGroup pictures;
    pictures.extensions = {u".gif"};
    EditorItem bitmapEditor;
    bitmapEditor.SetPath(CString(path));
    pictures.editors = {bitmapEditor};
    pictures.primaryEditor = 0;
    GetPrefsModel().helperApps.groups = {pictures};
    // The count is kept apart from the vector and has to match its one group.
    GetPrefsModel().helperApps.numberOfGroups = 1;
  }

  // Runs the script with the page as current document and returns its result as text, which also
  // serves as the failure message. Pumping until idle lets work queued by the script finish before
  // the caller looks at anything.
  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"links.js", CString(), 1, u"test", &result, 0, true,
                                   true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  // The open page's logo edited in the bitmap editor, which saves it under a
  // new name; the program reads the editor's answer when the user is back.
  void RenameLogoInTheBitmapEditor(CorvelDoc* open, LinkUpdateMode mode) {
    GetPrefsModel().general.values().updateLinks = static_cast<int>(mode);
    InstallBitmapEditor();
    // Selects the image by its offsets, since the menu command that follows is given no picture of
    // its own.
    Evaluate(open,
             u"var dom = tl.getDocumentDOM(); var logo = null; var pictures = dom.getElementsByTagName('IMG');"
             u"for (var i = 0; i < pictures.length; ++i)"
             u"  if (pictures[i].getAttribute('src') == 'images/logo.gif') logo = pictures[i];"
             u"var at = dom.nodeToOffsets(logo); dom.setSelection(at[0], at[1]);");
    ASSERT_EQ(Evaluate(open, u"tl.doMenuCommand('TLMenu_Format_Image_OutsideEditor')"), "true") << messages_;
    // Waits at most 200 × 25 ms, about 5 seconds, for the script to finish. No messages are pumped
    // meanwhile.
    for (int wait = 0; wait < 200 && !std::filesystem::exists(PagePath("answered")); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(std::filesystem::exists(PagePath("answered")));
    auto* frame = dynamic_cast<CorvelFrame*>(GetActiveCorvelView()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    // This stands for the user's return, so it must come after the wait, when the response file is
    // complete.
    frame->RepaintViews();
    PumpUntilIdle();
  }

  // Exactly the pages that showed the GIF must now show the PNG. The open page is checked twice:
  // its file still has the old name, while its document in memory has the new one.
  void ExpectFollowed(CorvelDoc* open, const std::vector<std::string>& showing) {
    EXPECT_EQ(PagesShowing("logo\\.gif"), std::vector<std::string>{});
    EXPECT_EQ(PagesShowing("logo\\.png"), showing);
    EXPECT_NE(ReadSiteFile(PagePath("site/about.html")).find("images/logo.gif"), std::string::npos)
        << "the open page is not saved";
    ::Run* root = open->GetRootRun();
    RunRange all;
    // Running from inside the root's start to inside its end, the range covers the whole document.
    all.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
    CString markup;
    ASSERT_TRUE(open->WriteRangeToString(all, markup, 0));
    EXPECT_NE(pl::ToUtf8(markup.View()).find("images/logo.png"), std::string::npos);
    EXPECT_TRUE(open->IsModified());
  }
};

TEST_F(SiteLinkUpdatesProgramTest, AskingFirstTheListedPagesFollowTheRenamedPicture) {
  CorvelDoc* open = OpenBakerySitePage("about.html");
  ASSERT_NE(open, nullptr);
  const std::vector<std::string> showing = PagesShowing("logo\\.gif");
  ASSERT_GE(showing.size(), 5u);
  // The automation lambda captures nothing, so what it records must be static. Statics keep their
  // values between runs, hence the reset.
  static std::vector<std::string> listed;
  static int reports;
  listed.clear();
  reports = 0;
  pl::SetDialogAutomation([](HWND shown) {
    // A dialog without the file list is counted as a report and closed with OK.
    const HWND list = GetDlgItem(shown, SiteUpdateDialog::kFileList);
    if (!list) {
      ++reports;
      SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    for (const std::u16string& text : pl::ListViewRowTexts(list)) listed.push_back(pl::ToUtf8(text));
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
  });
  RenameLogoInTheBitmapEditor(open, LinkUpdateMode::kAsk);
  // Rows are site paths with a leading slash, so "index.html" is looked for as "/index.html".
  // Further rows do not fail the test.
  for (const std::string& page : showing)
    EXPECT_NE(std::find(listed.begin(), listed.end(), "/" + page), listed.end()) << page;
  EXPECT_EQ(reports, 0) << messages_;
  EXPECT_NE(messages_.find(pl::ToUtf8(std::u16string(LookupNumberedString(11030)))), std::string::npos)
      << "the site's cache is read before the pages are listed: " << messages_;
  ExpectFollowed(open, showing);
}

TEST_F(SiteLinkUpdatesProgramTest, AlwaysUpdatingNothingAsksAndThePagesFollow) {
  CorvelDoc* open = OpenBakerySitePage("about.html");
  ASSERT_NE(open, nullptr);
  const std::vector<std::string> showing = PagesShowing("logo\\.gif");
  static int dialogs;
  dialogs = 0;
  // An unexpected dialog is counted and cancelled, so the test fails on the count instead of
  // waiting for an answer.
  pl::SetDialogAutomation([](HWND shown) {
    ++dialogs;
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  RenameLogoInTheBitmapEditor(open, LinkUpdateMode::kAlways);
  EXPECT_EQ(dialogs, 0);
  ExpectFollowed(open, showing);
}

}  // namespace
