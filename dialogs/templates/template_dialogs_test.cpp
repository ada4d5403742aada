// The template dialogs on real windows with the program's templates, driven
// by keys: the sites and templates offered, the template path chosen, the
// path a page is saved under as a template (its name, the folder made, the
// question before a template is replaced, names that would leave the
// folder), and the two layouts of the XML export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "dialogs/templates/export_xml_dialog.h"
#include "dialogs/templates/new_from_template_dialog.h"
#include "dialogs/templates/save_as_template_dialog.h"
#include "dialogs/templates/template_sites.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

namespace fs = std::filesystem;

// Gives each test three sites under the scratch folder: a bare server configuration, one with two
// templates and a text file, and one without a templates folder. Message boxes are answered from
// answer_ and their texts kept in questions_, so a test sees what was asked without anyone at the
// screen.
class TemplateDialogsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"TemplateDialogs", {"shell.xml"});
    // The hook reads answer_ when a box is raised, so a test may change the answer between two
    // dialogs.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      questions_.push_back(pl::ToUtf8(request.text));
      return answer_;
    });
    WriteSiteFile("bakery/Templates/main.dwt", "<html><body>main</body></html>");
    WriteSiteFile("bakery/Templates/shop.html.dwt", "<html><body>shop</body></html>");
    WriteSiteFile("bakery/Templates/notes.txt", "not a template");
    // Only the site folder is made, without a templates folder in it: one test expects the dialog
    // to make that folder itself.
    fs::create_directories(fs::path(scratch_.path()) / "sites/empty");
    // The server configuration comes first in the list, so a chooser that failed to leave it out
    // would show it and would also start from it.
    AddSite(u"Server only", "server", true);
    AddSite(u"Bakery", "bakery", false);
    AddSite(u"Empty", "empty", false);
  }
  void TearDown() override {
    // The hook holds this and the automation holds references to a test's locals. Both are dropped
    // here, before a later dialog could call into objects that are gone.
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    // The site list is shared by the whole process. Sites left in it would be added to those of
    // the next test's SetUp.
    CSites::Get().RemoveAll();
    ProgramDialogTest::TearDown();
  }

  void WriteSiteFile(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(scratch_.path()) / "sites" / name;
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // dialog lists it.
    std::ofstream(path, std::ios::binary) << text;
  }
  void AddSite(const char16_t* name, const std::string& folder, bool serverOnly) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_LocalDirectory = Root(folder);
    site.m_ServerConfiguration = serverOnly;
    CSites::Get().Add(std::move(site));
  }
  CString Root(const std::string& folder) {
    // The trailing backslash matches what TemplateSiteRoot gives. The site box compares whole
    // roots, so a root without it would select nothing.
    return CString(pl::FromNative((fs::path(scratch_.path()) / "sites" / folder).string())) + u"\\";
  }

  // The count and text messages are passed in so that one helper reads combo boxes and list boxes
  // alike. An error count of -1 gives an empty result, as the loop never starts.
  static std::vector<std::u16string> Entries(HWND control, UINT count, UINT text) {
    std::vector<std::u16string> entries;
    const auto n = SendMessageW(control, count, 0, 0);
    for (int i = 0; i < n; ++i) entries.push_back(dlgtest::ListText(control, text, i));
    return entries;
  }
  static bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)); }
  // The key's pumping may take the message that wakes the modal loop of a
  // dialog it ended: it is sent again.
  static void Press(HWND dialog, int id, int key) {
    SetFocus(GetDlgItem(dialog, id));
    // The key goes to the window that has the focus after SetFocus, as a real key would.
    dlgtest::PressKey(GetFocus(), key, dialog);
    if (pl::DialogEnded(dialog)) PostMessageW(dialog, WM_NULL, 0, 0);
  }
  static void TypeName(HWND dialog, const std::u16string& name) {
    const HWND box = GetDlgItem(dialog, DialogSaveAsTemplate::kName);
    SetFocus(box);
    // The whole text is selected so that one backspace clears it. Typing an empty name afterwards
    // leaves the box empty, which is how the test of refused names tries u"".
    SendMessageW(box, EM_SETSEL, 0, -1);
    dlgtest::PressKey(box, VK_BACK, dialog);
    dlgtest::Type(box, name, dialog);
  }

  std::vector<std::string> questions_;
  int answer_ = IDYES;
};

