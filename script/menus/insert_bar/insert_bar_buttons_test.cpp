/*
 * Checks the insert bar's document and buttons without the bar's windows: condition texts, names,
 * icons and tooltips, the command table and the shortcuts made from it. Most tests write object
 * files and an insertbar.xml, load them into a CPodDoc, call CreateSomeButtons until it returns
 * false and then look at the buttons. The editor's state is faked through Editor(), which the fact
 * sources installed in SetUp read. A button keeps its enabled state, so a test changes the facts
 * first and then calls UpdateButtonConditions. Sources, services and registry settings are shared
 * by the whole process and are put back after use.
 */
#include <cstdlib>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/reg/profile.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/menus_test_fixture.h"

namespace {

using menus_test::MenusTest;

// The editor's state as the conditions see it.
struct EditorFacts {
  bool design = false;
  bool layout = false;
};

// One static instance serves the tests and the lambdas set in SetUp, which capture nothing; a
// value changed in a test is seen the next time a source is asked.
EditorFacts& Editor() {
  static EditorFacts facts;
  return facts;
}

class InsertBarButtonsTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // The static outlives each test, so the facts go back to false here.
    Editor() = EditorFacts();
    InsertBarFactSources& sources = GetInsertBarFactSources();
    sources.designViewActive = [] { return Editor().design; };
    sources.layoutMode = [] { return Editor().layout; };
  }
  void TearDown() override {
    // Default sources replace the lambdas, so that later tests in the process do not read this
    // fixture's facts.
    GetInsertBarFactSources() = InsertBarFactSources();
    MenusTest::TearDown();
  }

  void WriteObject(const std::string& relative, const std::string& text) { WriteConfig("Objects/" + relative, text); }

  // A bar of the category's items, every button made.
  std::unique_ptr<CPodDoc> Load(const std::string& items) {
    // The items go into a single category, which is why ButtonWithId can look at category 0 alone.
    WriteObject("insertbar.xml",
                "<insertbar><category folder=\"Common\" name=\"Common\">" + items + "</category></insertbar>");
    auto doc = std::make_unique<CPodDoc>();
    doc->LoadInsertBarFile(GetObjectsFolder());
    // Each call makes some of the buttons and returns true; false means that nothing was left to
    // make.
    while (doc->CreateSomeButtons()) {
    }
    return doc;
  }

  // Searches only the top level of the category. Buttons inside a menu button are reached through
  // its children, and an unknown id gives null.
  static CPod* ButtonWithId(CPodDoc& doc, const char16_t* id) {
    CPodList* category = doc.Category(0);
    for (int i = 0; i < category->ButtonCount(); ++i) {
      if (category->Button(i)->info->id == id) return category->Button(i);
    }
    return nullptr;
  }
};

