// Snippet files and their shortcuts, over files the test writes into the
// configuration copy.
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/snippets/snippet_files.h"
#include "script/menus/snippets/snippet_shortcuts.h"

namespace {

// Builds a one-element file, so that each case spells out just the attributes and content it is
// about.
std::string SnippetFile(const std::string& attributes, const std::string& body) {
  return "<snippet " + attributes + ">" + body + "</snippet>";
}

class SnippetFilesTest : public menus_test::MenusTest {
 protected:
  // The snippets folder already ends with a backslash, so the relative part is simply appended;
  // "sub/f" ends up as "sub\f" below it. The default name "node" differs from every name in the
  // files, so a test can see whether loading replaced it.
  SnippetNode Node(const std::string& relative, const char16_t* name = u"node") {
    SnippetNode node;
    node.name = name;
    CString folder;
    GetSnippetsFolder(folder);
    CString path = folder + CString(pl::FromUtf8(relative).c_str());
    path.Replace(u'/', u'\\');
    node.path = path;
    return node;
  }
};

TEST_F(SnippetFilesTest, TheFileTableOfCases) {
  struct Case {
    const char* name;
    std::string text;
    bool namesOnly;
    const char16_t* snippetName;
    const char16_t* before;
    const char16_t* after;
    bool wrap;
    bool previewAsCode;
  };
  // Each row isolates one reading rule. "a%20b" stays as written in a names-only load and becomes
  // "a b" in a full one. "one\ntwo" comes out with "\r\n". The location "before" is neither of the
  // two known words, so its text is dropped, and "Wrap" and "Code" do not count because of their
  // capitals.
  const Case cases[] = {
      {"no insertText", SnippetFile("name=\"n\" type=\"wrap\" preview=\"code\"", ""), false, u"n", u"", u"", true,
       true},
      {"text outside the section",
       SnippetFile("name=\"n\"", "<insertText location=\"beforeSelection\">loose<![CDATA[<b>]]></insertText>"), false,
       u"n", u"<b>", u"", false, false},
      {"escaped name, names only", SnippetFile("name=\"a%20b\" description=\"d%21\"", ""), true, u"a%20b", u"", u"",
       false, false},
      {"escaped name, full read", SnippetFile("name=\"a%20b\"", ""), false, u"a b", u"", u"", false, false},
      {"locations in other capitals",
       SnippetFile("name=\"n\"",
                   "<insertText location=\"BEFORESELECTION\"><![CDATA[one\ntwo]]></insertText>"
                   "<insertText location=\"AfterSelection\"><![CDATA[</b>]]></insertText>"
                   "<insertText location=\"before\"><![CDATA[ignored]]></insertText>"),
       false, u"n", u"one\r\ntwo", u"</b>", false, false},
      {"a later text for a location replaces",
       SnippetFile("name=\"n\"",
                   "<insertText location=\"beforeSelection\"><![CDATA[first]]></insertText>"
                   "<insertText location=\"beforeSelection\"><![CDATA[second]]></insertText>"),
       false, u"n", u"second", u"", false, false},
      {"type Wrap and preview Code", SnippetFile("name=\"n\" type=\"Wrap\" preview=\"Code\"", ""), false, u"n", u"",
       u"", false, false},
  };
  for (const Case& c : cases) {
    WriteConfig("Snippets/case.csn", c.text);
    // The same file is rewritten for each case, so node and record are made anew to keep values of
    // the previous case from hiding a field that was not set.
    SnippetNode node = Node("case.csn");
    SnippetRecord record;
    ASSERT_TRUE(LoadSnippet(node, record, c.namesOnly)) << c.name;
    EXPECT_EQ(record.name, c.snippetName) << c.name;
    EXPECT_EQ(node.name, c.snippetName) << c.name;
    EXPECT_EQ(record.before, c.before) << c.name;
    EXPECT_EQ(record.after, c.after) << c.name;
    EXPECT_EQ(record.wrap, c.wrap) << c.name;
    EXPECT_EQ(record.previewAsCode, c.previewAsCode) << c.name;
    EXPECT_EQ(record.codePage, SnippetRecord::kCodePageUtf8) << c.name;
    EXPECT_EQ(record.id, u"Snippets*case.csn") << c.name;
  }
  SnippetRecord record;
  SnippetNode names = Node("case.csn");
  // The table has no column for the description, so its unescaping is checked here: "%21" is "!",
  // and "d%21" must give "d!".
  WriteConfig("Snippets/case.csn", SnippetFile("name=\"a%20b\" description=\"d%21\"", ""));
  ASSERT_TRUE(LoadSnippet(names, record, false));
  EXPECT_EQ(record.description, u"d!");
}

TEST_F(SnippetFilesTest, EmptyAndMissingFilesIdsAndFolderDescriptions) {
  // A file without any content loads successfully. Its id still comes from the path, but its name
  // can only come from the node, and both flags are expected to be true.
  WriteConfig("Snippets/sub/f", "");
  SnippetNode empty = Node("sub/f", u"Empty one");
  SnippetRecord record;
  ASSERT_TRUE(LoadSnippet(empty, record, false));
  EXPECT_EQ(record.id, u"Snippets*sub*f");
  EXPECT_EQ(record.name, u"Empty one");
  EXPECT_TRUE(record.wrap);
  EXPECT_TRUE(record.previewAsCode);
  EXPECT_TRUE(record.before.IsEmpty());

  // Unlike the empty file, one that does not exist makes the load fail.
  SnippetNode missing = Node("sub/none.csn");
  EXPECT_FALSE(LoadSnippet(missing, record, false));

  CString id;
  SnippetIdFromPath(id, u"C:\\elsewhere\\x.csn");
  EXPECT_EQ(id, u"C:*elsewhere*x.csn") << "a path outside the configuration folder is kept whole";

  CString folder;
  GetSnippetsFolder(folder);
  // The ten characters compared are the eight letters of "Snippets" and the backslash on each
  // side, which proves the closing backslash that callers build on.
  EXPECT_EQ(folder.Right(10), u"\\Snippets\\");
  WriteConfig("Snippets/sub/_folderinfo.txt", "  Headings and such  \r\nsecond line\r\n");
  EXPECT_EQ(ReadFolderDescription(folder + u"sub"), u"Headings and such");
  // The first line counts even when it is blank; the reader does not search on for "late text".
  // This folder is passed with a closing backslash and the one before without, so both forms are
  // covered.
  WriteConfig("Snippets/blank/_folderinfo.txt", "\r\n\r\nlate text\r\n");
  EXPECT_EQ(ReadFolderDescription(folder + u"blank\\"), u"");
  EXPECT_EQ(ReadFolderDescription(folder + u"none"), u"");
}

// Four shortcuts of which two are to be listed: the one with an empty key and the one written with
// a separate closing tag are left out.
constexpr char kShortcutsFile[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<menus>\r\n<shortcutlist id=\"TLMainWindow\">\r\n"
    "  <shortcut key=\"Cmd+Opt+K\" id=\"Snippets*sub*one.csn\"/>\r\n"
    "  <shortcut key=\"\" id=\"Snippets*nokey.csn\"/>\r\n"
    "  <shortcut key=\"Cmd+J\" id=\"Snippets*paired.csn\"></shortcut>\r\n"
    "  <shortcut key=\"F7\" id=\"Snippets*two.csn\"/>\r\n"
    "</shortcutlist>\r\n</menus>\r\n";

TEST_F(SnippetFilesTest, ShortcutsOfTheMenuFile) {
  const std::string file = WriteConfig("Menus/menus.xml", kShortcutsFile);
  ASSERT_TRUE(LoadSnippetShortcuts(true));
  ASSERT_EQ(SnippetShortcutIds().GetSize(), 2);
  EXPECT_EQ(SnippetShortcutIds()[0], u"Snippets*sub*one.csn");
  // Keys are stored with Cmd and Opt and shown with Ctrl and Alt. "store" converts back, and a
  // direction that is neither "display" nor "store" returns the text unchanged.
  EXPECT_EQ(SnippetShortcutKeys()[0], u"Ctrl+Alt+K");
  EXPECT_EQ(SnippetShortcutIds()[1], u"Snippets*two.csn");
  EXPECT_EQ(SnippetShortcutKeys()[1], u"F7");
  EXPECT_EQ(ConvertKeyText(u"Ctrl+Alt+K", u"store"), u"Cmd+Opt+K");
  EXPECT_EQ(ConvertKeyText(u"cmd+K", u"display"), u"cmd+K") << "case counts";
  EXPECT_EQ(ConvertKeyText(u"Cmd+K", u"other"), u"Cmd+K");
  // Drops the loaded lists, so the removals below have to find their entries in the file itself.
  ClearSnippetShortcuts();

  // A snippet without shortcut: the file stays byte for byte.
  RemoveSnippetShortcut(u"Snippets*none.csn");
  EXPECT_EQ(Read(file), kShortcutsFile);
  // The paired form is found though it is not listed; ids compare without case.
  RemoveSnippetShortcut(u"SNIPPETS*PAIRED.CSN");
  std::string expected = kShortcutsFile;
  const std::string paired = "<shortcut key=\"Cmd+J\" id=\"Snippets*paired.csn\"></shortcut>";
  // Just the element is cut out; the two spaces before it and the line break after it must stay in
  // the file.
  expected.erase(expected.find(paired), paired.size());
  EXPECT_EQ(Read(file), expected);
  RemoveSnippetShortcut(u"Snippets*sub*one.csn");
  ASSERT_TRUE(LoadSnippetShortcuts(true));
  // Of the two shortcuts listed at first, the removal leaves the one for F7. The lists are loaded
  // again because the check is about what the file now holds.
  ASSERT_EQ(SnippetShortcutIds().GetSize(), 1);
  EXPECT_EQ(SnippetShortcutIds()[0], u"Snippets*two.csn");
  ClearSnippetShortcuts();

  // With the file gone, a removal must do nothing and a load must report failure.
  std::filesystem::remove(file);
  RemoveSnippetShortcut(u"Snippets*two.csn");
  EXPECT_FALSE(std::filesystem::exists(file)) << "a missing file is not made";
  EXPECT_FALSE(LoadSnippetShortcuts(true));
}

}  // namespace
