/*
 * Checks how JSToolbarManager reads toolbar files, by writing small files, loading them and
 * comparing both the toolbars made and the problems reported. The first two tests cover a single
 * load: ids, attributes, references, includes and platforms. The third covers a user's copy of a
 * file and a reload, and the last a setting taken from the profile. Reports are matched by parts
 * of their text, so changing the wording of a message affects these tests.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/reg/profile.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/toolbars/js_toolbar_manager.h"

namespace {

using menus_test::MenusTest;

// Puts the given elements under the one root element a toolbar file has.
std::string ToolbarFileText(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<TOOLBARSET>\n" + body + "</TOOLBARSET>\n";
}

// Uses the id for the tooltip and the command too, so a report or a call can be traced to its
// button.
std::string ToolbarButtonMarkup(const std::string& id) {
  return "<BUTTON id=\"" + id + "\" toolTip=\"" + id + "\" image=\"x.gif\" command=\"record('" + id + "')\"/>\n";
}

class ToolbarFilesTest : public MenusTest {
 protected:
  std::vector<std::string> Reports() const {
    std::vector<std::string> all = Messages();
    return all;
  }
  // Counts the messages that contain the part. An expected 0 therefore proves that nothing was
  // reported about it.
  int CountReports(const std::string& part) const {
    const auto& m = Messages();
    return static_cast<int>(
        std::count_if(m.begin(), m.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
  }
  // Lists the ids in toolbar order, which lets one comparison check both the choice and the
  // sequence of items.
  static std::vector<std::string> Ids(const JSToolbar* toolbar) {
    std::vector<std::string> ids;
    for (const auto& item : toolbar->items) ids.push_back(api_test::Utf8(item->id));
    return ids;
  }
};

// Two files claim the id "shared", one toolbar has an empty id, and the attribute values use mixed
// case to show that case is ignored.
TEST_F(ToolbarFilesTest, DuplicateAndEmptyIdsAndAttributes) {
  WriteConfig(
      "Toolbars/one.xml",
      ToolbarFileText("<TOOLBAR id=\"shared\" label=\"From one\" container=\"NONE\" initialPosition=\"Floating\">" +
                      ToolbarButtonMarkup("b1") + "</TOOLBAR>\n<TOOLBAR id=\"\" label=\"Nameless\">" +
                      ToolbarButtonMarkup("b2") + "</TOOLBAR>\n"));
  // "left" is not a known position, so this toolbar must end up at the top; without a container it
  // belongs to the main window.
  WriteConfig("Toolbars/two.xml",
              ToolbarFileText(
                  "<TOOLBAR id=\"shared\" label=\"From two\" initialPosition=\"left\">" + ToolbarButtonMarkup("b3") +
                  "</TOOLBAR>\n<TOOLBAR id=\"doc\" label=\"Doc\" container=\"Document\" initialPosition=\"BELOW\" "
                  "relativeTo=\"shared\" initiallyVisible=\"FALSE\" backgroundStyle=\"Gradient\"/>\n"));
  // A folder is never read, whatever its name.
  std::filesystem::create_directories(Native("program/Toolbars/folder.xml"));
  WriteConfig("Toolbars/folder.xml/inner.xml", ToolbarFileText("<TOOLBAR id=\"inner\" label=\"I\"/>"));
  WriteConfig("Toolbars/ignored.txt", ToolbarFileText("<TOOLBAR id=\"txt\" label=\"not xml\"/>"));

  JSToolbarManager manager;
  manager.LoadToolbarFiles();

  const JSToolbar* shared = manager.FindToolbar(u"shared");
  ASSERT_TRUE(shared);
  // The test does not assume which file is read first. The label shows which toolbar was kept, and
  // the expectations below follow from that.
  const bool oneFirst = shared->label == u"From one";
  EXPECT_EQ(CountReports("a toolbar with the id \"shared\" already exists"), 1);
  EXPECT_EQ(CountReports(oneFirst ? "file two.xml" : "file one.xml"), 1) << "the report names the later file";
  EXPECT_EQ(shared->container, oneFirst ? kToolbarOnRequest : kToolbarInMainWindow);
  EXPECT_EQ(shared->initialPosition, oneFirst ? kToolbarFloating : kToolbarTop);

  // The empty id is looked up like any other, and the missing attribute is reported once.
  const JSToolbar* nameless = manager.FindToolbar(u"");
  ASSERT_TRUE(nameless) << "a toolbar without id exists under the empty id";
  EXPECT_EQ(CountReports("the toolbar element needs a id attribute"), 1);
  EXPECT_EQ(manager.GetToolbarLabel(u""), u"Nameless");

  const JSToolbar* doc = manager.FindToolbar(u"doc");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->container, kToolbarInDocumentFrames);
  EXPECT_EQ(doc->initialPosition, kToolbarBelow);
  EXPECT_EQ(doc->relativeTo, u"shared");
  EXPECT_FALSE(doc->initiallyVisible);
  EXPECT_TRUE(doc->gradientBackground);
  EXPECT_FALSE(manager.FindToolbar(u"txt")) << "only .xml files are read";
  EXPECT_FALSE(manager.FindToolbar(u"inner")) << "folders are not walked into";

  CStringArray ids;
  manager.GetToolbarIdArray(ids);
  // The rejected second "shared" takes neither a place nor a number, so three toolbars remain,
  // numbered 0 to 2.
  ASSERT_EQ(ids.GetSize(), 3);
  // The order numbers follow the reading order across files.
  for (int i = 0; i < ids.GetSize(); ++i) EXPECT_EQ(manager.FindToolbar(ids[i])->order, i);
  // An unknown id gives an empty label, not a failure.
  EXPECT_EQ(manager.GetToolbarLabel(u"missing"), u"");
  // Every file is read as a look into its markup.
  EXPECT_EQ(manager.ParseDocument()->GetLookupLoadWord(0), 1);
  EXPECT_EQ(manager.ParseDocument()->GetLookupLoadWord(1), 2);
}

// Follows items from where they are defined to where they are referred to: in the same file,
// through nested includes, inside combo buttons and from a different file.
TEST_F(ToolbarFilesTest, ReferencesIncludesPlatformsAndComboButtons) {
  // The ending .inc keeps the loader from reading these files on its own; they take part only
  // through an include element.
  WriteConfig("Toolbars/parts.inc",
              ToolbarFileText(ToolbarButtonMarkup("fromInclude") + "<INCLUDE file=\"deeper.inc\"/>" +
                              "<TOOLBAR id=\"notMade\" label=\"N\">" + ToolbarButtonMarkup("inIncludedToolbar") +
                              "</TOOLBAR>"));
  WriteConfig("Toolbars/deeper.inc", ToolbarFileText(ToolbarButtonMarkup("fromDeeper")));
  WriteConfig("Toolbars/other.xml", ToolbarFileText(ToolbarButtonMarkup("elsewhere")));
  // The order of the elements matters here. Toolbar "late" refers to "fromInclude" before the
  // include and must fail, while "t" does the same after it and succeeds.
  WriteConfig(
      "Toolbars/main.xml",
      ToolbarFileText(
          ToolbarButtonMarkup("top") +
          "<BUTTON id=\"macTop\" platform=\"mac\" toolTip=\"m\" image=\"x.gif\" command=\"1\"/>\n" +
          "<COMBOBUTTON id=\"combo\">" + ToolbarButtonMarkup("inCombo") + "</COMBOBUTTON>\n" +
          "<TOOLBAR id=\"late\" label=\"Late\"><ITEMREF id=\"fromInclude\"/></TOOLBAR>\n" +
          "<INCLUDE file=\"parts.inc\"/>\n" +
          "<TOOLBAR id=\"t\" label=\"T\">\n"
          "  <ITEMREF id=\"top\"/><ITEMREF id=\"macTop\"/><ITEMREF id=\"fromInclude\"/><ITEMREF id=\"inCombo\"/>\n"
          "  <ITEMREF id=\"elsewhere\"/><ITEMREF/>\n"
          "  <BUTTON id=\"macChild\" platform=\"MAC\" toolTip=\"m\" image=\"x.gif\" command=\"1\"/>\n"
          "  <COMBOBUTTON id=\"innerCombo\">" +
          ToolbarButtonMarkup("deep") + "</COMBOBUTTON>\n" + ToolbarButtonMarkup("inner") + ToolbarButtonMarkup("top") +
          "</TOOLBAR>\n"
          "<TOOLBAR id=\"after\" label=\"After\"><ITEMREF id=\"inner\"/><ITEMREF id=\"deep\"/>"
          "<ITEMREF id=\"fromDeeper\"/><ITEMREF id=\"inIncludedToolbar\"/></TOOLBAR>\n"
          "<TOOLBAR id=\"mac\" label=\"Mac\" platform=\"mac\">" +
          ToolbarButtonMarkup("macOnly") + "</TOOLBAR>\n<INCLUDE/>\n"));

  JSToolbarManager manager;
  manager.LoadToolbarFiles();

  const JSToolbar* t = manager.FindToolbar(u"t");
  ASSERT_TRUE(t);
  // "macTop" is present because its platform is checked only on a direct child of a toolbar, and
  // here that child is a plain reference. "elsewhere" and the reference without an id add nothing.
  EXPECT_EQ(Ids(t), (std::vector<std::string>{"top", "macTop", "fromInclude", "inCombo", "inner"}))
      << "a mac child vanishes, a combo button inside a toolbar is ignored, a second top is discarded";
  EXPECT_EQ(t->items[0].Get(), manager.FindToolbar(u"t")->items[0].Get());
  EXPECT_EQ(CountReports("no item with the id \"elsewhere\""), 1) << "items of another file are not found";
  EXPECT_EQ(CountReports("no item with the id \"fromInclude\""), 1) << "only the reference before the include";
  EXPECT_EQ(CountReports("the itemref element needs a id attribute"), 1);
  EXPECT_EQ(CountReports("an item with the id \"top\" already exists"), 1);
  EXPECT_TRUE(manager.FindToolbar(u"late")->items.empty());
  EXPECT_FALSE(manager.FindToolbar(u"notMade")) << "an included file's toolbars lend their items only";
  // "inner" was defined inside toolbar "t" and still counts for the whole file.
  // "inIncludedToolbar" is found because the walk enters the toolbar of an included file without
  // making it.
  EXPECT_EQ(Ids(manager.FindToolbar(u"after")), (std::vector<std::string>{"inner", "fromDeeper", "inIncludedToolbar"}))
      << "what lies deeper than a toolbar's children is never read";
  // "deep" sits in a combo button inside a toolbar, where the reading does not descend. "inCombo"
  // above is found because its combo button stands at the top level of the file.
  EXPECT_EQ(CountReports("no item with the id \"deep\""), 1);
  EXPECT_FALSE(manager.FindToolbar(u"mac"));
  EXPECT_EQ(CountReports("the include element needs a file attribute"), 1);
  EXPECT_EQ(CountReports("macOnly"), 0) << "a toolbar of another system reports nothing";
  EXPECT_FALSE(manager.FindItem(u"top")) << "the items of a file are forgotten once it is read";
}

// The same file name exists in the program's and the user's folder. Only the user's may be read;
// reading both would report a duplicate id.
TEST_F(ToolbarFilesTest, UserCopyWinsAndReloadReadsAgain) {
  WriteConfig("Toolbars/mine.xml",
              ToolbarFileText("<TOOLBAR id=\"mine\" label=\"Shared\">" + ToolbarButtonMarkup("s") + "</TOOLBAR>"));
  WriteUser("Toolbars/mine.xml",
            ToolbarFileText("<TOOLBAR id=\"mine\" label=\"User\">" + ToolbarButtonMarkup("u") + "</TOOLBAR>"));
  JSToolbarManager manager;
  manager.LoadToolbarFiles();
  EXPECT_EQ(manager.GetToolbarLabel(u"mine"), u"User");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  // The new text relabels "mine" and adds a second toolbar, so both an updated and a new entry can
  // be seen after the reload.
  const std::string changed =
      WriteUser("Toolbars/mine.xml",
                ToolbarFileText("<TOOLBAR id=\"mine\" label=\"Changed\"/><TOOLBAR id=\"more\" label=\"M\"/>"));
  // A later time than the first read's, as an edit a moment later has.
  std::filesystem::last_write_time(changed, std::filesystem::last_write_time(changed) + std::chrono::seconds(5));
  // Static counters can be changed from lambdas that capture nothing.
  static int destroyed = 0;
  static int created = 0;
  GetToolbarFrameServices().destroyToolbarWindows = [] { ++destroyed; };
  GetToolbarFrameServices().createToolbarWindows = [] { ++created; };
  // A reload must call each window service once: one to take the old windows down, one to make the
  // new ones.
  manager.ReloadToolbars();
  // Puts default services back, so that later tests do not call these counters.
  GetToolbarFrameServices() = ToolbarFrameServices();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(manager.GetToolbarLabel(u"mine"), u"Changed");
  // "mine" takes number 0 again and "more" gets 1; a counter that ran on from the first load would
  // give a higher number.
  EXPECT_EQ(manager.FindToolbar(u"more")->order, 1) << "the counter starts again";
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

namespace {

// Points the profile at a registry folder of the test's own, so the settings written here stay
// apart from those outside.
TEST_F(ToolbarFilesTest, IgnorePositionsIsReadWhenTheManagerIsMade) {
  const char* outer = getenv("QUILLORY_REGISTRY_DIR");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string previous = outer ? outer : "";
  setenv("QUILLORY_REGISTRY_DIR", Native("registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory toolbar test");
  // Each check makes a new manager, since the setting is taken at construction; one made before
  // the write would not show the change.
  EXPECT_FALSE(JSToolbarManager().IgnorePositions()) << "false by default";
  pl::AppProfile().WriteProfileBool(u"FloaterStates\\Toolbars2\\Settings", u"Ignore Positions", true);
  EXPECT_TRUE(JSToolbarManager().IgnorePositions());
  pl::AppProfile().SetRegistryKey(u"", u"");
  // A variable that was not set before is removed again, so the environment ends as it began.
  if (outer) {
    setenv("QUILLORY_REGISTRY_DIR", previous.c_str(), 1);
  } else {
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
}

}  // namespace