TEST_F(InsertBarButtonsTest, ConditionTextsAgainstTheEditorsState) {
  CorvelDoc* page = OpenPage("page.htm", "<html><body><p>text</p></body></html>");
  CorvelDoc* layout = OpenPage("Templates/layout.dwt", "<html><body><p>text</p></body></html>");
  CorvelDoc* table = OpenPage("table.htm", "<html><body><table><tr><td>cell</td></tr></table></body></html>");
  ASSERT_TRUE(layout->IsTemplate());
  ASSERT_FALSE(page->IsTemplate());
  {
    // The caret stands in the table's cell.
    ::Run* cell = table->GetBodyRun();
    while (cell && !(cell->IsTagged() && cell->tag == TAG_TD)) cell = cell->GetFirstChild();
    ASSERT_TRUE(cell);
    RunPos inside;
    inside.Set(cell, kOffsetInsideStart);
    table->CommitSelection(RunRange(inside, inside, 2));
  }
  struct Case {
    const char16_t* text;
    bool design;
    CorvelDoc* document;
    bool holds;
  };
  // The commas join terms that must all hold, and "!" turns one around. With the design view on,
  // "_VIEW_DESIGN, !_FILE_TEMPLATE" holds for the page but not for the template. An unknown name
  // or an empty text holds, while blanks, letter case and a trailing comma make no difference. The
  // last row shows that a caret in a table is not enough for inserting a column: the design view
  // must be active too.
  const Case cases[] = {
      {u"_VIEW_DESIGN, !_FILE_TEMPLATE", true, page, true},
      {u"_VIEW_DESIGN, !_FILE_TEMPLATE", true, layout, false},
      {u"_VIEW_DESIGN, !_FILE_TEMPLATE", false, page, false},
      {u"_FILE_TEMPLATE", false, layout, true},
      {u"!_VIEW_CODE", false, page, true},
      {u"!_VIEW_CODE", true, layout, true},
      {u"_VIEW_CODE", true, page, false},
      {u"_FOO", false, page, true},
      {u"_quillory", false, page, true},
      {u"", false, page, true},
      {u"  _VIEW_DESIGN , ", true, page, true},
      {u"  _VIEW_DESIGN , ", false, page, false},
      {u"_view_design", true, page, true},
      {u"_SERVERMODEL_ALL", true, page, false},
      {u"!_SERVERMODEL_PHP", true, page, true},
      {u"_TABLE_CAN_INSERT_ROW, _TABLE_CAN_INSERT_COLUMN", true, table, true},
      {u"_TABLE_CAN_INSERT_ROW", true, page, false},
      {u"_TABLE_CAN_INSERT_COLUMN", false, table, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(api_test::Utf8(c.text));
    Editor().design = c.design;
    // The document and the view are set before the refresh, because the evaluation uses the state
    // as refreshed. Invalidating it afterwards keeps one case's state out of the next.
    SetJSCurrentDocument(c.document);
    RefreshConditionState();
    EXPECT_EQ(EvaluateCondition(c.text), c.holds);
    InvalidateConditionState();
  }
  // The loop leaves the last case's document as the script's current one, so the fixture's own is
  // put back.
  SetJSCurrentDocument(current_);
  struct Flags {
    const char16_t* text;
    int flags;
  };
  // The flags name the kinds of state a text depends on. Terms add up, so a view term and a
  // document term give both flags, and an unknown name gives none.
  const Flags gating[] = {{u"_VIEW_DESIGN", kGatesOnView},
                          {u"!_VIEW_LAYOUT, _FILE_TEMPLATE", kGatesOnView | kGatesOnDocument},
                          {u"_TABLE_CAN_INSERT_ROW", kGatesOnDocument},
                          {u"_SERVERMODEL_PHP", kGatesOnServerModel},
                          {u"_FOO", 0}};
  for (const Flags& g : gating) EXPECT_EQ(ParseViewGatingFlags(g.text), g.flags) << api_test::Utf8(g.text);
}

TEST_F(InsertBarButtonsTest, ButtonsCommandsTooltipsAndLoadErrors) {
  WriteObject("Common/Table.htm", "<html><head><title>Table title</title></head><body></body></html>");
  WriteObject("Common/Broken.htm", "<html><head><script>function (</script></head><body></body></html>");
  WriteObject("icons/Table.gif", "GIF89a");
  WriteObject("icons/Table.png", "png");
  auto doc = Load(
      "<button id=\"table\" file=\"Common/Table.htm\" image=\"icons/Table.gif\"/>"
      "<button id=\"layout\" name=\"Layout\" command=\"x()\" enabled=\"_VIEW_LAYOUT\"/>"
      "<button id=\"standard\" name=\"Standard\" command=\"x()\" enabled=\"!_VIEW_LAYOUT\"/>"
      "<button id=\"broken\" name=\"Broken\" file=\"Common/Broken.htm\"/>"
      "<separator/>"
      "<menubutton id=\"menu\" name=\"Menu\"><button id=\"again\" file=\"Common/Table.htm\"/>"
      "<button id=\"designOnly\" name=\"Design\" command=\"d()\" showIf=\"_VIEW_DESIGN\"/></menubutton>");
  CPodList* common = doc->Category(0);
  // Table, layout, standard, broken, the separator and the menu make six; the two buttons inside
  // the menu are not counted. The separator is the fifth, at index 4.
  ASSERT_EQ(common->ButtonCount(), 6);
  EXPECT_TRUE(common->Button(4)->isSeparator);

  // Table.htm stands twice but has one command; every made button counts.
  int tableEntries = 0;
  for (const InsertBarCommand& entry : doc->Commands()) {
    if (entry.fileName.CompareNoCase(u"table.htm") == 0) ++tableEntries;
  }
  EXPECT_EQ(tableEntries, 1);
  // Command ids start at 22000 and rise by one for each entry, so the next free id checked below
  // is 22000 plus the number of entries.
  EXPECT_EQ(doc->Commands().front().commandId, 22000u);
  // The entry reaches the button registered last for the file.
  CPod* again = ButtonWithId(*doc, u"menu")->children[0].get();
  EXPECT_EQ(doc->ButtonOfCommand(22000), again);
  EXPECT_EQ(doc->ButtonOfFileName(u"TABLE.HTM"), again);
  EXPECT_EQ(doc->NextCommandId(), 22000u + doc->Commands().size());

  CPod* table = ButtonWithId(*doc, u"table");
  // Two different names: displayName is the file name without its extension, while GetButtonName
  // gives the title read from the object file.
  EXPECT_EQ(table->displayName, u"Table");
  EXPECT_EQ(table->GetButtonName(), u"Table title") << "without a name the object's title";
  EXPECT_EQ(table->GetObjectIconPath(), GetObjectsFolder() + u"\\icons\\Table.png") << "the png twin wins";

  // Disabled buttons say where they can be used.
  Editor().layout = false;
  CPod* layout = ButtonWithId(*doc, u"layout");
  CPod* standard = ButtonWithId(*doc, u"standard");
  // The enabled state is stored in the button, so a change in Editor() shows only after this call.
  layout->UpdateButtonConditions(true);
  EXPECT_FALSE(layout->enabled);
  EXPECT_EQ(layout->GetButtonTooltip(), u"Layout (available in layout mode only)");
  // Turning layout mode on reverses the case: the standard button asks for "!_VIEW_LAYOUT" and is
  // now the disabled one.
  Editor().layout = true;
  standard->UpdateButtonConditions(true);
  EXPECT_FALSE(standard->enabled);
  EXPECT_EQ(standard->GetButtonTooltip(), u"Standard (available in standard mode only)");

  // Each click on an object that cannot be opened tells why.
  CPod* broken = ButtonWithId(*doc, u"broken");
  // Cleared so that the count below covers just the two calls that follow.
  Messages().clear();
  EXPECT_FALSE(broken->CheckObjectLoaded());
  EXPECT_FALSE(broken->CheckObjectLoaded());
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[0].find("The object file cannot be opened: "), std::string::npos) << Messages()[0];

  CPod* menu = ButtonWithId(*doc, u"menu");
  ASSERT_EQ(menu->children.size(), 2u);
  // No choice was stored for this menu, so it starts without a current item.
  EXPECT_FALSE(menu->HasCurrent());
}

