/*
 * Checks what CPodDoc holds after LoadInsertBarFile has read an "insertbar.xml" from a test
 * configuration. The fixture gives each test its own profile store, and the tests write the XML,
 * the object files and any remembered menu choices before loading, since all of them are read
 * during the load. The results are then compared through the pending items and paths of each
 * category. One test covers a large file with many special cases, the other a missing and an
 * unusable file.
 */
#include <cstdlib>
#include <map>

#include "foundation/config/config_file_ops.h"
#include "platform/reg/profile.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/menus_test_fixture.h"

namespace {

using menus_test::MenusTest;

// It carries no menu-location comment, so a folder scan accepts a file with this text.
constexpr const char* kObjectFile = "<html><head><title>Object</title></head><body></body></html>";

// The objects folder of a test, its profile kept apart from the user's.
class InsertBarFileTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    const char* outer = getenv("QUILLORY_REGISTRY_DIR");
    // The variable belongs to the whole process, so its value is kept for TearDown; nullopt
    // records that it was not set at all.
    outerRegistry_ = outer ? std::optional<std::string>(outer) : std::nullopt;
    setenv("QUILLORY_REGISTRY_DIR", Native("registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory insert bar test");
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    if (outerRegistry_) {
      setenv("QUILLORY_REGISTRY_DIR", outerRegistry_->c_str(), 1);
    } else {
      // A variable that was unset is removed again, since an empty value would still leave it
      // defined.
      unsetenv("QUILLORY_REGISTRY_DIR");
    }
    MenusTest::TearDown();
  }

  void WriteObject(const std::string& relative, const std::string& text = kObjectFile) {
    WriteConfig("Objects/" + relative, text);
  }

  // Writes a category as a list of ids in order, with "-" for a separator and "?" for an item
  // without id, as adopted files are.
  static std::vector<std::string> Ids(const CPodList& category) {
    std::vector<std::string> ids;
    for (const auto& item : category.pendingItems) {
      ids.push_back(item->kind == kPodSeparator ? "-" : item->id.IsEmpty() ? "?" : api_test::Utf8(item->id));
    }
    return ids;
  }

  // Finds only the category's own items, not those inside a menu button, and returns null for an
  // unknown id. The document keeps ownership, so the pointer is good only while the CPodDoc lives.
  static const PodInfo* Item(const CPodList& category, const char16_t* id) {
    for (const auto& item : category.pendingItems) {
      if (item->id == id) return item.get();
    }
    return nullptr;
  }

  // Paths and items run in parallel, so an index into the list from Ids fits here too.
  static std::string PathOf(const CPodList& category, int index) {
    return api_test::Utf8(category.pendingPaths[index]);
  }

  std::optional<std::string> outerRegistry_;
};

// The separator with text, "nothing" and "gif" must be dropped: the first has content, the second
// has neither file nor command, and the file of the third exists but is no object. The capitals of
// "shared" test that names are matched in any case. The radio buttons form groups of three, two
// and one.
constexpr const char* kInsertBarFile = R"xml(<?xml version="1.0"?>
<insertbar>
<category id="common" folder="Common" name="Common">
  <button id="table" name="Table (Cmd+T) opt+x" file="Common/Table.htm" image="Common/Table.gif"/>
  <separator>text</separator>
  <separator/>
  <button id="bare" command="bare()"></button>
  <button id="nothing"/>
  <button id="gif" file="Common/pic.gif" command="gif()"/>
  <menubutton id="menu" name="Menu"/>
  <menubutton id="media" name="Media" enabled="_VIEW_LAYOUT" folder="Media">
    <button id="a" file="Media/A.htm"/>
    <checkbutton id="c" command="c()"/>
    <separator/>
    <button id="b" name="B" command="b()" showIf="_VIEW_DESIGN"/>
  </menubutton>
  <radiobutton id="r1" command="1"/><radiobutton id="r2" command="2"/><radiobutton id="r3" command="3"/>
  <separator/>
  <radiobutton id="s1" command="1"/><radiobutton id="s2" command="2"/>
  <separator/>
  <radiobutton id="lone" command="1"/>
  <separator/>
  <BUTTON ID="shared" FILE="Forms/Shared.htm" CanDrag="false" codeOnly="True"/>
