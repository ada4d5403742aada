// The folder menus over a configuration folder written for each test: the
// scan of HTML and XML files with a submenu per subfolder, the folder name
// file, empty folders, the markup file's items for other platforms, and
// sorted submenus.
#include "extensions-ui/base_ext_doc_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/document_types.h"
#include "foundation/config/config_test_fixture.h"
#include "script/translators/translation_scope.h"

namespace {

// Items are the file names; the menus are read back as an outline.
class NamesTemplate : public BaseExtDocTemplate {
 public:
  NamesTemplate(const CString& folder, const CString& markup, bool sorted)
      : BaseExtDocTemplate(folder, markup), sorted_(sorted) {
    // The menu must exist and be set as the root before BuildMenus runs, as the base class only
    // adds to it.
    root_.CreatePopupMenu();
    rootMenu_ = &root_;
    emptyMenuText_ = u"(none)";
  }
  ~NamesTemplate() override { root_.DestroyMenu(); }

  void AddItem(const CString& fullPath, const CString& fileName, CMenu* menu, int fromMarkup) override {
    // The scan relies on this record: without it, a file listed in the markup would appear a
    // second time when the folder is read.
    addedFiles_.insert(fullPath);
    // Every item gets the same id because the tests read only texts. The star marks an item that
    // came from the markup file.
    menu->AppendMenu(MF_STRING, 100, fromMarkup ? u"*" + fileName : fileName);
  }
  bool SortsItems() const override { return sorted_; }

  // Writes the items with a space between them, "~" before a grayed one, "-" for a separator and a
  // submenu's own outline in brackets, as in "*one.htm - Group[*one.htm]".
  static std::string Outline(HMENU menu) {
    std::string text;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      CString label;
      CMenu::FromHandle(menu)->GetMenuString(i, label, MF_BYPOSITION);
      const UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
      if (i) text += " ";
      text += (state & MF_GRAYED) ? "~" : "";
      // For an item with a submenu, GetMenuState returns the submenu's item count in the high
      // byte, so eight items give 0x800, the value of MF_SEPARATOR. The empty label tells a true
      // separator apart.
      text += (state & MF_SEPARATOR) && label.IsEmpty() ? "-" : pl::ToUtf8(label.View());
      if (HMENU sub = ::GetSubMenu(menu, i)) text += "[" + Outline(sub) + "]";
    }
    return text;
  }
  std::string Outline() { return Outline(root_.m_hMenu); }

 private:
  CMenu root_;
  bool sorted_;
};

class BaseExtDocTemplateTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    for (const char* file : {"StandardDocumentTypes.xml"})
      WriteShared(std::string("DocumentTypes/") + file, Read(pl::SourceDir() + "/config/DocumentTypes/" + file));
    // Cleared and then loaded, so the types come from the file just written. The scan needs them
    // to recognize HTML and XML files.
    ClearDocumentTypes();
    LoadDocumentTypes();
  }
  void TearDown() override {
    ClearDocumentTypes();
    ConfigurationTest::TearDown();
  }
  std::string Built(const char* markup, bool sorted) {
    // The folder ends in a backslash because the template joins paths without adding one.
    NamesTemplate names(Shared(u"Ext\\"), CString(pl::FromUtf8(markup)), sorted);
    names.BuildMenus();
    return names.Outline();
  }

  DocumentTestServices services_;
};

