/*
 * Runs a behavior action catalog against a scripted opener, so that menu building, loading and
 * caching can be checked without real action HTML. The fixture writes a real file for each added
 * action, because its time takes part in the cache comparison, and keeps the title and function
 * text in the opener's map. A test adds its files, scans them into the menu, calls LoadAll and
 * then looks at the entries, the error text or the number of opens. Catalogs built one after
 * another share the same files and opener, which is how a warm start is imitated.
 */
#include "extensions-ui/behaviors/behavior_action_catalog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/afx/menu.h"

namespace {

// Reads the test's action files as "title|function text" and counts opens.
class ScriptedActionOpener final : public BehaviorActionOpener {
 public:
  CString TitleOf(const CString& path) override { return Part(path, 0); }
  bool OpenAndPrepare(const CString& path, BehaviorActionRecord& record, BehaviorFunctions& functions,
                      CString& error) override {
    // Counted before the text is looked at, so a refused file counts as an open too.
    ++opens;
    const CString text = Part(path, 1);
    if (text.IsEmpty()) {
      error = u"broken " + path + u"\n";
      return false;
    }
    record.title = Part(path, 0);
    // Every record names the same source file, which has an empty path until a test sets it.
    record.files = {dependent};
    CollectDefinedFunctions(text, functions);
    return true;
  }

  std::map<CString, CString> files;  // path -> "title|function text"
  BehaviorRecordedFile dependent;
  int opens = 0;

 private:
  CString Part(const CString& path, int index) {
    // The path has to be in the map already, since operator[] would add an empty entry for it.
    const CString& whole = files[path];
    // The first bar splits the text: "First|function QV_same() {}" has it at 5, giving "First" and
    // everything from 6 on. Function text may hold further bars, a title may not.
    const int bar = whole.Find(u'|');
    return index == 0 ? whole.Left(bar) : whole.Mid(bar + 1);
  }
};

class BehaviorActionCatalogTest : public ConfigurationTest {
 protected:
  // A real file (its time is what the cache compares) with the opener's text.
  CString AddAction(const std::string& name, const CString& title, const CString& script) {
    WriteShared("Behaviors/Actions/" + name, "<html></html>");
    const CString path = Shared(u"Behaviors\\Actions\\") + CString(pl::FromUtf8(name));
    opener_.files[path] = title + u"|" + script;
    return path;
  }
  void SetUp() override {
    ConfigurationTest::SetUp();
    menu_.CreatePopupMenu();
  }
  void TearDown() override {
    menu_.DestroyMenu();
    ConfigurationTest::TearDown();
  }
  void Scan(BehaviorActionCatalog& catalog) {
    // The map hands the files out in path order, whatever the order of the AddAction calls, so
    // a.htm reaches the catalog before b.htm.
    for (const auto& [path, text] : opener_.files)
      catalog.AddActionFile(path, path.Mid(path.ReverseFind(u'\\') + 1), menu_);
  }
  CString ItemText(int position) {
    CString text;
    menu_.GetMenuString(position, text, MF_BYPOSITION);
    return text;
  }

