// The HTML styles panel in the running program: Window > HTML Styles lists
// the two clearing entries and the styles of the file; a style goes onto the
// page's selection in one undo step and reaches the saved page; New, Edit,
// Duplicate and Delete go through the style dialog and write the file at
// once: the site's library copy for a page of a site, else the user's
// configuration copy, the shipped defaults read until then. A read-only file
// asks first; a folder or file that cannot be written is reported.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/history/edit_history.h"
#include "foundation/config/config_overlay.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/win/windows/window_text.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/dialogs/questions/custom_message_dialog.h"
#include "styles-ui/htmlstyles/html_style_dialog.h"
#include "styles-ui/htmlstyles/html_style_location.h"
#include "styles-ui/htmlstyles/html_style_palette.h"
#include "styles-ui/htmlstyles/html_style_store.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace html_styles_panel_program_test {

namespace fs = std::filesystem;

class HtmlStylesPanelProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    RunningProgramTest::TearDown();
  }
  void AdjustConfiguration(const fs::path& folder) override {
    if (!shippedDefaults_.empty()) std::ofstream(folder / "defaultStyles.xml") << shippedDefaults_;
  }

  CorvelDoc* Page() { return GetActiveCorvelView()->GetCorvelDocument(); }
  // The panel as Window > HTML Styles shows it over the active page.
  HStylePaletteView* ShowPanel() {
    RunMenuCommandIn(Page(), u"TLMenu_Window_HTMLStyles");
    PumpUntilIdle();
    HStylePaletteFrame* frame = GetHStylePaletteFrame();
    return frame ? frame->View() : nullptr;
  }
  std::string Evaluate(const std::string& script) {
    CorvelDoc* page = Page();
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, CString(pl::FromUtf8(script)), u"styles.js", CString(), 1, u"test",
                                   &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }
  // Selects characters from..to of the first paragraph's text.
  void SelectInFirstParagraph(int from, int to) {
    Evaluate("var dom = tl.getDocumentDOM(); var p = dom.getElementsByTagName('" + std::string(blockTag_) +
             "')[0]; var at = dom.nodeToOffsets(p.childNodes[0]); dom.setSelection(at[0] + " + std::to_string(from) +
             ", at[0] + " + std::to_string(to) + ");");
    PumpUntilIdle();
  }
  std::string Body() {
    CString text;
    EXPECT_TRUE(Page()->WriteSource(text));
    std::string source = pl::ToUtf8(text.View());
    const size_t open = source.find("<body>");
    std::string body = source.substr(open + 6, source.find("</body>") - open - 6);
    std::erase_if(body, [](char c) { return c == '\r' || c == '\n'; });
    return body;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Native(const CString& path) {
    std::string native;
    pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
    return native;
  }
  // The user's own copy in the configuration folder.
  static std::string ConfigurationCopy() { return Native(HStyleStore::WriteTarget(CString())); }

  // Each dialog the panel opens is handed to steps, then cancelled when the
  // steps left it open.
  void WithDialogs(const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([this, steps](HWND dialog) {
      ++dialogs_;
      steps(dialog);
      if (::IsWindow(dialog) && !pl::DialogEnded(dialog))
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
  }
  static bool IsStyleDialog(HWND dialog) { return ::GetDlgItem(dialog, HStyleNewDialog::kNameField) != nullptr; }
  static std::string TextOf(HWND dialog, int id) {
    char16_t text[512] = {};
    ::GetWindowTextW(::GetDlgItem(dialog, id), text, 512);
    return pl::ToUtf8(text);
  }
  static void Press(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  static void Type(HWND dialog, int id, const char16_t* text) { ::SetWindowTextW(::GetDlgItem(dialog, id), text); }
  void Command(HStylePaletteView* panel, UINT id) {
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    PumpUntilIdle();
  }
  std::vector<std::string> Names(HStylePaletteView* panel) {
    std::vector<std::string> names;
    for (int entry = 0; entry < panel->EntryCount(); ++entry)
      names.push_back(pl::ToUtf8(panel->Entry(entry).name.View()));
    return names;
  }

  std::string shippedDefaults_;
  const char* blockTag_ = "P";
  int dialogs_ = 0;
};

// The program's configuration ships defaults.
class HtmlStylesDefaultsProgramTest : public HtmlStylesPanelProgramTest {
 protected:
  HtmlStylesDefaultsProgramTest() { shippedDefaults_ = "<qv:style name=\"Shipped\" format=\"h2\" apply=\"add\" />\n"; }
};

TEST_F(HtmlStylesDefaultsProgramTest, TheShippedDefaultsAreReadUntilTheFirstChangeWritesTheUsersCopy) {
  ASSERT_TRUE(OpenPage("page.html", "<html><body><p><b>strong words</b> here</p></body></html>"));
  HStylePaletteView* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Names(panel), (std::vector<std::string>{pl::ToUtf8(LookupNumberedString(11215)),
                                                    pl::ToUtf8(LookupNumberedString(11216)), "Shipped"}));
  EXPECT_EQ(panel->EntryImage(0), kHStyleClearSelection);
  EXPECT_EQ(panel->EntryImage(1), kHStyleClearParagraph);
  EXPECT_EQ(panel->EntryImage(2), kHStyleParagraphAdds);
  EXPECT_FALSE(fs::exists(ConfigurationCopy()));

  // New takes the formatting at the selection into the dialog.
  SelectInFirstParagraph(1, 4);
  WithDialogs([](HWND dialog) {
    ASSERT_TRUE(IsStyleDialog(dialog));
    CString offered;
    FormatNumberedString(offered, 11221, 1);
    EXPECT_EQ(TextOf(dialog, HStyleNewDialog::kNameField), pl::ToUtf8(offered.View()));
    EXPECT_EQ(::IsDlgButtonChecked(dialog, HStyleNewDialog::kBoldBox), BST_CHECKED) << "the selection is bold";
    Type(dialog, HStyleNewDialog::kNameField, u"Mine");
    Press(dialog, HStyleNewDialog::kSelectionButton);
    Press(dialog, IDOK);
  });
  Command(panel, kHStyleNewMenuCommand);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(FileText(ConfigurationCopy()),
            "<qv:style name=\"Shipped\" format=\"h2\" apply=\"add\" />\n"
            "<qv:style name=\"Mine\" type=\"char\" apply=\"replace\" bold />\n");
  EXPECT_EQ(Names(panel).back(), "Mine");
  EXPECT_EQ(panel->Selected(), 3) << "the new style is chosen";
}

TEST_F(HtmlStylesPanelProgramTest, AStyleGoesOntoTheSelectionInOneUndoStepAndReachesTheSavedPage) {
  fs::create_directories(fs::path(ConfigurationCopy()).parent_path());
  std::ofstream(ConfigurationCopy())
      << "<qv:style name=\"Loud\" type=\"char\" apply=\"replace\" color=\"#ff0000\" bold />\n"
         "<qv:style name=\"Title\" format=\"h2\" align=\"center\" />\n";
  ASSERT_TRUE(OpenPage("page.html", "<html><body><p>plain words here</p></body></html>"));
  HStylePaletteView* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->EntryCount(), 4);
  SelectInFirstParagraph(6, 11);
  const int steps = Page()->GetHistory().UndoCount();
  panel->Select(2);
  Command(panel, kHStyleApplyButton);
  EXPECT_EQ(Body(), "<p>plain <font color=\"#ff0000\"><b>words</b></font> here</p>");
  EXPECT_EQ(Page()->GetHistory().UndoCount(), steps + 1) << "one step";
  Evaluate("tl.doMenuCommand('TLMenu_Edit_Undo')");
  EXPECT_EQ(Body(), "<p>plain words here</p>");

  // A paragraph style over the caret: the block becomes H2, centred.
  SelectInFirstParagraph(2, 2);
  panel->Select(3);
  Command(panel, kHStyleApplyCommand);
  EXPECT_EQ(Body(), "<h2 align=\"center\">plain words here</h2>");
  ASSERT_TRUE(Page()->DoFileSave()) << messages_;
  const std::string saved = FileText(PagePath("page.html"));
  EXPECT_NE(saved.find("<h2 align=\"center\">plain words here</h2>"), std::string::npos) << saved;

  // With auto-apply on, Apply is greyed.
  EXPECT_TRUE(panel->GetDlgItem(kHStyleApplyButton)->IsWindowEnabled());
  panel->GetDlgItem(kHStyleAutoApplyBox)->SendMessage(BM_CLICK, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(panel->AutoApply());
  EXPECT_FALSE(panel->GetDlgItem(kHStyleApplyButton)->IsWindowEnabled());
}

TEST_F(HtmlStylesPanelProgramTest, TheClearingEntriesApplyButCannotBeEditedDuplicatedOrDeleted) {
  blockTag_ = "H1";
  ASSERT_TRUE(
      OpenPage("page.html", "<html><body><h1 align=\"right\">some <b><i>marked</i></b> text</h1></body></html>"));
  HStylePaletteView* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  WithDialogs([](HWND) {});
  for (int entry : {0, 1}) {
    panel->Select(entry);
    for (UINT id : {kHStyleEditCommand, kHStyleDuplicateCommand, kHStyleDeleteCommand, kHStyleDeleteMenuCommand})
      Command(panel, id);
  }
  EXPECT_EQ(dialogs_, 0);
  EXPECT_FALSE(fs::exists(ConfigurationCopy()));
  EXPECT_EQ(panel->EntryCount(), 2);

  // Clear Selection Style takes the tags off the selected text.
  Evaluate(
      "var dom = tl.getDocumentDOM(); var b = dom.getElementsByTagName('B')[0];"
      " var at = dom.nodeToOffsets(b); dom.setSelection(at[0], at[1]);");
  panel->Select(0);
  Command(panel, kHStyleApplyCommand);
  EXPECT_EQ(Body(), "<h1 align=\"right\">some marked text</h1>");
  // Clear Paragraph Style makes the block a plain paragraph.
  panel->Select(1);
  Command(panel, kHStyleApplyCommand);
  EXPECT_EQ(Body(), "<p>some marked text</p>");
}

TEST_F(HtmlStylesPanelProgramTest, ChangesOfASitesPageGoToTheSitesLibraryFileAfterAsking) {
  CorvelDoc* page = OpenBakerySitePage("index.html");
  ASSERT_NE(page, nullptr);
  HStylePaletteView* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  const std::string siteFile = PagePath("site/" + pl::ToUtf8(LookupNumberedString(10466)) + "/styles.xml");
  EXPECT_EQ(Native(panel->FilePath()), Native(DefaultHStylesFile())) << "no site file, no copy: the defaults";

  // A name with a quotation mark, an ampersand and an angle bracket.
  WithDialogs([](HWND dialog) {
    ASSERT_TRUE(IsStyleDialog(dialog));
    Type(dialog, HStyleNewDialog::kNameField, u"Say \"A&<B\"");
    ::SendMessageW(::GetDlgItem(dialog, HStyleNewDialog::kFormatBox), CB_SETCURSEL, 3, 0);
    Press(dialog, HStyleNewDialog::kRightButton);
    Press(dialog, IDOK);
  });
  Command(panel, kHStyleNewCommand);
  ASSERT_TRUE(fs::exists(siteFile)) << messages_;
  EXPECT_EQ(FileText(siteFile),
            "<qv:style name=\"Say &quot;A&amp;&lt;B&quot;\" format=\"h2\" align=\"right\" "
            "apply=\"replace\" />\n");
  EXPECT_FALSE(fs::exists(ConfigurationCopy()));
  ASSERT_EQ(panel->EntryCount(), 3);
  EXPECT_EQ(Names(panel)[2], "Say \"A&<B\"");

  // Duplicate edits a copy under a new name; Edit changes it in place.
  panel->Select(2);
  WithDialogs([](HWND dialog) {
    EXPECT_EQ(::IsDlgButtonChecked(dialog, HStyleNewDialog::kRightButton), BST_CHECKED);
    Press(dialog, HStyleNewDialog::kBoldBox);
    Press(dialog, IDOK);
  });
  Command(panel, kHStyleDuplicateCommand);
  ASSERT_EQ(panel->EntryCount(), 4);
  EXPECT_EQ(panel->Entry(3).tags, 1u);
  EXPECT_EQ(panel->Entry(3).format, 3);
  WithDialogs([](HWND dialog) {
    Type(dialog, HStyleNewDialog::kNameField, u"Renamed");
    Press(dialog, IDOK);
  });
  Command(panel, kHStyleEditCommand);
  EXPECT_EQ(Names(panel)[3], "Renamed");
  EXPECT_NE(FileText(siteFile).find("name=\"Renamed\""), std::string::npos);

  // A read-only file asks first: kept read-only, nothing is edited.
  fs::permissions(siteFile, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  dialogs_ = 0;
  std::string question;
  WithDialogs([&](HWND dialog) {
    if (!IsStyleDialog(dialog)) question = TextOf(dialog, kCustomMessageTextId);
  });
  Command(panel, kHStyleDeleteCommand);
  EXPECT_EQ(dialogs_, 1) << "the question only";
  EXPECT_NE(question.find("styles.xml"), std::string::npos) << question;
  EXPECT_EQ(panel->EntryCount(), 4);
  // Made writable, the delete warning asks, and Yes deletes.
  WithDialogs([](HWND dialog) { Press(dialog, IDOK); });
  Command(panel, kHStyleDeleteCommand);
  EXPECT_EQ(Names(panel), (std::vector<std::string>{Names(panel)[0], Names(panel)[1], "Say \"A&<B\""}));
  EXPECT_EQ(FileText(siteFile).find("Renamed"), std::string::npos);

  // A newer file on disk is read again when another page comes up.
  std::ofstream(siteFile) << "<qv:style name=\"From outside\" />\n";
  fs::last_write_time(siteFile, fs::last_write_time(siteFile) + std::chrono::seconds(5));
  ASSERT_NE(OpenBakerySitePage("about.html"), nullptr);
  EXPECT_EQ(Names(panel).back(), "From outside");
  // Reload reads it whenever asked.
  std::ofstream(siteFile) << "<qv:style name=\"Again\" />\n";
  Command(panel, kHStyleReloadCommand);
  EXPECT_EQ(Names(panel).back(), "Again");
}

TEST_F(HtmlStylesPanelProgramTest, AFolderOrFileThatCannotBeWrittenIsReported) {
  CorvelDoc* page = OpenBakerySitePage("index.html");
  ASSERT_NE(page, nullptr);
  HStylePaletteView* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  // A file where the library folder belongs: the user's copy takes the
  // style.
  const std::string library = PagePath("site/" + pl::ToUtf8(LookupNumberedString(10466)));
  fs::remove_all(library);
  std::ofstream(library) << "in the way";
  WithDialogs([](HWND dialog) {
    Type(dialog, HStyleNewDialog::kNameField, u"Kept");
    Press(dialog, IDOK);
  });
  Command(panel, kHStyleNewCommand);
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupNumberedString(11213))), std::string::npos) << messages_;
  EXPECT_EQ(FileText(ConfigurationCopy()), "<qv:style name=\"Kept\" apply=\"replace\" />\n");
  EXPECT_EQ(Names(panel).back(), "Kept");

  // A styles file that cannot be made: the list keeps its entries.
  fs::remove(library);
  fs::create_directories(library + "/styles.xml");
  messages_.clear();
  panel->Select(2);
  WithDialogs([](HWND dialog) {
    Type(dialog, HStyleNewDialog::kNameField, u"Lost");
    Press(dialog, IDOK);
  });
  Command(panel, kHStyleEditCommand);
  EXPECT_NE(messages_.find("styles.xml"), std::string::npos) << messages_;
  EXPECT_EQ(Names(panel).back(), "Kept");
}

}  // namespace html_styles_panel_program_test