TEST_F(TemplateDialogsTest, TheChooserOffersTheSitesThatHoldTemplatesAndGivesThePathOfTheTemplatePicked) {
  std::vector<std::u16string> sites, templates, emptyList;
  // Each flag starts at the opposite of the value expected, so the checks fail if the automation
  // never runs.
  bool okBeforeChoice = true, okOnEmptySite = true, stayedOnEmptySite = false;
  // The automation only gathers values while the dialog's windows exist; they are compared after
  // DoModal has returned.
  pl::SetDialogAutomation([&](HWND dialog) {
    sites = Entries(GetDlgItem(dialog, DialogNewFromTemplate::kSites), CB_GETCOUNT, CB_GETLBTEXT);
    templates = Entries(GetDlgItem(dialog, DialogNewFromTemplate::kTemplates), LB_GETCOUNT, LB_GETTEXT);
    okBeforeChoice = OkEnabled(dialog);
    // The empty site lists the "no templates" entry, which cannot be confirmed.
    Press(dialog, DialogNewFromTemplate::kSites, VK_DOWN);
    emptyList = Entries(GetDlgItem(dialog, DialogNewFromTemplate::kTemplates), LB_GETCOUNT, LB_GETTEXT);
    Press(dialog, DialogNewFromTemplate::kTemplates, VK_DOWN);
    okOnEmptySite = OkEnabled(dialog);
    // Return is tried besides reading the button's state, because the keyboard could otherwise
    // confirm the dialog while OK is disabled.
    dlgtest::PressKey(GetFocus(), VK_RETURN, dialog);
    stayedOnEmptySite = !pl::DialogEnded(dialog);
    Press(dialog, DialogNewFromTemplate::kSites, VK_UP);
    // After the site changes back no template is selected, so the first Down picks entry 0 and the
    // second picks entry 1, the one the path is checked against.
    Press(dialog, DialogNewFromTemplate::kTemplates, VK_DOWN);
    Press(dialog, DialogNewFromTemplate::kTemplates, VK_DOWN);
    Press(dialog, DialogNewFromTemplate::kKeepAttached, VK_SPACE);
    Press(dialog, IDOK, VK_SPACE);
  });
  DialogNewFromTemplate dialog(nullptr, false);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(sites, (std::vector<std::u16string>{u"Bakery", u"Empty"}));
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_FALSE(okBeforeChoice);
  EXPECT_EQ(emptyList, (std::vector<std::u16string>{LookupNumberedString(10459)}));
  EXPECT_FALSE(okOnEmptySite);
  EXPECT_TRUE(stayedOnEmptySite);
  // The order of the two templates is not assumed: the file name expected follows from the display
  // name found at entry 1.
  const std::u16string second = templates[1] == u"main" ? u"main.dwt" : u"shop.html.dwt";
  EXPECT_EQ(dialog.TemplatePath(), Root("bakery") + u"Templates\\" + second.c_str());
  EXPECT_EQ(dialog.KeepAttached(), 0) << "the box was cleared";
}

TEST_F(TemplateDialogsTest, OnlyTheCurrentSiteIsOfferedWhenAskedAndItsTemplatesAreListed) {
  std::vector<std::u16string> sites;
  pl::SetDialogAutomation([&](HWND dialog) {
    sites = Entries(GetDlgItem(dialog, DialogNewFromTemplate::kSites), CB_GETCOUNT, CB_GETLBTEXT);
    Press(dialog, DialogNewFromTemplate::kTemplates, VK_DOWN);
    Press(dialog, IDOK, VK_SPACE);
  });
  DialogNewFromTemplate dialog(nullptr, true);
  // The root is given before DoModal, because with only the current site offered it decides which
  // site is in the box.
  dialog.SetSiteRoot(Root("bakery"));
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(sites, std::vector<std::u16string>{u"Bakery"});
  EXPECT_EQ(dialog.KeepAttached(), 1);
  // Only the folder is compared, since either template may be listed first. The 10 is the length
  // of "Templates" plus its backslash.
  EXPECT_EQ(dialog.TemplatePath().Left(Root("bakery").GetLength() + 10), Root("bakery") + u"Templates\\");
}

TEST_F(TemplateDialogsTest, SavingAsTemplateProposesThePageNameAndRefusesNamesLeavingTheFolder) {
  std::u16string proposed;
  std::vector<std::u16string> existing;
  std::vector<std::pair<std::u16string, bool>> typed;
  pl::SetDialogAutomation([&](HWND dialog) {
    proposed = dlgtest::TextOf(GetDlgItem(dialog, DialogSaveAsTemplate::kName));
    existing = Entries(GetDlgItem(dialog, DialogSaveAsTemplate::kTemplates), LB_GETCOUNT, LB_GETTEXT);
    // The order matters: "front" is typed last and is therefore the name saved under. "x..y" holds
    // no separator and is still refused, so two dots are enough to disable OK.
    for (const char16_t* name : {u"../x", u"a/b", u"a\\b", u"x..y", u"", u"front"}) {
      TypeName(dialog, name);
      typed.emplace_back(name, OkEnabled(dialog));
    }
    Press(dialog, IDOK, VK_SPACE);
  });
  DialogSaveAsTemplate dialog(nullptr, u"index.html", DocTypeInfo());
  dialog.SetSiteRoot(Root("bakery"));
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(proposed, u"index");
  EXPECT_EQ(existing.size(), 2u);
  EXPECT_EQ(
      typed,
      (std::vector<std::pair<std::u16string, bool>>{
          {u"../x", false}, {u"a/b", false}, {u"a\\b", false}, {u"x..y", false}, {u"", false}, {u"front", true}}));
  EXPECT_EQ(dialog.TemplatePath(), Root("bakery") + u"Templates\\front.dwt");
  // The site has no front.dwt, so nothing is replaced and nothing is asked.
  EXPECT_TRUE(questions_.empty());
}