TEST_F(BaseExtDocTemplateTest, TheFolderScanListsPagesWithASubmenuPerFolder) {
  WriteShared("Ext/a.htm", "<html></html>");
  WriteShared("Ext/b.xml", "<x/>");
  WriteShared("Ext/notes.txt", "text");
  // Not expected in the outline: the scan skips a "_notes" folder as a whole, even though the file
  // in it would qualify.
  WriteShared("Ext/_notes/hidden.htm", "<html></html>");
  WriteShared("Ext/Inner/c.html", "<html></html>");
  WriteShared("Ext/Inner/Deep/d.htm", "<html></html>");
  WriteShared("Ext/Named/_foldername.txt", "Shown Name");
  WriteShared("Ext/Named/e.htm", "<html></html>");
  // Made directly, since a folder meant to stay empty has no file whose writing would create it.
  std::filesystem::create_directories(scratch_ / "program/Ext/Empty");
  // Written to the user's folder, not the shared one, to show that both are merged into one menu.
  WriteUser("Ext/f.htm", "<html></html>");
  const std::string outline = Built("", false);
  // Looks for parts and not the whole text, so the order of the entries at the top level is left
  // open.
  for (const char* part :
       {"a.htm", "b.xml", "f.htm", "Inner[c.html Deep[d.htm]]", "Shown Name[e.htm]", "Empty[~(none)]"})
    EXPECT_NE(outline.find(part), std::string::npos) << part << " in " << outline;
  for (const char* part : {"notes.txt", "_notes", "hidden", "_foldername"})
    EXPECT_EQ(outline.find(part), std::string::npos) << part << " in " << outline;
}

TEST_F(BaseExtDocTemplateTest, TheMarkupFileListsItemsForThisPlatformAndTheScanAddsTheRest) {
  WriteShared("Ext/one.htm", "<html></html>");
  WriteShared("Ext/mac.htm", "<html></html>");
  WriteShared("Ext/menus.xml",
              "<menubar><menuitem file=\"one.htm\"/><separator/><menuitem file=\"mac.htm\" platform=\"mac\"/>"
              "<menu name=\"Group\"><menuitem file=\"one.htm\" platform=\"WIN\"/></menu>"
              "<menu name=\"Nothing\"></menu></menubar>");
  const std::string outline = Built("menus.xml", false);
  // Searching backward from position 0 makes this a test of how the outline starts: the markup's
  // items come before those of the scan. The "mac" item is dropped, "WIN" is accepted whatever its
  // case, and the MENU without items gets the grayed text.
  EXPECT_EQ(outline.rfind("*one.htm - Group[*one.htm] Nothing[~(none)]", 0), 0u) << outline;
  // The markup skipped this file without passing it to AddItem, so its path was not recorded and
  // the scan offers it. The leading space in the search text rules out the starred form.
  EXPECT_NE(outline.find(" mac.htm"), std::string::npos) << "scanned, not from the markup: " << outline;
  EXPECT_EQ(outline.find("*mac.htm"), std::string::npos) << outline;
}

TEST_F(BaseExtDocTemplateTest, SortedSubmenusGoInCaseInsensitiveOrder) {
  WriteShared("Ext/m.htm", "<html></html>");
  WriteShared("Ext/zeta/z.htm", "<html></html>");
  WriteShared("Ext/Alpha/a.htm", "<html></html>");
  const std::string sorted = Built("", true);
  // Only submenus are placed by their text here, as this template's AddItem just appends.
  EXPECT_LT(sorted.find("Alpha["), sorted.find("m.htm")) << sorted;
  EXPECT_LT(sorted.find("m.htm"), sorted.find("zeta[")) << sorted;
}

// The menu file is read with an open translation scope closed for the read
// and open again, at its depth, before its items are added.
TEST_F(BaseExtDocTemplateTest, AnOpenTranslationScopeIsOpenAgainWhenTheMenuFilesItemsAreAdded) {
  WriteShared("Ext/one.htm", "<html></html>");
  WriteShared("Ext/menus.xml", "<menubar><menuitem file=\"one.htm\"/></menubar>");
  BeginJSDeferredUpdates();
  const std::string outline = Built("menus.xml", false);
  // The state is read into locals and the scope closed before anything is checked, so a failed
  // expectation does not leave it open for later tests.
  const bool open = IsTranslationScopeOpen();
  const int depth = GetTranslationScopeDepth();
  EndJSDeferredUpdates();
  // The markup file is itself an XML file in the folder, so the scan lists it like the others,
  // after the item it defines.
  EXPECT_EQ(outline, "*one.htm menus.xml");
  EXPECT_TRUE(open);
  EXPECT_EQ(depth, 1);
}

}  // namespace
