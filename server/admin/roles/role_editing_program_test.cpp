// A writer's role in the running program: each styling setting the site's
// administrator turns off greys the menu items, toolbar buttons and context
// menu items it governs, and refuses them and the script calls behind them,
// leaving the page as it was; with every setting on they are offered and
// change the page. Text > Font and Text > Size list the font lists and the
// sizes the role writes, and write them as FONT tags or as styles as the
// role says.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/links/link_computer_view.h"
#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "server/admin/records/role_lookups.h"
#include "shell/controls/buttons/mode_button_bar.h"
#include "testing/running_program.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace role_editing_program_test {

// OpenWritersPage writes the shared settings under this name in the site's _qv folder and gives
// the same name to the site as its hub file, so the two must stay equal.
constexpr char kHub[] = "qlhub00000000000000roles.qsi";
// The lead class exists for the scripts that call applyCSSStyle with 'lead'. The paragraph's text
// is fixed too: SelectWords counts on "words" standing at characters 6 to 11 of "first words".
constexpr char kPage[] = "<html><head><style>.lead { color: red }</style></head><body><p>first words</p></body></html>";

// An entry of a menu of the main window: the popup's id and the entry's
// label without its access key, as the user reads it.
struct MenuEntry {
  const char16_t* popup;
  const char16_t* label;
};

// One role setting with the commands it governs. The same rows serve two tests: one opens a page
// with the row's setting withheld and expects refusals, the other opens a page with no settings
// written and expects the same menu items, context items and buttons to be enabled.
struct GovernedCommands {
  const char* setting;
  std::vector<MenuEntry> menus;
  std::vector<const char16_t*> buttons;       // of the Formatting toolbar
  std::vector<const char16_t*> contextItems;  // of the text context menu
  std::vector<const char16_t*> scripts;       // over dom, the page
  // Most rows describe permissions, withheld by "false". The text-only row is a restriction, so it
  // overrides this with "true".
  const char* withheldAs = "false";           // the setting's value that withholds them
};

// A command may stand in several rows, since more than one setting can withhold it: Manage Style
// Sheets... is listed under style_user_can_change, style_use_css and
// edit_text_only_in_non_templates. Each row is tried with its own setting alone, so a command
// listed under a row must be refused because of that one setting.
const std::vector<GovernedCommands>& Governed() {
  static const std::vector<GovernedCommands> rows = {
      {"style_color_user_can_change",
       {{u"TLMenu_Format", u"Color..."}},
       {u"TL_Toolbar_Text_TextColor"},
       {},
       {u"dom.applyFontMarkup('color', '#FF0000')", u"dom.applyFontMarkupAsStyle('color', '#FF0000')",
        u"dom.showFontColorDialog()"}},
      {"font_user_can_change",
       {{u"TLMenu_Text_Font", u"Arial, Helvetica, sans-serif"},
        {u"TLMenu_Text_Font", u"Default Font"},
        {u"TLMenu_Text_Size", u"12px"},
        {u"TLMenu_Text_Size", u"None"}},
       {},
       {},
       {u"dom.applyFontMarkup('face', 'Arial')", u"dom.applyFontMarkup('size', '12px')",
        u"dom.applyFontMarkupAsStyle('font-family', 'Arial')"}},
      {"style_decoration_user_can_change",
       {{u"TLMenu_Format", u"Bold"}, {u"TLMenu_Format", u"Italic"}, {u"TLMenu_Format", u"Underline"}},
       {u"TL_Toolbar_Text_Bold", u"TL_Toolbar_Text_Italic", u"TL_Toolbar_Text_Underline"},
       {u"TLTextContext_Bold", u"TLTextContext_Italic", u"TLTextContext_Underline"},
       {u"dom.applyCharacterMarkup('b')", u"dom.applyCharacterMarkup('u')"}},
      {"style_user_can_change",
       {{u"TLMenu_Format_Paragraph", u"Heading 1"},
        {u"TLMenu_Format_Paragraph", u"Preformatted"},
        {u"TLMenu_Format", u"Manage Style Sheets..."}},
       {u"TL_Toolbar_Text_Style"},
       {},
       {u"dom.setTextFormat('h1')", u"dom.applyCSSStyle(null, 'lead')"}},
      {"style_use_standard_html",
       {{u"TLMenu_Format_Paragraph", u"Heading 2"}, {u"TLMenu_Format_Paragraph", u"Heading 3"}},
       {},
       {},
       {u"dom.setTextFormat('h2')"}},
      {"style_use_css",
       {{u"TLMenu_Format", u"Manage Style Sheets..."}},
       {u"TL_Toolbar_Text_Style"},
       {},
       {u"dom.applyCSSStyle(null, 'lead')"}},
      // A role kept to text in pages not made from a template: no styling
      // and nothing but words and line breaks to insert.
      {"edit_text_only_in_non_templates",
       {{u"TLMenu_Format", u"Bold"},
        {u"TLMenu_Format", u"Color..."},
        {u"TLMenu_Format_Paragraph", u"Heading 1"},
        {u"TLMenu_Format", u"Manage Style Sheets..."},
        {u"TLMenu_Text_Font", u"Arial, Helvetica, sans-serif"},
        {u"TLMenu_Text_Size", u"12px"},
        {u"TLMenu_Insert", u"Image..."},
        {u"TLMenu_Insert", u"Table"},
        {u"TLMenu_Insert", u"Horizontal Rule"},
        {u"TLMenu_Insert", u"Comment"},
        {u"TLMenu_Insert", u"Hyperlink..."},
        {u"TLMenu_Format_Paragraph", u"Paragraph"},
        {u"TLMenu_Format_Align", u"Center"},
        {u"TLMenu_Format_List", u"Unordered List"},
        {u"TLMenu_Format", u"Indent"}},
       {u"TL_Toolbar_Text_Bold", u"TL_Toolbar_Text_TextColor", u"TL_Toolbar_Text_Style", u"TL_Toolbar_Text_OrderedList",
        u"TL_Toolbar_Text_Indent", u"TL_Toolbar_Text_AlignRight", u"TL_Toolbar_Text_Link"},
       {u"TLTextContext_Bold"},
       {u"dom.applyCharacterMarkup('b')", u"dom.applyFontMarkup('color', '#FF0000')", u"dom.setTextFormat('h1')",
        u"dom.setTextFormat('p')", u"dom.setTextAlignment('center')", u"dom.setListTag('ul')", u"dom.indent()",
        u"dom.setLinkHref('http://www.example.test/')", u"dom.insertHTML('<hr>')",
        u"dom.insertHTML('<img src=\"dot.png\">')", u"dom.insertObject('Table')"},
       "true"},
  };
  return rows;
}

