// The page-fact rows of the Document object and the role's editing rules,
// on real pages and files.
#include <filesystem>
#include <string>

#include "engine/model/history/edit_listener.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "script/api/roles/role_settings.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::Utf8;
using api_test::ViewNativesTest;

// The role the fixture reports as current; null stands for no role. It does not own the settings
// it points to.
RoleSettings* g_role = nullptr;

class PageFactNativesTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    // Reads g_role on every call, so a test can switch roles partway through without installing
    // the slot again.
    GetRoleSettingsNeighbours().currentGroupSettings = [] { return g_role; };
  }
  void TearDown() override {
    // A test may have pointed this at a local that is gone by now, so it is cleared before the
    // base class tears down and could ask for the role.
    g_role = nullptr;
    ViewNativesTest::TearDown();
  }
};

// Covers reading and writing both facts on one page, so the order of steps matters: the title
// change must be the latest edit when it is undone.
TEST_F(PageFactNativesTest, CharacterSetAndTitle) {
  CorvelDoc* page =
      OpenPage("facts.htm",
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=iso-8859-1\"><title>\r\n  Old  title \n</title></head><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"document.getCharSet()"), "iso-8859-1");
  // White space around the title is trimmed, but the two spaces inside it are kept.
  EXPECT_EQ(Evaluate(page, u"document.getTitle()"), "Old  title");
  EXPECT_EQ(Evaluate(page, u"document.getNBSPChar()"), "&nbsp;");

  Evaluate(page, u"document.setCharSet('UTF-8')");
  // 65001 is the Windows code page for UTF-8; the capital letters in the script's argument must
  // not matter.
  EXPECT_EQ(page->GetEncoding(), 65001);
  EXPECT_EQ(Evaluate(page, u"document.getCharSet()"), "utf-8");
  EXPECT_TRUE(page->IsModified());
  // Already prefixed: no second "charset=".
  Evaluate(page, u"document.setCharSet('charset=Shift_JIS')");
  // 932 is the Windows code page for Shift_JIS.
  EXPECT_EQ(page->GetEncoding(), 932);

  Evaluate(page, u"document.setTitle('New title')");
  EXPECT_EQ(Evaluate(page, u"document.getTitle()"), "New title");
  ASSERT_EQ(page->Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(Evaluate(page, u"document.getTitle()"), "Old  title") << "the title is one undoable edit";
}

// An ordinary page answers the template questions with false or empty values, not with errors. It
// has no server model either, so the server name is empty.
TEST_F(PageFactNativesTest, PageKindAndTemplateState) {
  CorvelDoc* page = OpenPage("kind.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"document.getParseMode()"), "html");
  EXPECT_EQ(Evaluate(page, u"String(document.getIsTemplateDocument())"), "false");
  EXPECT_EQ(Evaluate(page, u"String(document.isTemplateInstance())"), "false");
  EXPECT_EQ(Evaluate(page, u"document.getAttachedTemplate()"), "");
  EXPECT_EQ(Evaluate(page, u"document.getEditableRegionList().length"), "0");
  EXPECT_EQ(Evaluate(page, u"String(document.isDesignViewUpdated())"), "true");
  EXPECT_EQ(Evaluate(page, u"document.getServerNameFromDoc()"), "");
  CorvelDoc* css = OpenPage("kind.css", "p { color: red }");
  EXPECT_EQ(Evaluate(css, u"document.getParseMode()"), "css");
}

TEST_F(PageFactNativesTest, ReadOnlyFilesAreMadeEditable) {
  // An untitled page has no file whose attributes could be read, so it cannot be made editable.
  CorvelDoc* untitled = NewUntitled();
  EXPECT_EQ(Evaluate(untitled, u"String(document.canMakeEditable())"), "false");

  CorvelDoc* page = OpenPage("locked.htm", "<html><body><p>x</p></body></html>");
  const CString path = page->GetPathName();
  // Set after the page is opened, which shows that the native reads the file's attributes at the
  // time of the call.
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Evaluate(page, u"String(document.canMakeEditable())"), "true");
  Evaluate(page, u"document.makeEditable()");
  EXPECT_EQ(GetFileAttributes(path) & FILE_ATTRIBUTE_READONLY, 0u);
  // Asked again because the answer must follow the file: once it is writable there is nothing left
  // to make editable.
  EXPECT_EQ(Evaluate(page, u"String(document.canMakeEditable())"), "false");
}

TEST_F(PageFactNativesTest, ACopyIsSavedBesideThePage) {
  CorvelDoc* page = OpenPage("original.htm", "<html><body><p>x</p></body></html>");
  Select(page, "x", "x</p>", false);
  // Leaves the page with an unsaved edit, so the later check on IsModified proves that saveCopyAs
  // saved it.
  Evaluate(page, u"document.insertText('y')");
  // Cuts the page's path at its last slash and adds the new name, so /a/original.htm gives
  // /a/copy.htm.
  const std::string copy = Utf8(page->GetPathName()).substr(0, Utf8(page->GetPathName()).rfind('/')) + "/copy.htm";
  // Must exist before the first saveCopyAs, since it records the boxes shown from then on: none
  // for the good copy, one for the bad.
  pl::ScriptedMessageBoxes boxes;
  Evaluate(page, (u"document.saveCopyAs('" + pl::FromUtf8(copy) + u"')").c_str());
  EXPECT_FALSE(page->IsModified()) << "the page is saved first";
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_TRUE(boxes.Shown().empty());
  // The folder does not exist, so the page itself is saved but the copy fails.
  Evaluate(page, u"document.saveCopyAs('/no/such/folder/copy.htm')");
  ASSERT_EQ(boxes.Shown().size(), 1u) << "a failed copy is told to the user";
}

TEST_F(PageFactNativesTest, LockedRegionRanges) {
  CorvelDoc* page = OpenPage("plain.htm", "<html><body><p>some text</p></body></html>");
  // The end, 3, lies before the start, 5, so the order check rejects the call and names the second
  // argument.
  const std::string error = Evaluate(page, u"document.rangeContainsLockedRegion(5, 3)", false);
  EXPECT_NE(error.find(ArgumentError("rangeContainsLockedRegion", 2)), std::string::npos) << error;
  // A page without locked regions fails silently, a negative start too.
  const std::string silent = Evaluate(page, u"document.rangeContainsLockedRegion(-4, 0)", false);
  EXPECT_EQ(silent.find("3049"), std::string::npos) << silent;
}

// Runs the same scripts twice, first with no role and then with one. Each row expects two
// different answers, so a getter that ignored the role would fail in the second pass.
TEST_F(PageFactNativesTest, RoleRulesAnswerFromTheRolesSettings) {
  CorvelDoc* page = OpenPage("role.htm", "<html><head><title>t</title></head><body><p>x</p></body></html>");
  const struct {
    const char16_t* script;
    const char* withoutRole;
    const char* withRole;
  } cases[] = {
      {u"document.getCZSharedSetting_FontsEmitFontUnits()", "pixels", "points"},
      {u"document.getCZSharedSetting_FontsEmitFontOrSpan()", "span", "font"},
      {u"String(document.getCZSharedSetting_SingleSpaceParagraphsBR())", "true", "false"},
      {u"String(document.getCZSharedSetting_CanDeleteCode())", "false", "true"},
      {u"String(document.getCZSharedSetting_FontsUseEmphasisStrong())", "true", "false"},
      {u"String(document.getCZSharedSetting_StyleCSS())", "true", "false"},
      {u"String(document.getCZSharedSetting_ColorLetUserChange())", "true", "false"},
      // A role kept to text changes no fonts in a page not made from a template.
      {u"String(document.getCZSharedSetting_FontsLetUserChange())", "true", "false"},
      {u"String(document.getCZSharedSetting_TextOnlyInNonTemplates())", "false", "true"},
      {u"String(document.getCZSharedSetting_ElementsLetUserChange())", "true", "false"},
      {u"String(document.getUseCSS())", "true", "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.withoutRole) << Utf8(CString(c.script));
  // The values are picked to turn every default in the table around. The unit is written "Points"
  // while the script must get "points", so its case is covered as well.
  RoleSettings role;
  role.fontUnits = u"Points";
  role.fontUseFontTag = true;
  role.editAllowCodeDeletion = true;
  role.editUseStrongAndEm = false;
  role.styleUseCss = false;
  role.styleColorUserCanChange = false;
  role.editTextOnlyInNonTemplates = true;
  role.fontUseCss = false;
  // Takes effect at once for the next call; role must outlive the scripts run below.
  g_role = &role;
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.withRole) << Utf8(CString(c.script));

  // A unit other than the known ones falls back to "pixels", the same answer as with no role.
  role.fontUnits = u"mm";
  EXPECT_EQ(Evaluate(page, u"document.getCZSharedSetting_FontsEmitFontUnits()"), "pixels");
  // The page-state machine's own operations see no text-only rule.
  SetTextOnlyOverride(true);
  // The role still has its text-only rule set, so the false comes from the override alone.
  EXPECT_EQ(Evaluate(page, u"String(document.getCZSharedSetting_TextOnlyInNonTemplates())"), "false");
  // Switched off again here, as the fixture's own TearDown code resets only g_role.
  SetTextOnlyOverride(false);
}

}  // namespace

namespace {

// Covers the XML answer, which may come from the parse flags or from the document type.
TEST_F(PageFactNativesTest, XmlPagesParseAsXml) {
  CorvelDoc* page = OpenPage("data.xml", "<?xml version=\"1.0\"?><list><item>x</item></list>");
  EXPECT_EQ(Evaluate(page, u"document.getParseMode()"), "xml");
}

// Only the part between the InstanceBeginEditable and InstanceEndEditable marks is an editable
// region, so the first entry must be "a". The call leaves out the argument, which also shows that
// it is optional.
TEST_F(PageFactNativesTest, RegionsOfATemplateInstanceAreListed) {
  CorvelDoc* page =
      OpenPage("instance.htm",
               "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
               "<head><title>t</title></head><body><p>locked</p>"
               "<!-- InstanceBeginEditable name=\"a\" --><p>free</p><!-- InstanceEndEditable -->"
               "</body><!-- InstanceEnd --></html>");
  EXPECT_EQ(Evaluate(page, u"document.getEditableRegionList()[0].getAttribute('name')"), "a");
}

}  // namespace