TEST_F(TemplateDialogsTest, AnExistingTemplateIsReplacedOnlyAfterYesAndAMissingFolderIsMade) {
  for (const int answer : {IDNO, IDYES}) {
    answer_ = answer;
    questions_.clear();
    bool stayed = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      // Picking an existing template puts its name in the box.
      Press(dialog, DialogSaveAsTemplate::kTemplates, VK_DOWN);
      // Which template the Down key picked depends on the listing order, so "main" is typed over
      // it: main.dwt surely exists and the question must come.
      TypeName(dialog, u"main");
      Press(dialog, IDOK, VK_SPACE);
      stayed = !pl::DialogEnded(dialog);
      // After No the dialog is still open and has to be cancelled, or DoModal would not return.
      if (stayed) Press(dialog, IDCANCEL, VK_SPACE);
    });
    DialogSaveAsTemplate dialog(nullptr, u"about.html", DocTypeInfo());
    dialog.SetSiteRoot(Root("bakery"));
    EXPECT_EQ(dialog.DoModal(), answer == IDYES ? IDOK : IDCANCEL);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], pl::ToUtf8(LookupNumberedString(2053)));
    EXPECT_EQ(stayed, answer == IDNO);
  }

  // This replaces the automation of the loop, whose references to answer and stayed are no longer
  // valid.
  pl::SetDialogAutomation([&](HWND dialog) { Press(dialog, IDOK, VK_SPACE); });
  DialogSaveAsTemplate dialog(nullptr, u"contact.htm", DocTypeInfo());
  dialog.SetSiteRoot(Root("empty"));
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.TemplatePath(), Root("empty") + u"Templates\\contact.dwt");
  // SetUp made the site without this folder, so it can only come from confirming the dialog.
  EXPECT_TRUE(fs::is_directory(fs::path(scratch_.path()) / "sites/empty/Templates"));
}

TEST_F(TemplateDialogsTest, TheExportShowsThePreviewOfTheLayoutChosenAndTheNamedOneOnlyWhenAllowed) {
  for (const bool allowed : {false, true}) {
    std::u16string first, second;
    // Starting from the opposite of the expected state shows that the automation really read the
    // button.
    bool namedEnabled = !allowed;
    pl::SetDialogAutomation([&](HWND dialog) {
      first = dlgtest::TextOf(GetDlgItem(dialog, DialogExportEditableAsXML::kPreview));
      namedEnabled = IsWindowEnabled(GetDlgItem(dialog, DialogExportEditableAsXML::kNamedLayout));
      if (namedEnabled) Press(dialog, DialogExportEditableAsXML::kNamedLayout, VK_SPACE);
      // The preview is read again even where the named layout is disabled; it must then still show
      // the first text.
      second = dlgtest::TextOf(GetDlgItem(dialog, DialogExportEditableAsXML::kPreview));
      Press(dialog, IDOK, VK_SPACE);
    });
    DialogExportEditableAsXML dialog(nullptr, u"<templateItems/>", u"<main/>", allowed);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(first, u"<templateItems/>");
    EXPECT_EQ(namedEnabled, allowed);
    EXPECT_EQ(second, allowed ? u"<main/>" : u"<templateItems/>");
    EXPECT_EQ(dialog.Layout(), allowed ? 1 : 0);
  }
}

TEST_F(TemplateDialogsTest, TemplatesAreListedWithTheirDisplayNamesAndTheDefaultExtension) {
  std::vector<SiteTemplateEntry> entries = ListSiteTemplates(Root("bakery"));
  std::vector<std::u16string> names;
  for (const SiteTemplateEntry& entry : entries)
    names.push_back(std::u16string(entry.displayName.View()) + u"=" + entry.fileName.GetString());
  // Sorted because the test does not rely on the order in which the files are listed.
  std::sort(names.begin(), names.end());
  // Only the last extension is dropped for display, so shop.html.dwt is shown as shop.html.
  // notes.txt is not listed at all.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"main=main.dwt", u"shop.html=shop.html.dwt"}));
  EXPECT_TRUE(ListSiteTemplates(Root("empty")).empty());
  EXPECT_EQ(TemplateExtensionForType(DocTypeInfo()), u".dwt");
  EXPECT_EQ(TemplateNameForSaving(u"index.html"), u"index");
  // A name that would climb out of the folder is not shortened to "up" but becomes empty.
  EXPECT_EQ(TemplateNameForSaving(u"..\\up"), u"");
}

}  // namespace