// The label as the menu shows it, without its access-key mark and shortcut.
CString PlainLabel(const CString& text) {
  // The shortcut goes first, then every ampersand: "&Bold\tCtrl+B" becomes "Bold". The labels in
  // the tables above must therefore be written without either.
  CString label = text;
  const int tab = label.Find(u'\t');
  if (tab >= 0) label = label.Left(tab);
  label.Remove(u'&');
  return label;
}

// Opens a page as a member of the Writers role and offers the ways a user reaches a command: menu,
// context menu, toolbar, script and file chooser. A test calls OpenWritersPage first, since the
// other helpers work on the active page and its frame. Tests that open several pages close each
// one and drop its site before the next.
class RoleEditingProgramTest : public RunningProgramTest {
 protected:
  // Sites are removed here as well as in the tests, because a failed ASSERT leaves a test before
  // its own clean-up and the site list is shared through CSites::Get.
  void TearDown() override {
    CSites& sites = CSites::Get();
    // Runs from the end so that removing an entry does not shift those still to be looked at.
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == u"Roles") sites.RemoveAt(i);
    // Opening Insert fills its Behavior pop-up from the palette.
    DestroyBehaviorPaletteFrame();
    RunningProgramTest::TearDown();
  }

  // The page in a folder site whose Writers role has the settings, "words"
  // selected.
  CorvelDoc* OpenWritersPage(const std::vector<std::string>& roleSettings, const char* markup = kPage) {
    // The settings file is written and the site added before the page is opened, so the role is in
    // place by the time the program looks for the page's site. An empty roleSettings writes the
    // role without settings and so tests the defaults. The result is null when the page does not
    // open, which is why callers assert on it.
    const std::filesystem::path pages = scratch_ / "pages";
    WriteSharedSettingsFile(pages / "_qv", kHub, {"<site_name value='Roles' />"}, {{"Writers", roleSettings}});
    CSiteInfo site;
    site.m_SiteName = u"Roles";
    site.m_RootURL = u"http://www.example.test/";
    site.m_LocalDirectory = CString(pl::FromNative(pages.string())) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    // The site's server is a local folder apart from the page's own, so the tests need no network.
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote_.path())) + u"\\";
    site.m_HubFileName = CString(pl::FromUtf8(kHub));
    site.m_GroupName = u"writers";
    CSites::Get().Add(std::move(site));
    if (!OpenPage("roles.html", markup)) return nullptr;
    // Gives the page's state manager an address below the site's root URL set above.
    if (FileStateManager* pageStates = FileStateManager::GetActive())
      pageStates->SetURL(u"http://www.example.test/roles.html");
    SelectWords();
    return Page();
  }
  void SelectWords() {
    // nodeToOffsets gives a node's start and end in the source. From the start of the text node, 6
    // skips "first " and 11 ends after "words". This fits markup whose first paragraph begins with
    // the plain text "first words"; cases with other markup place their own selection afterwards.
    Evaluate(
        u"dom.setSelection(dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0])[0] + 6, "
        u"dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0])[0] + 11)");
  }
  // Asks for the active view on each call, so once one frame is closed and another page opened it
  // answers with the new page. A pointer kept across that change would not.
  CorvelDoc* Page() const { return GetActiveCorvelView()->GetCorvelDocument(); }
  // The script's value as text; a script that throws answers "thrown".
  std::string Evaluate(const CString& script) {
    // The script is placed inside String( ), so it must be an expression; several statements need
    // a function called on the spot, as copyAndPaste does. The variable dom is defined anew on
    // each call. A throw is caught and answered as text, so a command that refuses by throwing
    // does not count as a failed evaluation.
    SetJSCurrentDocument(Page());
    CString result;
    const CString guarded = u"var dom = tl.getDocumentDOM(); try { String(" + script + u"); } catch (e) { 'thrown'; }";
    EXPECT_EQ(JSEvaluateInDocument(nullptr, Page(), guarded, u"test.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
    // Lets work the script has set going finish before the caller compares the page.
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
  std::string Source() const {
    CString source;
    EXPECT_TRUE(Page()->WriteSource(source));
    return pl::ToUtf8(source.View());
  }
  // Leaves out the head, so a style rule added there goes unnoticed here; tests that look for one
  // search Source instead. The 7 is the length of "</body>", which keeps the closing tag in the
  // result. Without a plain "<body>" the whole source is returned.
  std::string Body() const {
    const std::string text = Source();
    const size_t from = text.find("<body>");
    return from == std::string::npos ? text : text.substr(from, text.find("</body>") + 7 - from);
  }

  // The popup brought up to date as it is when the user opens it; the
  // command id of the entry, 0 when it has none, and whether it is greyed.
  UINT FindEntry(HMENU popup, const CString& label, bool& greyed) {
    // The main window brings the items' greyed state up to date on this message, as it would when
    // the user opens the menu. Reading the state without it could give what an earlier page left.
    app_->m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
      char16_t text[256] = {};
      ::GetMenuStringW(popup, static_cast<UINT>(i), text, 255, MF_BYPOSITION);
      if (PlainLabel(CString(text)) != label) continue;
      // Written only when the entry is found. Callers start the variable at the value that would
      // fail their check, false where greyed is expected and true where it is not, so a missed
      // entry cannot pass for a good answer.
      greyed = (::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
      return ::GetMenuItemID(popup, i);
    }
    return 0;
  }
  // A popup that does not exist gives 0, the same answer as a missing entry, so callers have one
  // value to test.
  UINT FindMenuEntry(const MenuEntry& entry, bool& greyed) {
    HMENU popup = ProgramMenuManager()->FindMenu(entry.popup);
    return popup ? FindEntry(popup, entry.label, greyed) : 0;
  }
  // The text context menu's item, brought up to date as the view shows it.
  bool ContextItemGreyed(const char16_t* id, UINT& command) {
    // Context items are looked up by their menu id rather than by label. The command is handed
    // back so that the caller can also send it with Choose.
    command = static_cast<UINT>(ProgramMenuManager()->GetCommandFlags(id));
    HMENU popup = ProgramMenuManager()->FindMenu(u"TLTextContextMenu");
    app_->m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    return (::GetMenuState(popup, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  // Sends the command straight to the main window, whatever the menu shows. With a greyed entry
  // this tests that the command itself refuses, beyond the greying that would stop a user's click.
  void Choose(UINT command) {
    app_->m_pMainWnd->SendMessage(WM_COMMAND, command, 0);
    PumpUntilIdle();
  }
  // Toolbars are kept per frame and several frames may be live, so the one belonging to the active
  // frame is picked. The result is null when that frame has no Formatting toolbar or the toolbar
  // lacks the button.
  JSToolbarItemWnd* FormattingButton(const char16_t* id) {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live()) {
      if (toolbars->Frame() != app_->GetFrameManager()->GetActiveFrame()) continue;
      auto* formatting = dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(u"TL_Toolbar_Text"));
      if (!formatting) return nullptr;
      // Refreshes the items first, so that the enabled state the caller reads belongs to the
      // current page and role.
      formatting->UpdateItems(true, false);
      return formatting->FindItemWnd(id);
    }
    return nullptr;
  }

  // The menu item chosen, and the file named in the page's folder in the
  // file chooser it opens.
  void ChooseFileFor(const char16_t* menuItem, const char* name) {
    // Set before the command runs, because the chooser is modal and Evaluate does not return until
    // it is closed; the callback has to answer it from within.
    pl::SetDialogAutomation([&](HWND dialog) {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // The callback may be handed other windows, or one already closing; those are left alone.
      if (pl::DialogEnded(dialog) || !chooser) return;
      chooser->setDirectory(QString::fromStdString(PagePath("")));
      // This is the object name Qt gives the name box of its own, non-native file dialog.
      QLineEdit* box = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(box, nullptr);
      box->setText(QString::fromUtf8(name));
      // Lets the dialog take in the typed name before it is accepted.
      dlgtest::Pump();
      ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Evaluate(CString(u"tl.doMenuCommand('") + menuItem + u"')");
    // The callback refers to this call's parameters, so it must not outlive the call.
    pl::SetDialogAutomation(nullptr);
  }

  pl::ScratchFolder remote_{"ql-roles-server"};
};

TEST_F(RoleEditingProgramTest, EachStylingSettingOffGreysAndRefusesItsCommandsAndLeavesThePage) {
  for (const GovernedCommands& row : Governed()) {
    SCOPED_TRACE(row.setting);
    // Becomes, for the first row, <style_color_user_can_change value='false' />, the only setting
    // the role carries.
    ASSERT_NE(OpenWritersPage({std::string("<") + row.setting + " value='" + row.withheldAs + "' />"}), nullptr);
    // Without a role in force every command would be allowed, and the failures below would point
    // at the wrong cause.
    ASSERT_NE(GetCurrentGroupSettings(), nullptr) << "the page is the writer's";
    // One snapshot serves the whole row: every attempt below must leave the body equal to it, so a
    // change let through by one command also shows in the checks after it.
    const std::string before = Body();
    for (const MenuEntry& entry : row.menus) {
      SCOPED_TRACE(pl::ToUtf8(entry.label));
      bool greyed = false;
      const UINT command = FindMenuEntry(entry, greyed);
      ASSERT_NE(command, 0u) << "the menu has the entry";
      EXPECT_TRUE(greyed);
      Choose(command);
      EXPECT_EQ(Body(), before);
    }
    for (const char16_t* id : row.contextItems) {
      SCOPED_TRACE(pl::ToUtf8(id));
      UINT command = 0;
      EXPECT_TRUE(ContextItemGreyed(id, command));
      Choose(command);
      EXPECT_EQ(Body(), before);
    }
    for (const char16_t* id : row.buttons) {
      SCOPED_TRACE(pl::ToUtf8(id));
      JSToolbarItemWnd* button = FormattingButton(id);
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->GetWnd()->IsWindowEnabled());
      // Run although the button is disabled, for the same reason that Choose is used on greyed
      // entries.
      button->Execute();
      PumpUntilIdle();
      EXPECT_EQ(Body(), before);
    }
    for (const char16_t* script : row.scripts) {
      SCOPED_TRACE(pl::ToUtf8(script));
      // The script's answer is ignored, since a refusal may be a return value or a throw. What
      // counts is that the page did not change.
      Evaluate(script);
      EXPECT_EQ(Body(), before);
    }
    // With the modified mark cleared, closing the frame has no changes to ask about. The site
    // removed below is the last in the list, the one OpenWritersPage added, so the next row's site
    // does not share the list with this one.
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
}

TEST_F(RoleEditingProgramTest, WithEverySettingOnTheCommandsAreOfferedAndChangeThePage) {
  // No settings are written for the role, so this also pins down that the defaults permit each
  // command in the table.
  ASSERT_NE(OpenWritersPage({}), nullptr);
  ASSERT_NE(GetCurrentGroupSettings(), nullptr);
  for (const GovernedCommands& row : Governed()) {
    SCOPED_TRACE(row.setting);
    for (const MenuEntry& entry : row.menus) {
      // Starts as true so that an entry that is not found also fails the check for not being
      // greyed.
      bool greyed = true;
      EXPECT_NE(FindMenuEntry(entry, greyed), 0u) << pl::ToUtf8(entry.label);
      EXPECT_FALSE(greyed) << pl::ToUtf8(entry.label);
    }
    for (const char16_t* id : row.contextItems) {
      UINT command = 0;
      EXPECT_FALSE(ContextItemGreyed(id, command)) << pl::ToUtf8(id);
    }
    for (const char16_t* id : row.buttons) {
      JSToolbarItemWnd* button = FormattingButton(id);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->GetWnd()->IsWindowEnabled()) << pl::ToUtf8(id);
    }
  }
  bool greyed = true;
  // Being offered is not enough, so one command is carried out. By default Bold writes STRONG, and
  // undo must bring back the exact body.
  Choose(FindMenuEntry({u"TLMenu_Format", u"Bold"}, greyed));
  EXPECT_EQ(Body(), "<body><p>first <strong>words</strong></p></body>");
  Evaluate(u"tl.undo()");
  ASSERT_EQ(Body(), "<body><p>first words</p></body>");
  Page()->SetModifiedFlag(FALSE);
  app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
  PumpUntilIdle();
  CSites::Get().RemoveAt(CSites::Get().GetCount() - 1);
  // A role that writes the physical tags gets B for Bold.
  ASSERT_NE(OpenWritersPage({"<edit_use_strong_and_em value='false' />"}), nullptr);
  Choose(FindMenuEntry({u"TLMenu_Format", u"Bold"}, greyed));
  EXPECT_EQ(Body(), "<body><p>first <b>words</b></p></body>");
  // The role writes colours as a style, so the value is searched for in the whole source. The
  // page's own rule says "color: red" and cannot be mistaken for it.
  Evaluate(u"dom.applyFontMarkup('color', '#FF0000')");
  EXPECT_NE(Source().find("color: #FF0000"), std::string::npos) << Source();
}

// The counterpart of the text-only row in the table: the same setting must not withhold anything
// here, because the page is made from a template. The words selected lie inside the editable
// region.
TEST_F(RoleEditingProgramTest, ATextOnlyRoleStylesAndInsertsInAPageMadeFromATemplate) {
  constexpr char kInstance[] =
      "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" --><head><title>Made</title></head><body>"
      "<!-- InstanceBeginEditable name=\"content\" --><p>first words</p><!-- InstanceEndEditable --></body>"
      "<!-- InstanceEnd --></html>";
  ASSERT_NE(OpenWritersPage({"<edit_text_only_in_non_templates value='true' />"}, kInstance), nullptr);
  // If the page were not recognised as a template instance, the checks below would be testing the
  // ordinary text-only case.
  ASSERT_TRUE(Page()->IsTemplateInstance());
  for (const MenuEntry& entry : {MenuEntry{u"TLMenu_Format", u"Bold"}, MenuEntry{u"TLMenu_Insert", u"Image..."},
                                 MenuEntry{u"TLMenu_Insert", u"Horizontal Rule"}}) {
    bool greyed = true;
    EXPECT_NE(FindMenuEntry(entry, greyed), 0u) << pl::ToUtf8(entry.label);
    EXPECT_FALSE(greyed) << pl::ToUtf8(entry.label);
  }
  bool greyed = true;
  Choose(FindMenuEntry({u"TLMenu_Format", u"Bold"}, greyed));
  // Searched for rather than compared whole, since the body also holds the comments that mark the
  // editable region.
  EXPECT_NE(Body().find("<p>first <strong>words</strong></p>"), std::string::npos) << Body();
}

// One edit a role's setting governs, tried with the setting as the role
// withholds it (the page stays) and as it allows it (the page changes so).
struct EditingRule {
  // Each case runs twice on a new page, first withheld and then allowed, with the same markup,
  // selection and action. Only the role's setting differs, so a difference in outcome comes from
  // it.
  const char* name;
  std::string withheld, allowed;  // the role's setting
  const char* markup;
  const char16_t* selection;  // a script over dom placing the selection
  enum Action { kBackspace, kDeleteKey, kCut, kTypeX, kPasteX, kTypeSpace, kPasteWordProcessorCopy } action;
  // A piece to be found in the body after the allowed edit, not the whole body. The withheld run
  // needs no text of its own, as it expects the body unchanged; the word processor's copy is the
  // exception and is dealt with where the result is checked.
  const char* allowedBody;
};

TEST_F(RoleEditingProgramTest, EachEditingSettingKeepsItsEditFromThePageOrLetsItThrough) {
  const std::string protect = "<edit_allow_code_deletion value='false' />";
  const std::string unprotect = "<edit_allow_code_deletion value='true' />";
  const std::string single = "<edit_allow_multiple_spaces value='false' />";
  const std::string multiple = "<edit_allow_multiple_spaces value='true' />";
  constexpr char kComment[] = "<html><head></head><body><p>first <!-- note -->words</p><p>end</p></body></html>";
  constexpr char kScript[] =
      "<html><head></head><body><p>first <script>var a = 1;</script>words</p><p>end</p></body></html>";
  // Selects all that is inside the first paragraph: 3 steps past "<p>" at its start and 4 steps
  // back before "</p>" at its end. The comment or script in the middle is thereby covered while
  // the paragraph's own tags are not, which is why an allowed delete leaves "<p></p>".
  constexpr char16_t kFirstParagraph[] =
      u"dom.setSelection(dom.nodeToOffsets(dom.getElementsByTagName('P')[0])[0] + 3, "
      u"dom.nodeToOffsets(dom.getElementsByTagName('P')[0])[1] - 4)";
  // The paragraph's children are "first ", the comment and "words", so childNodes[2] is the text
  // after the comment. Using its start for both ends gives a caret right behind the comment, where
  // Backspace would remove it.
  constexpr char16_t kAfterComment[] =
      u"dom.setSelection(dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[2])[0], "
      u"dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[2])[0])";
  // Builds a script that puts a caret the given number of characters into the first paragraph's
  // text, by using the same offset for both ends of the selection.
  const auto caretAt = [](int offset) {
    return CString(u"dom.setSelection(dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0])[0] + ") +
           CString(pl::FromUtf8(std::to_string(offset))) +
           u", dom.nodeToOffsets(dom.getElementsByTagName('P')[0]"
           u".childNodes[0])[0] + " +
           CString(pl::FromUtf8(std::to_string(offset))) + u")";
  };
  // In "first words" the space is the character between offsets 5 and 6. Offset 6 is right after
  // it and 5 right before it, so a typed space meets the existing one from either side.
  const CString afterSpace = caretAt(6), beforeSpace = caretAt(5);
  const EditingRule cases[] = {
      {"Delete over a comment", protect, unprotect, kComment, kFirstParagraph, EditingRule::kDeleteKey,
       "<p></p><p>end</p>"},
      {"Backspace over a comment", protect, unprotect, kComment, kFirstParagraph, EditingRule::kBackspace,
       "<p></p><p>end</p>"},
      {"Cut of a script", protect, unprotect, kScript, kFirstParagraph, EditingRule::kCut, "<p></p><p>end</p>"},
      {"typing over a script", protect, unprotect, kScript, kFirstParagraph, EditingRule::kTypeX, "<p>x</p><p>end</p>"},
      {"a paste over a comment", protect, unprotect, kComment, kFirstParagraph, EditingRule::kPasteX,
       "<p>x</p><p>end</p>"},
      {"Backspace after a comment", protect, unprotect, kComment, kAfterComment, EditingRule::kBackspace,
       "<p>first words</p><p>end</p>"},
      {"a space after a space", single, multiple, kPage, afterSpace, EditingRule::kTypeSpace, "<p>first  words</p>"},
      {"a space before a space", single, multiple, kPage, beforeSpace, EditingRule::kTypeSpace, "<p>first  words</p>"},
      {"a word processor's copy", "<paste_word_text_only value='true' />", "<paste_word_text_only value='false' />",
       kPage, afterSpace, EditingRule::kPasteWordProcessorCopy, "<b>bold</b> words"},
  };
  for (const EditingRule& c : cases) {
    for (const bool allowed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (allowed ? ", allowed" : ", withheld"));
      ASSERT_NE(OpenWritersPage({allowed ? c.allowed : c.withheld}, c.markup), nullptr);
      Evaluate(c.selection);
      // Taken after the selection is placed, so the comparison covers the edit alone.
      const std::string before = Body();
      CWnd* view = GetActiveCorvelView();
      switch (c.action) {
        // Backspace reaches the view as a character, code 8, while Delete produces no character
        // and has to be sent as a key press.
        case EditingRule::kBackspace: view->SendMessage(WM_CHAR, 8, 1); break;
        case EditingRule::kDeleteKey: view->SendMessage(WM_KEYDOWN, VK_DELETE, 1); break;
        case EditingRule::kCut: Choose(kCutCommand); break;
        case EditingRule::kTypeX: view->SendMessage(WM_CHAR, 'x', 1); break;
        case EditingRule::kPasteX: {
          DataObject data;
          // sizeof counts the closing null as well, which CF_UNICODETEXT requires at the end of
          // its text.
          data.SetBytes(CF_UNICODETEXT, u"x", sizeof(u"x"));
          ASSERT_TRUE(data.SetClipboard());
          Evaluate(u"tl.clipPaste()");
          break;
        }
        case EditingRule::kTypeSpace: view->SendMessage(WM_CHAR, ' ', 1); break;
        case EditingRule::kPasteWordProcessorCopy: {
          // The office:word namespace and the MsoNormal class are the marks Microsoft Word leaves
          // in HTML it copies. The <b> is there to tell formatted from plain pasting.
          const std::string copied = MakeHtmlFormat(
              "<html xmlns:w=\"urn:schemas-microsoft-com:office:word\"><body><!--StartFragment-->"
              "<p class=MsoNormal><b>bold</b> words</p><!--EndFragment--></body></html>");
          DataObject data;
          data.SetBytes(GetClipboardFormats().html, copied.data(), copied.size());
          ASSERT_TRUE(data.SetClipboard());
          Evaluate(u"tl.clipPaste()");
          break;
        }
      }
      PumpUntilIdle();
      if (allowed) {
        // Checked besides the search below, so that markup which was in the page from the start
        // cannot satisfy the case.
        EXPECT_NE(Body(), before);
        EXPECT_NE(Body().find(c.allowedBody), std::string::npos) << Body();
      } else {
        // The text-only setting does not refuse the paste but strips it. At offset 6 the plain
        // "bold words" goes in between "first " and "words", giving "first bold wordswords"; in
        // the other cases the withheld edit must leave the body as it was.
        EXPECT_EQ(Body(), c.action == EditingRule::kPasteWordProcessorCopy ? "<body><p>first bold wordswords</p></body>"
                                                                           : before);
      }
      Page()->SetModifiedFlag(FALSE);
      app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
      PumpUntilIdle();
      CSites& sites = CSites::Get();
      sites.RemoveAt(sites.GetCount() - 1);
    }
  }
}

// A paste of what the second paragraph holds, copied there, at the end of
// the first.
struct PastedContent {
  const char* setting;
  const char16_t* tag;  // of the element copied
  // Needed where a tag occurs twice: FONT 0 is the coloured text and FONT 1 the one with a face,
  // each governed by a different setting.
  int index;            // among the elements of that tag
};

TEST_F(RoleEditingProgramTest, APasteBringsInOnlyWhatTheRoleLetsItsUsersMake) {
  // The first paragraph receives the paste and must start with plain text. The second holds one
  // sample for each kind of markup a role can withhold.
  constexpr char kMarkup[] =
      "<html><head><style>.lead { color: red }</style></head><body><p>first words</p>"
      "<p><b>bold</b> <font color=\"red\">red</font> <font face=\"Arial\">arial</font> "
      "<span class=\"lead\">lead</span> <img src=\"dot.png\" alt=\"dot\"></p></body></html>";
  const PastedContent cases[] = {
      {"<style_decoration_user_can_change value='false' />", u"B", 0},
      {"<style_color_user_can_change value='false' />", u"FONT", 0},
      {"<font_user_can_change value='false' />", u"FONT", 1},
      {"<style_user_can_change value='false' />", u"SPAN", 0},
      {"<edit_text_only_in_non_templates value='true' />", u"B", 0},
      {"<image_only_shared_assets value='true' />", u"IMG", 0},
  };
  // Selects the element with its tags, copies it, puts the caret at the end of the first
  // paragraph's first text node and pastes. It is written as a function called on the spot because
  // Evaluate accepts a single expression.
  const auto copyAndPaste = [&](const char16_t* tag, int index) {
    Evaluate(CString(u"(function () { var node = dom.getElementsByTagName('") + tag + u"')[" +
             CString(pl::FromUtf8(std::to_string(index))) +
             u"]; var at = dom.nodeToOffsets(node); dom.setSelection(at[0], at[1]); tl.clipCopy();"
             u"var end = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
             u"dom.setSelection(end[1], end[1]); tl.clipPaste(); })()");
  };
  for (const PastedContent& c : cases) {
    SCOPED_TRACE(c.setting);
    ASSERT_NE(OpenWritersPage({c.setting}, kMarkup), nullptr);
    const std::string before = Body();
    copyAndPaste(c.tag, c.index);
    // The whole body must stay the same: the paste is turned down entirely, not brought in with
    // its formatting removed.
    EXPECT_EQ(Body(), before) << "the paste is refused";
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
  // Shows that the same copy and paste works when nothing is withheld, so the refusals above come
  // from the settings and not from a script that does nothing.
  ASSERT_NE(OpenWritersPage({}, kMarkup), nullptr);
  copyAndPaste(u"B", 0);
  EXPECT_NE(Body().find("<p>first words<b>bold</b></p>"), std::string::npos) << Body();
  copyAndPaste(u"IMG", 0);
  // The caret is again put at the end of the text "first words", which is still the paragraph's
  // first child. The picture therefore lands before the bold text pasted earlier, not after it.
  EXPECT_NE(Body().find("<p>first words<img src=\"dot.png\" alt=\"dot\"><b>bold</b></p>"), std::string::npos) << Body();
}

// What a style written as CSS leaves: the class on the words and its rule
// in the page's head.
struct FontWriting {
  const char* name;
  // Empty for the first case, which thereby fixes pixels and styles as the defaults.
  std::vector<std::string> role;
  const char16_t* size;
  // Every piece listed must occur in the source. For styles that means one piece from the body,
  // the class on the words, and one from the rule in the head.
  std::vector<std::string> sizeMarkup;
  std::vector<std::string> faceMarkup;
};

TEST_F(RoleEditingProgramTest, FontAndSizeMenusWriteTheRolesFormOfFonts) {
  // The page has no class of this form yet, so the first one the program creates is style1. The
  // undo between the two steps takes the size's style back, and the face is expected under the
  // same name.
  const std::string styled = "<p>first <span class=\"style1\">words</span></p>";
  const std::string face = "font-family: Arial, Helvetica, sans-serif";
  // The unit decides the labels in the Size menu, so each case names a size in its own form: 12px,
  // 14pt, 1.50em, or 3 for FONT tags. The last case sets both font_use_font_tag and font_use_css,
  // turning one way of writing on and the other off.
  const FontWriting cases[] = {
      {"styles in pixels", {}, u"12px", {styled, ".style1 {\nfont-size: 12px\n}"}, {styled, face}},
      {"styles in points", {"<font_units value='Points' />"}, u"14pt", {styled, "font-size: 14pt"}, {styled, face}},
      {"styles in ems", {"<font_units value='Ems' />"}, u"1.50em", {styled, "font-size: 1.50em"}, {styled, face}},
      {"FONT tags",
       {"<font_use_font_tag value='true' />", "<font_use_css value='false' />"},
       u"3",
       {"<p>first <font size=\"3\">words</font></p>"},
       {"<p>first <font face=\"Arial, Helvetica, sans-serif\">words</font></p>"}},
  };
  for (const FontWriting& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenWritersPage(c.role), nullptr);
    bool greyed = true;
    const UINT size = FindMenuEntry({u"TLMenu_Text_Size", c.size}, greyed);
    // A size in the wrong unit would not be found in the menu, so this already tests that the list
    // follows the role.
    ASSERT_NE(size, 0u) << "Text > Size lists the role's sizes";
    EXPECT_FALSE(greyed);
    Choose(size);
    for (const std::string& markup : c.sizeMarkup) EXPECT_NE(Source().find(markup), std::string::npos) << Source();
    Evaluate(u"tl.undo()");
    ASSERT_EQ(Body(), "<body><p>first words</p></body>");
    // The selection is set again, so the font step does not depend on what undo left selected.
    SelectWords();
    const UINT font = FindMenuEntry({u"TLMenu_Text_Font", u"Arial, Helvetica, sans-serif"}, greyed);
    ASSERT_NE(font, 0u) << "Text > Font lists the font lists";
    Choose(font);
    for (const std::string& markup : c.faceMarkup) EXPECT_NE(Source().find(markup), std::string::npos) << Source();
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
}

// A picture the writer chooses from the site's own folder through
// Insert > Image...: a role that takes pictures only from the shared assets
// refuses it with its reason, one that limits their size refuses a bigger
// one, and either way the page stays as it was.
struct ChosenPicture {
  const char* name;
  std::vector<std::string> role;
  // Given as a key and looked up when compared, so the test does not depend on the wording of the
  // message.
  const char16_t* refusal;  // the key of the role's reason; null: the picture goes in
};

TEST_F(RoleEditingProgramTest, InsertImageTakesOnlyThePicturesTheRoleAllows) {
  const ChosenPicture cases[] = {
      {"shared assets only", {"<image_only_shared_assets value='true' />"}, u"workspace/publish/image shared assets"},
      {"a size limit of 1 kB",
       {"<new_unlimited_image_size value='false' />", "<new_max_image_size_k value='1' />"},
       u"workspace/publish/image too big"},
      {"no limits", {}, nullptr},
  };
  for (const ChosenPicture& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenWritersPage(c.role), nullptr);
    // The content is no real picture; the cases turn on its folder and its size. 2000 bytes is
    // more than 1 kB whether that is taken as 1000 or 1024, and the file is not in a shared assets
    // folder but beside the page.
    std::ofstream(PagePath("picture.png"), std::ios::binary) << std::string(2000, 'p');
    const std::string before = Body();
    // Messages gather across cases, so without this a refusal from an earlier case could satisfy
    // the search below.
    messages_.clear();
    ChooseFileFor(u"TLMenu_Insert_Image", "picture.png");
    if (c.refusal) {
      EXPECT_EQ(Body(), before);
      EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(c.refusal))), std::string::npos) << messages_;
    } else {
      EXPECT_NE(Body().find("picture.png"), std::string::npos) << Body();
    }
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
}

// A file on the computer linked from the writer's page through
// Insert > Hyperlink...: one over the role's limit for files a page
// depends on is refused with the role's reason, which names the file's
// size, the dialog stays and the page is as it was; one within the limit
// is linked.
struct LinkedFile {
  const char* name;
  std::vector<std::string> role;
  // The size of the file to write. The reason quoted back is expected to follow from it.
  size_t bytes;
  const char* refusal;  // the role's reason; null: the file is linked
};

TEST_F(RoleEditingProgramTest, InsertHyperlinkLinksOnlyTheFilesTheRolesLimitAllows) {
  const std::string limited = "<dep_files_restrict_size value='true' />";
  // The limit is kept in bytes, with 1000 to the KB, and the size in the reason is rounded up:
  // 2500 bytes reads as 3 KB and 1001 as 2 KB, so a refused file is never said to be as small as
  // the limit. Exactly 1000 bytes still fits. A limit of 0 has a reason of its own, without a
  // size.
  const LinkedFile cases[] = {
      {"2.5 KB over a limit of 1 KB",
       {limited, "<dep_files_max_size value='1000' />"},
       2500,
       "The file is 3 KB, more than your role allows for files a page depends on."},
      {"1001 bytes over a limit of 1 KB",
       {limited, "<dep_files_max_size value='1000' />"},
       1001,
       "The file is 2 KB, more than your role allows for files a page depends on."},
      {"a limit of nothing",
       {limited, "<dep_files_max_size value='0' />"},
       10,
       "Your role does not allow this file to be used by a page."},
      {"1 KB within a limit of 1 KB", {limited, "<dep_files_max_size value='1000' />"}, 1000, nullptr},
      {"no limit", {}, 2500, nullptr},
  };
  for (const LinkedFile& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenWritersPage(c.role), nullptr);
    std::ofstream(PagePath("report.pdf"), std::ios::binary) << std::string(c.bytes, 'r');
    const std::string before = Body();
    // Recorded by the callback and checked after the command returns: whether the link dialog
    // appeared at all, and whether it was still open after OK.
    bool opened = false, stayed = false;
    std::string otherDialogs;
    pl::SetDialogAutomation([&](HWND window) {
      auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
      if (!dialog) {
        // The notice of a linked local file.
        otherDialogs += pl::ToUtf8(dlgtest::TextOf(window)) + "\n";
        ::SendMessageW(window, WM_COMMAND, IDOK, 0);
        return;
      }
      // The callback can be called again for the same dialog, which must be filled in and accepted
      // once.
      if (opened || pl::DialogEnded(window)) return;
      // Set before any message is sent, so that a call arriving while those messages are handled
      // does nothing.
      opened = true;
      ::SendMessageW(::GetDlgItem(window, InsertLinkDialog::kModeBarId), WM_COMMAND, ModeButtonBar::kFirstModeId + 4,
                     0);
      // The page view can hold several pages side by side. The right one is recognised by having
      // the path box among its controls; the walk ends at null if none has it.
      HWND page = ::GetWindow(::GetDlgItem(window, InsertLinkDialog::kPageViewId), GW_CHILD);
      while (page && !::GetDlgItem(page, CZLinkMyComputerView::kPathBox)) page = ::GetWindow(page, GW_HWNDNEXT);
      ASSERT_NE(page, nullptr);
      ::SetDlgItemTextW(page, CZLinkMyComputerView::kPathBox,
                        CString(pl::FromNative(PagePath("report.pdf"))).GetString());
      ::SendMessageW(window, WM_COMMAND, IDOK, 0);
      // A refusal leaves the dialog open after OK, while an accepted file ends it. The open dialog
      // must then be cancelled, or its modal loop would keep Evaluate from returning.
      stayed = !pl::DialogEnded(window);
      if (stayed) ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    messages_.clear();
    Evaluate(u"tl.doMenuCommand('TLMenu_Insert_Hyperlink')");
    pl::SetDialogAutomation(nullptr);
    EXPECT_TRUE(opened) << "Insert > Hyperlink... opens the link dialog";
    if (c.refusal) {
      EXPECT_TRUE(stayed);
      // Compared whole, so a second message or a different size in the text fails the case.
      EXPECT_EQ(messages_, std::string(c.refusal) + "\n");
      EXPECT_EQ(Body(), before);
    } else {
      EXPECT_FALSE(stayed) << messages_;
      // The selected word becomes the link's text. The text of other dialogs is printed along with
      // the body to help explain a failure.
      EXPECT_NE(Body().find("report.pdf\">words</a>"), std::string::npos) << Body() << otherDialogs;
    }
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
}

// A video chosen through Insert > Media > Video... is a file the page
// depends on: one over the role's limit is refused with the role's reason
// and the page stays as it was; one within it is put in.
TEST_F(RoleEditingProgramTest, InsertVideoTakesOnlyAFileWithinTheRolesLimit) {
  // 2500 bytes is over the limit of 1000 and 1000 bytes is exactly on it, which must still be
  // allowed.
  for (const size_t bytes : {2500u, 1000u}) {
    SCOPED_TRACE(bytes);
    ASSERT_NE(OpenWritersPage({"<dep_files_restrict_size value='true' />", "<dep_files_max_size value='1000' />"}),
              nullptr);
    std::ofstream(PagePath("clip.avi"), std::ios::binary) << std::string(bytes, 'v');
    const std::string before = Body();
    messages_.clear();
    ChooseFileFor(u"TLMenu_Insert_Media_Video", "clip.avi");
    if (bytes > 1000) {
      EXPECT_EQ(messages_, "The file is 3 KB, more than your role allows for files a page depends on.\n");
      EXPECT_EQ(Body(), before);
    } else {
      // An accepted file must bring up no message at all, not merely be inserted.
      EXPECT_EQ(messages_, "");
      EXPECT_NE(Body().find("clip.avi"), std::string::npos) << Body();
    }
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
}

// File > Publish File from My Computer... with a file over the role's
// limit for files a page depends on: the role's reason names the file's
// size, and no draft of it is made.
TEST_F(RoleEditingProgramTest, PublishingALocalFileOverTheRolesLimitIsRefusedWithItsSize) {
  // The role is also given full editing and publishing rights, so the size limit is what remains
  // to refuse the file.
  ASSERT_NE(OpenWritersPage({"<group_full_edit_access value='true' />", "<group_can_publish value='true' />",
                             "<dep_files_restrict_size value='true' />", "<dep_files_max_size value='1000' />"}),
            nullptr);
  std::ofstream(PagePath("report.pdf"), std::ios::binary) << std::string(2500, 'r');
  // Kept for the last check: a draft would open in a frame of its own and become the active one.
  CFrameWnd* page = app_->GetFrameManager()->GetActiveFrame();
  messages_.clear();
  ChooseFileFor(u"TLMenu_File_PublishLocal", "report.pdf");
  EXPECT_EQ(messages_, "The file is 3 KB, more than your role allows for files a page depends on.\n");
  EXPECT_EQ(app_->GetFrameManager()->GetActiveFrame(), page) << "no draft opened";
}

// The outside source editor is offered only to a role that allows it.
TEST_F(RoleEditingProgramTest, TheOutsideSourceEditorIsOfferedAsTheRoleSays) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "withheld");
    ASSERT_NE(
        OpenWritersPage({std::string("<edit_enable_ext_source_edit value='") + (allowed ? "true" : "false") + "' />"}),
        nullptr);
    // The setting is read through the page and the resulting ability through the program, and the
    // two must agree. Evaluate turns the script's boolean into text, hence the comparison with
    // "true" and "false".
    EXPECT_EQ(Evaluate(u"dom.getCZSharedSetting_IsEnabledExtSourceEdit()"), allowed ? "true" : "false");
    EXPECT_EQ(Evaluate(u"tl.canEditSourceExternal()"), allowed ? "true" : "false");
    Page()->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->GetActiveFrame());
    PumpUntilIdle();
    CSites& sites = CSites::Get();
    sites.RemoveAt(sites.GetCount() - 1);
  }
}

}  // namespace role_editing_program_test