  ScriptedActionOpener opener_;
  CMenu menu_;
};

TEST_F(BehaviorActionCatalogTest, ItemsAreSortedByTitleAndFlagsComputed) {
  AddAction("swap.htm", u"Swap Image", u"function QV_swap() { document.QV_returnValue = false; }");
  // The small "g" matters: by plain character codes "Swap Image" would come first. The text
  // compares with "==", so it must not count as handing a value back.
  AddAction("go.htm", u"go to URL",
            u"function QV_find() {}\nfunction QV_go() { if (document.QV_returnValue == 1) {} }");
  BehaviorActionCatalog catalog(opener_);
  Scan(catalog);
  // The menu file is accepted although its name differs in case, but it adds no item: the count
  // stays 2.
  EXPECT_TRUE(catalog.AddActionFile(u"x\\Behaviors.xml", u"behaviors.XML", menu_));
  ASSERT_EQ(menu_.GetMenuItemCount(), 2u);
  EXPECT_EQ(ItemText(0), u"go to URL");
  EXPECT_EQ(ItemText(1), u"Swap Image");
  catalog.LoadAll();
  ASSERT_EQ(catalog.Actions().size(), 2u);
  const BehaviorActionEntry* go = catalog.FindByFunction(u"QV_go");
  ASSERT_NE(go, nullptr);
  EXPECT_FALSE(go->record.returnsValue);
  const std::vector<CString> names = {u"QV_find", u"QV_go"};
  EXPECT_EQ(go->record.functionNames, names);
  EXPECT_TRUE(catalog.FindByFunction(u"QV_swap")->record.returnsValue);
  EXPECT_EQ(catalog.FindByFunction(u"qv_go"), nullptr);
}

TEST_F(BehaviorActionCatalogTest, ASecondActionWithTheSameFunctionIsTurnedAway) {
  UseResourceLibrary();
  AddAction("a.htm", u"First", u"function QV_same() {}");
  AddAction("b.htm", u"Second", u"function QV_same() {}");
  // Empty function text makes the opener refuse this file.
  AddAction("c.htm", u"Broken", u"");
  BehaviorActionCatalog catalog(opener_);
  Scan(catalog);
  catalog.LoadAll();
  ASSERT_EQ(catalog.Actions().size(), 1u);
  EXPECT_EQ(BehaviorActionBaseName(catalog.Actions()[0].path), u"a");
  const CString errors = catalog.TakeErrorText();
  EXPECT_GE(errors.Find(u"The actions a and b both define the function QV_same; b is left out"), 0)
      << pl::ToUtf8(errors);
  EXPECT_GE(errors.Find(u"broken"), 0);
  // Taking the error text empties it, so a second call has nothing left to report.
  EXPECT_TRUE(catalog.TakeErrorText().IsEmpty());
}

TEST_F(BehaviorActionCatalogTest, AWarmStartReadsEveryActionFromItsRecord) {
  AddAction("a.htm", u"A", u"function QV_a() {}");
  AddAction("b.htm", u"B", u"function QV_b() { document.QV_returnValue += 1; }");
  const std::string script = WriteShared("Behaviors/Actions/Shared/lib.js", "function QV_lib() {}");
  opener_.dependent = {Shared(u"Behaviors\\Actions\\Shared\\lib.js"), 0, 0};
  // The record has to carry the script's actual write time, or the warm catalog would find its
  // records stale. The 64-bit time is split into its upper and lower 32 bits.
  ULONGLONG time = 0;
  ASSERT_TRUE(GetFileTimeValues(opener_.dependent.path, nullptr, nullptr, &time));
  opener_.dependent.timeHigh = static_cast<uint32_t>(time >> 32);
  opener_.dependent.timeLow = static_cast<uint32_t>(time);
  {
    // The block ends this catalog before the next one starts, so what the warm one knows can come
    // from the stored records and not from a living object.
    BehaviorActionCatalog cold(opener_);
    Scan(cold);
    cold.LoadAll();
    EXPECT_EQ(opener_.opens, 2);
  }
  BehaviorActionCatalog warm(opener_);
  Scan(warm);
  warm.LoadAll();
  EXPECT_EQ(opener_.opens, 2);  // nothing opened again
  ASSERT_EQ(warm.Actions().size(), 2u);
  for (const BehaviorActionEntry& action : warm.Actions()) EXPECT_FALSE(action.opened);
  EXPECT_TRUE(warm.FindByFunction(u"QV_b")->record.returnsValue);
  // A changed script source makes the records stale.
  std::filesystem::last_write_time(script, std::filesystem::last_write_time(script) + std::chrono::seconds(5));
  BehaviorActionCatalog stale(opener_);
  Scan(stale);
  stale.LoadAll();
  // Both actions list lib.js, so one touched script makes both open again: 2 from the cold start
  // plus 2.
  EXPECT_EQ(opener_.opens, 4);
}

TEST_F(BehaviorActionCatalogTest, FilesPastTwoHundredGetNoItem) {
  BehaviorActionCatalog catalog(opener_);
  for (int i = 0; i < 200; ++i) {
    CString path;
    path.Format(u"A\\a%03d.htm", i);
    // A title with no function text is enough here, because the test never calls LoadAll.
    opener_.files[path] = u"T|";
    ASSERT_TRUE(catalog.AddActionFile(path, path.Mid(2), menu_));
  }
  EXPECT_FALSE(catalog.AddActionFile(u"A\\late.htm", u"late.htm", menu_));
  EXPECT_EQ(menu_.GetMenuItemCount(), 200u);
  // The limit is exclusive: the last of the 200 items holds the highest id below it.
  EXPECT_EQ(menu_.GetMenuItemID(199), BehaviorActionCatalog::kCommandIdLimit - 1);
}

}  // namespace