</category>
<category folder="UserOnly" name="Mine"><button id="u" command="u()"/></category>
<category folder="Deleted" name="Gone"><button id="d" command="d()"/></category>
<category folder="Forms"><button id="listed" file="Forms/Listed.htm"/></category>
<category folder="Missing" name="Missing"><button command="x()"/></category>
<category folder="Common" name="Empty"></category>
</insertbar>
)xml";

TEST_F(InsertBarFileTest, CategoriesItemsAndUnlistedObjects) {
  WriteObject("insertbar.xml", kInsertBarFile);
  // Scanned.htm, Unlisted.htm and Extra.html are named nowhere in the XML, so only a folder scan
  // can bring them in.
  for (const char* file : {"Common/Table.htm", "Media/A.htm", "Media/Scanned.htm", "Common/Unlisted.htm",
                           "Forms/Listed.htm", "Forms/Shared.htm", "Forms/Extra.html"}) {
    WriteObject(file);
  }
  // The picture has to exist, or its item would be kept for its command.
  WriteObject("Common/pic.gif", "GIF89a");
  WriteObject("Common/Table.gif", "GIF89a");
  WriteObject("Common/Table.png", "png");
  // The marker counts in a comment at the start of the file, alone or among other entries. In
  // Late.htm it follows a tag, so that file is still offered.
  WriteObject("Common/Hidden.htm", "<!-- menu-location=none -->\n<html></html>");
  WriteObject("Common/Hidden2.htm", "<!-- other: 1, menu-location: none , more -->\n<html></html>");
  WriteObject("Common/Late.htm", "<html><!-- menu-location=none --></html>");
  WriteUser("Objects/UserOnly/readme.txt", "only the user has this folder");
  WriteObject("Deleted/readme.txt", "the user deleted this folder");
  const CString objects = GetObjectsFolder();
  // The folder must be written before it can be deleted; its category then fails the folder check
  // although its button has a command.
  ASSERT_TRUE(DeleteConfigurationFile(objects + u"\\Deleted"));
  // "b" is an item of the media menu, while "none" matches nothing in the other menu, which covers
  // both outcomes of the lookup.
  pl::AppProfile().WriteProfileString(u"Insert Panel Defaults\\MenuButtons\\Defaults", u"media", u"b");
  pl::AppProfile().WriteProfileString(u"Insert Panel Defaults\\MenuButtons\\Defaults", u"menu", u"none");

  CPodDoc doc;
  doc.LoadInsertBarFile(objects);
  // Three of the six categories remain.
  ASSERT_EQ(doc.CategoryCount(), 3) << "the user's folder is read; deleted, missing and empty ones are not";
  const CPodList& common = *doc.Category(0);
  EXPECT_EQ(common.DisplayName(), u"Common");
  EXPECT_EQ(doc.Category(1)->DisplayName(), u"Mine");
  EXPECT_EQ(doc.Category(2)->DisplayName(), u"Forms") << "a category without name shows its folder";
  // Entries 0 to 14 come from the XML and the last two from the scan of Common.
  EXPECT_EQ(Ids(common), (std::vector<std::string>{"table", "-", "bare", "menu", "media", "r1", "r2", "r3", "-", "s1",
                                                   "s2", "-", "lone", "-", "shared", "?", "?"}));
  EXPECT_EQ(PathOf(common, 0), api_test::Utf8(objects + u"\\Common\\Table.htm"));
  EXPECT_EQ(PathOf(common, 1), "separator");
  EXPECT_EQ(PathOf(common, 3), "") << "a menu button without file";
  // The files of the folder that nothing lists, nor keeps out, come last.
  EXPECT_EQ(PathOf(common, 15), api_test::Utf8(objects + u"\\Common\\Late.htm"));
  EXPECT_EQ(PathOf(common, 16), api_test::Utf8(objects + u"\\Common\\Unlisted.htm"));
  EXPECT_EQ(common.pendingItems[16]->image, objects + u"\\Common\\Unlisted.gif");
  // An adopted file has only its path and image at this point; no kind has been set.
  EXPECT_EQ(common.pendingItems[16]->kind, kPodUnset);
  // Forms lists one file; Shared.htm is Common's, Extra.html joins once.
  EXPECT_EQ(Ids(*doc.Category(2)), (std::vector<std::string>{"listed", "?"}));
  EXPECT_EQ(PathOf(*doc.Category(2), 1), api_test::Utf8(objects + u"\\Forms\\Extra.html"));

  const PodInfo* table = Item(common, u"table");
  EXPECT_EQ(table->name, u"Table (Ctrl+T) Alt+x");
  EXPECT_EQ(table->file, u"Common\\Table.htm");
  EXPECT_EQ(table->image, objects + u"\\Common\\Table.gif");
  const PodInfo* shared = Item(common, u"shared");
  EXPECT_FALSE(shared->canDrag);
  EXPECT_TRUE(shared->codeOnly);
  EXPECT_TRUE(Item(common, u"bare")->canDrag);

  // The separators keep the groups apart: without them "s1" would carry on the group of "r3"
  // instead of starting one.
  const std::map<std::u16string, int> radio = {{u"r1", kRadioFirst}, {u"r2", kRadioMiddle}, {u"r3", kRadioLast},
                                               {u"s1", kRadioFirst}, {u"s2", kRadioLast},   {u"lone", kRadioFirst}};
  for (const auto& [id, position] : radio) EXPECT_EQ(Item(common, id.c_str())->radioPosition, position);

  // The menu button keeps buttons and separators, adds its folder's other
  // files after a separator, and shows the remembered item.
  const PodInfo* media = Item(common, u"media");
  std::vector<std::string> items;
  for (const auto& child : media->children)
    items.push_back(child->kind == kPodSeparator ? "-" : api_test::Utf8(child->id));
  // The check button "c" is gone. The second separator was added by the scan, which passes over
  // A.htm because the menu already lists it.
  EXPECT_EQ(items, (std::vector<std::string>{"a", "-", "b", "-", "Scanned"}));
  EXPECT_EQ(media->children[4]->file, u"Media\\Scanned.htm");
  EXPECT_EQ(media->children[4]->image, objects + u"\\Media\\Scanned.gif");
  // The remembered item lends the button its name, its command and, as enabled, its showIf, while
  // currentName and menuEnabled keep what the button itself had.
  EXPECT_TRUE(media->hasCurrent);
  EXPECT_EQ(media->name, u"B");
  EXPECT_EQ(media->currentName, u"Media");
  EXPECT_EQ(media->command, u"b()");
  EXPECT_EQ(media->enabled, u"_VIEW_DESIGN") << "enabled only where the item may show";
  EXPECT_EQ(media->menuEnabled, u"_VIEW_LAYOUT");
  const PodInfo* menu = Item(common, u"menu");
  EXPECT_FALSE(menu->hasCurrent) << "a remembered id that no item has";
  EXPECT_EQ(menu->name, u"Menu");
}

TEST_F(InsertBarFileTest, MissingOrBrokenFileLeavesTheBarEmpty) {
  CPodDoc missing;
  missing.LoadInsertBarFile(GetObjectsFolder());
  EXPECT_EQ(missing.CategoryCount(), 0);
  EXPECT_EQ(missing.ActiveCategory(), nullptr);
  // The closing insertbar tag is missing and the folder does not exist, so no category results
  // whether the parser rejects the text or repairs it.
  WriteObject("insertbar.xml", "<insertbar><category folder=\"Nowhere\"><button command=\"x\"/></category>");
  CPodDoc broken;
  broken.LoadInsertBarFile(GetObjectsFolder());
  EXPECT_EQ(broken.CategoryCount(), 0);
}

}  // namespace