TEST_F(InsertBarButtonsTest, RestoredMenuItemEnablesTheButtonOnlyWhereItShows) {
  const char* outer = getenv("QUILLORY_REGISTRY_DIR");
  // Copied into a string because setenv may make the pointer from getenv invalid.
  const std::string previous = outer ? outer : "";
  // Set before the profile's key, so that what the test stores goes to its own folder.
  setenv("QUILLORY_REGISTRY_DIR", Native("registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory insert bar test");
  // The entry maps the menu button's id to the id of the item chosen last. It must be stored
  // before Load, which makes the buttons and restores the choice.
  pl::AppProfile().WriteProfileString(u"Insert Panel Defaults\\MenuButtons\\Defaults", u"menu", u"designOnly");
  // This bar lists no object file, so writing any file is what creates the Common folder.
  WriteObject("Common/readme.txt", "a category folder");
  auto doc = Load(
      "<menubutton id=\"menu\" name=\"Menu\"><button id=\"designOnly\" name=\"Design\" command=\"d()\" "
      "showIf=\"_VIEW_DESIGN\"/></menubutton>");
  // The stored choice has been read by now, so the settings go back before the first assertion
  // that could end the test early.
  pl::AppProfile().SetRegistryKey(u"", u"");
  if (outer) {
    setenv("QUILLORY_REGISTRY_DIR", previous.c_str(), 1);
  } else {
    // A variable that was not set before is removed, not left behind as an empty one.
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  CPod* menu = ButtonWithId(*doc, u"menu");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->HasCurrent());
  // The current item shows only in the design view, so the menu button must be disabled in the
  // first round and enabled in the second.
  for (bool design : {false, true}) {
    Editor().design = design;
    menu->UpdateButtonConditions(true);
    EXPECT_EQ(menu->enabled, design);
  }
  // The last round left the design view on; the tooltip joins the menu's name and its current
  // item's.
  EXPECT_EQ(menu->GetButtonTooltip(), u"Menu : Design");
}

TEST_F(InsertBarButtonsTest, CommandTableServicesReachTheButtons) {
  WriteObject("Common/Rec.htm",
              "<html><head><script>function objectTagMarquee() { record('run'); return ''; }</script></head>"
              "<body></body></html>");
  auto doc = Load("<button id=\"rec\" file=\"Common/Rec.htm\"/>");
  ASSERT_EQ(doc->Commands().size(), 1u);
  const UINT id = doc->Commands().front().commandId;
  // Anything recorded while loading is dropped, so that the list checked below holds only the runs
  // asked for here.
  menus_test::Recorded().clear();
  EXPECT_TRUE(doc->RunCommandId(id));
  // The table has one entry, so the id after it belongs to no command and nothing runs.
  EXPECT_FALSE(doc->RunCommandId(id + 1));
  EXPECT_TRUE(doc->InsertObjectByName(u"rec")) << "found without extension, in any case";
  // InsertObjectByName compares names without the extension, so the full file name does not match.
  // HasObjectNamed below works the other way round and needs the extension.
  EXPECT_FALSE(doc->InsertObjectByName(u"Rec.htm"));
  // One run came from the command id and one from the object name; the two refused calls recorded
  // nothing.
  EXPECT_EQ(menus_test::Recorded(), (std::vector<std::string>{"run", "run"}));
  EXPECT_TRUE(doc->HasObjectNamed(u"REC.HTM"));
  EXPECT_FALSE(doc->HasObjectNamed(u"Rec"));

  // Only entries with a key text add a shortcut.
  EXPECT_EQ(doc->MergeInsertBarAccelerators(nullptr), nullptr);
  doc->SetCommandKeyText(id, u"r");
  HACCEL table = doc->MergeInsertBarAccelerators(nullptr);
  ASSERT_NE(table, nullptr);
  // Room for two keys although one is expected, so a surplus key would show in the returned count.
  ACCEL keys[2] = {};
  ASSERT_EQ(CopyAcceleratorTableW(table, keys, 2), 1);
  EXPECT_EQ(keys[0].key, 'R');
  EXPECT_EQ(keys[0].cmd, id);
  EXPECT_EQ(keys[0].fVirt, FVIRTKEY | FCONTROL | FALT);
  // The merge destroys the table passed in once the new one exists, so from here on only the
  // result may be used and freed. The same key is added a second time, which makes two entries.
  HACCEL again = doc->MergeInsertBarAccelerators(table);
  EXPECT_EQ(CopyAcceleratorTableW(again, nullptr, 0), 2) << "the old table's keys stay";
  DestroyAcceleratorTable(again);
}

int& AcceleratorRebuilds() {
  static int rebuilds = 0;
  return rebuilds;
}

TEST_F(InsertBarButtonsTest, ObjectKeysAppearingRebuildTheFramesShortcuts) {
  WriteObject("Common/Table.htm", "<html><head><title>Table</title></head><body></body></html>");
  WriteObject("insertbar.xml",
              "<insertbar><category folder=\"Common\"><button id=\"one\" file=\"Common/Table.htm\"/>"
              "<button id=\"two\" file=\"Common/Table.htm\"/><button id=\"three\" file=\"Common/Table.htm\"/>"
              "</category></insertbar>");
  // The counter is a static, so it is reset before the callback is installed.
  AcceleratorRebuilds() = 0;
  GetInsertBarServices().rebuildAccelerators = [] { ++AcceleratorRebuilds(); };
  CPodDoc doc;
  doc.LoadInsertBarFile(GetObjectsFolder());
  ASSERT_TRUE(doc.CreateSomeButtons());
  EXPECT_EQ(AcceleratorRebuilds(), 0) << "entries the bar makes have no key";
  // The key goes to the entry that the first button made. The next step makes the second button
  // for the same file, and since that entry now has a key, the shortcuts are rebuilt once.
  doc.SetCommandKeyText(doc.Commands().front().commandId, u"t");
  ASSERT_TRUE(doc.CreateSomeButtons());
  EXPECT_EQ(AcceleratorRebuilds(), 1);
  EXPECT_EQ(doc.Commands().size(), 1u);
  // The shared entry now points to the button made last, the second of the three.
  EXPECT_EQ(doc.Commands().front().button, doc.Category(0)->Button(1));
  // Default services replace the counting callback before other tests run.
  GetInsertBarServices() = InsertBarServices();
}

}  // namespace
