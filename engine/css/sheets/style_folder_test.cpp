/*
 * Checks StyleFolder, the tree that ties a page's LINK, STYLE and @import sheets to the parsed
 * rules behind them, using small in-memory pages and, where sheets live on disk, files in a
 * scratch folder. A test usually builds its markup and files first, takes a root from ForDocument
 * or a single sheet from ForFile, edits it and compares the exact resulting text. Rule edits stay
 * in the parsed sheet until a write-back call, while attaching or detaching a sheet changes the
 * markup at once. A sheet file is shared by the pages that link it, so some tests edit through one
 * page and look through another.
 */
#include "engine/css/sheets/style_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"
#include "engine/css/sheets/style_file_test_support.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

using Error = StyleFolder::Exception;

// Gives the code of a thrown Error, or 0 when the action finishes, which is why 0 means success in
// the tables below. Exceptions of other types pass through to the caller.
int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.GetCode();
  }
  return 0;
}

// A saved page in a scratch folder with a HEAD to hold its sheets.
struct SavedPage {
  // The path is set before anything is linked, so that a relative address such as site.css
  // resolves to a file of the scratch folder.
  explicit SavedPage(const pl::ScratchFolder& folder, const std::string& name = "page.htm") {
    page.SetPath(PathOf(folder, name));
    head = page.Element(nullptr, TAG_HEAD);
  }
  StyleTestPage page;
  ::Run* head;
};

// Sheet files are read in their own encodings.
struct StyleFolderTest : testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
  }
  // Runs after each test, even one stopped early by a failed ASSERT, so what SetUp acquired is
  // released before the next test starts.
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
};

TEST_F(StyleFolderTest, PagesLinkingOneFileShareItsFolderAndItsEdits) {
  // The lone byte E9 is not valid UTF-8, so the byte-for-byte comparison further down only holds
  // if the file is written back in the encoding it was read in.
  pl::ScratchFolder folder;
  // Latin-1 with a rule the parser cannot use: both must survive write-back.
  const std::string head = "@charset \"ISO-8859-5\";\np { content: \"\xE9\" }\n";
  const std::string tail = "@@ broken { ; }\n";
  const std::string original = head + tail;
  folder.Write("site.css", original);
  SavedPage first(folder, "one.htm");
  SavedPage second(folder, "two.htm");
  first.page.Link(first.head, u"site.css");
  // Spelled in another case on purpose: both links must still lead to one shared folder object.
  second.page.Link(second.head, u"SITE.CSS");
  auto rootOne = StyleFolder::ForDocument(first.page);
  auto rootTwo = StyleFolder::ForDocument(second.page);
  ASSERT_EQ(rootOne->GetChildCount(), 1);
  ASSERT_EQ(rootTwo->GetChildCount(), 1);
  StyleFolder& shared = *rootOne->GetChild(0);
  // Compares addresses, not contents: two equal copies of the sheet would fail here.
  EXPECT_EQ(&shared, rootTwo->GetChild(0));
  EXPECT_EQ(FindSharedStyleFolder(PathOf(folder, "SITE.css")).get(), &shared);
  EXPECT_EQ(rootOne->GetChildKind(0), kStyleFolderLink);
  EXPECT_EQ(shared.GetDisplayName(), CString(u"site.css"));
  // Only the p rule counts; @charset and the broken text add nothing to the number of rules.
  EXPECT_EQ(shared.GetRuleCount(), 1);
  EXPECT_EQ(first.page.Reads(), 1);  // through the page that linked it first
  // 28595 is the Windows code page number for ISO-8859-5, the charset the file names in its first
  // line.
  EXPECT_EQ(shared.GetEncoding().codePage, 28595);

  ASSERT_NE(shared.CreateRule(CString(u".note"), CString(u"  color: green;  ")), nullptr);
  shared.WriteBackToDocument(kStyleEditNewStyle);
  EXPECT_EQ(first.page.Edits(), std::vector<int>{kStyleEditNewStyle});
  EXPECT_NE(rootTwo->GetChild(0)->FindRule(CString(u".note")), nullptr);
  // The new rule goes after the last parsed rule, p, and before the unusable text. Its
  // declarations are trimmed, so "  color: green;  " becomes a line of its own without the outer
  // spaces.
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "site.css"), head + ".note {\ncolor: green;\n}\n" + tail);

  // A save elsewhere is picked up by reloading, for both pages at once.
  folder.Write("site.css", "h1 {}\n");
  shared.Reload();
  // The count falls from 2 (p and .note) to 1 (h1), seen through the page that did not ask for the
  // reload.
  EXPECT_EQ(rootTwo->GetChild(0)->GetRuleCount(), 1);
  EXPECT_EQ(rootOne->GetChild(0)->FindRule(CString(u".note")), nullptr);

  // A page that closes leaves the folder to the other; the last one frees it.
  rootOne.reset();
  // The second root still lists the shared folder, yet the folder has no parent now. Code that
  // walks upwards has to accept null here, and the reload that follows has to work without a
  // parent.
  EXPECT_EQ(rootTwo->GetChild(0)->GetParent(), nullptr);
  rootTwo->GetChild(0)->Reload();
  EXPECT_EQ(rootTwo->GetChild(0)->GetRuleCount(), 1);
  rootTwo.reset();
  // The lookup by path does not keep a folder alive: once the last root is gone it finds nothing.
  EXPECT_EQ(FindSharedStyleFolder(PathOf(folder, "site.css")), nullptr);
}

TEST_F(StyleFolderTest, FindRuleForSelectorSearchesOwnRulesThenImportsFromTheLast) {
  pl::ScratchFolder folder;
  folder.Write("a.css", ".only-a { color: red }\n.both { color: red }\n");
  folder.Write("b.css", ".both { color: blue }\n@import \"b.css\";\n");
  // This sheet imports itself, so both loading and searching have to stop on a cycle instead of
  // recursing for good.
  folder.Write("loop.css", "@import \"loop.css\";\n");
  folder.Write("main.css",
               "@import \"a.css\";\n@import url(b.css);\n@import \"loop.css\";\n"
               "P { color: red }\n.x, p { }\np { color: blue }\n");
  auto main = StyleFolder::ForFile(PathOf(folder, "main.css"));
  // One child for each @import, in the order written. Imports take no place in the rule index: P
  // is rule 0, ".x, p" rule 1 and the last p rule 2.
  ASSERT_EQ(main->GetChildCount(), 3);
  // For "p", rules 0 and 2 both match and the later one wins; rule 1 has p only as its second
  // selector. ".BOTH" is in a.css and b.css, and b.css is found because it is imported later.
  const struct {
    const char16_t* selector;
    const char* file;  // null: not found
    int index;
  } cases[] = {
      {u"p", "main.css", 2},   // the last own rule; case does not matter
      {u".x", "main.css", 1},  // first selector only
      {u".BOTH", "b.css", 0},  // imports from the last
      {u".only-a", "a.css", 0}, {u".none", nullptr, -1},
  };
  for (const auto& c : cases) {
    // Marker values that no successful search could return. They show that a failed search leaves
    // both output arguments untouched; the pointer is only compared, never followed.
    StyleFolder* found = reinterpret_cast<StyleFolder*>(1);
    int index = -7;
    const bool ok = main->FindRuleForSelector(CString(c.selector), &found, &index);
    const std::string name = pl::ToUtf8(c.selector);
    ASSERT_EQ(ok, c.file != nullptr) << name;
    if (!c.file) {
      EXPECT_EQ(found, reinterpret_cast<StyleFolder*>(1)) << name;
      EXPECT_EQ(index, -7) << name;
      // Skips the checks below, which would follow the marker pointer.
      continue;
    }
    EXPECT_EQ(found->GetURL(), PathOf(folder, c.file)) << name;
    EXPECT_EQ(index, c.index) << name;
  }
  EXPECT_EQ(main->FindRule(CString(u"p")), main->GetRuleAt(2));
  int index = -1;
  // IndexOfRule undoes GetRuleAt: the rule taken from index 1 reports index 1.
  EXPECT_TRUE(main->IndexOfRule(main->GetRuleAt(1), index));
  EXPECT_EQ(index, 1);
}

TEST_F(StyleFolderTest, AutoClassNumbersSkipUsedOnesAndAreReclaimed) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u".qv1 { color: red }\n");
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& sheet = *root->GetChild(0);
  const CString prefix(u"qv");
  // Asking for a name does not use it up. The sheet has qv1, so the answer is qv2, and the first
  // rule made below still gets that number.
  EXPECT_EQ(sheet.GetNextClassName(prefix), CString(u"qv2"));
  // Has to come before the rules are made: the reclaim further down returns the numbering to where
  // it stood here.
  sheet.MarkAutoClassCounter(prefix);
  Rule* two = sheet.MakeAutoClassRule(prefix, CString(u"color: blue"));
  Rule* three = sheet.MakeAutoClassRule(prefix, CString(u"color: green"));
  ASSERT_TRUE(two && three);
  CString name;
  ASSERT_TRUE(three->GetClassName(name));
  EXPECT_EQ(name, CString(u"qv3"));
  // Rules made in an edit that was then undone give their numbers back.
  ASSERT_TRUE(sheet.RemoveRule(three));
  ASSERT_TRUE(sheet.RemoveRule(two));
  // Removing the rules is not enough to free their numbers. With qv2 and qv3 gone the next name is
  // still qv4, until the numbers are reclaimed.
  EXPECT_EQ(sheet.GetNextClassName(prefix), CString(u"qv4"));
  sheet.ReclaimAutoClassNumbers(prefix);
  EXPECT_EQ(sheet.GetNextClassName(prefix), CString(u"qv2"));
  sheet.WriteBack();
  // Rules that were made and removed before the write-back leave no trace in the element's text.
  EXPECT_EQ(StyleText(style), ".qv1 { color: red }\n");
}

// A STYLE that imports a sheet that imports another: a class name either
// of them uses, at any depth, is not given out again, since the new rule
// would take over the imported sheet's elements.
TEST_F(StyleFolderTest, AutoClassNumbersSkipNamesTheImportedSheetsUse) {
  pl::ScratchFolder folder;
  // The four used numbers are spread out: qv1 in the outer file, qv2 in the inner one, qv3 in the
  // STYLE and qv4 inside an @media block. Missing any one of these places would give a name other
  // than qv5.
  folder.Write("inner.css", ".qv2 { color: green }\n@media print { .qv4 { color: gray } }\n");
  // No gone.css is written, so an import that cannot be read must not end the search for used
  // names.
  folder.Write("outer.css", "@import \"inner.css\";\n@import \"gone.css\";\n.qv1 { color: blue }\n");
  SavedPage saved(folder);
  ::Run* style = saved.page.Style(saved.head, u"@import \"outer.css\";\n.qv3 { color: red }\n");
  auto root = StyleFolder::ForDocument(saved.page);
  StyleFolder& sheet = *root->GetChild(0);
  const CString prefix(u"qv");
  EXPECT_EQ(sheet.GetNextClassName(prefix), CString(u"qv5"));
  // The root has no rules of its own but gives the same answer, since it takes the sheets below it
  // into account.
  EXPECT_EQ(root->GetNextClassName(prefix), CString(u"qv5"));
  Rule* made = sheet.MakeAutoClassRule(prefix, CString(u"color: olive"));
  ASSERT_NE(made, nullptr);
  sheet.WriteBack();
  EXPECT_EQ(StyleText(style), "@import \"outer.css\";\n.qv3 { color: red }\n.qv5 {\ncolor: olive\n}\n");
  // The imported files are left as they were.
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "outer.css"),
            "@import \"inner.css\";\n@import \"gone.css\";\n.qv1 { color: blue }\n");
}

TEST_F(StyleFolderTest, AttachingTwiceKeepsOneAndTheOtherKindReplacesIt) {
  pl::ScratchFolder folder;
  folder.Write("a.css", "p {}\n");
  SavedPage saved(folder);
  // In XHTML an empty element has to be closed in its start tag; the " /" trailer expected on the
  // new LINK below comes from this setting.
  saved.page.SetXhtml(true);
  ::Run* style = saved.page.Style(saved.head, u"h1 { }\n");
  auto root = StyleFolder::ForDocument(saved.page);
  const int link = root->AttachSheet(CString(u"a.css"), kStyleFolderLink);
  // First in the head, before the STYLE, whose rules keep winning.
  ASSERT_EQ(link, 0);
  // A repeated attach returns the index of the existing child. It also adds no second element and
  // no second edit, as the single recorded entry below shows.
  EXPECT_EQ(root->AttachSheet(CString(u"a.css"), kStyleFolderLink), link);
  ::Run* element = root->GetChildRun(link);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(saved.head->GetFirstChild(), element);
  EXPECT_EQ(element->GetNextSibling(), style);
  EXPECT_EQ(root->GetChildRun(1), style);
  EXPECT_EQ(CString(element->GetAttribute(ATTR_HREF, u"", false)), CString(u"a.css"));
  EXPECT_EQ(CString(element->GetAttribute(ATTR_TYPE, u"", false)), CString(u"text/css"));
  EXPECT_EQ(CString(element->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, u"")), CString(u" /"));
  EXPECT_EQ(saved.page.Edits(), std::vector<int>{kStyleEditAttachLink});
  EXPECT_FALSE(root->RemoveFolderForRun(saved.head));  // no folder of its own
  EXPECT_EQ(root->GetChildCount(), 2);

  // The same sheet as an @import of the STYLE: the LINK goes.
  StyleFolder& embedded = *root->GetChild(1);
  // Detaching matches the kind as well as the address: a.css is present as a LINK, so asking for
  // an @import finds nothing and changes nothing.
  EXPECT_FALSE(root->DetachSheet(CString(u"a.css"), kStyleFolderImport));
  ASSERT_TRUE(root->DetachSheet(CString(u"a.css"), kStyleFolderLink));
  EXPECT_EQ(root->GetChildCount(), 1);
  const int import = embedded.AttachSheet(CString(u"a.css"), kStyleFolderImport);
  ASSERT_EQ(import, 0);
  EXPECT_EQ(embedded.AttachSheet(CString(u"a.css"), kStyleFolderImport), import);
  // AttachSheet has already rewritten the element's text; no WriteBack is needed. The @import goes
  // before h1 because CSS ignores an @import that follows ordinary rules.
  EXPECT_EQ(StyleText(style), "@import url(\"a.css\");\nh1 { }\n");
  EXPECT_EQ(saved.head->GetFirstChild(), style);
  EXPECT_EQ(style->GetNextSibling(), nullptr);
  StyleFolder* found = nullptr;
  // The index argument may be null when the caller only wants to know which folder holds the rule.
  EXPECT_TRUE(embedded.FindRuleForSelector(CString(u"p"), &found, nullptr));
  EXPECT_EQ(found, embedded.GetChild(0));
  ASSERT_TRUE(embedded.DetachSheet(CString(u"a.css"), kStyleFolderImport));
  // Detaching takes the line break along with the @import, so the text is exactly what it was at
  // the start.
  EXPECT_EQ(StyleText(style), "h1 { }\n");
}

TEST_F(StyleFolderTest, AttachedAddressesAreWrittenEscaped) {
  pl::ScratchFolder folder;
  // The file name is given in UTF-8, where C3 A4 is the letter U+00E4.
  folder.Write("my sheet \xC3\xA4.css", "p { color: red }\n");
  SavedPage saved(folder);
  ::Run* style = saved.page.Style(saved.head, u"h1 { }\n");
  auto root = StyleFolder::ForDocument(saved.page);
  const int link = root->AttachSheet(CString(u"my sheet \u00e4.css"), kStyleFolderLink);
  ASSERT_EQ(link, 0);
  // A space becomes %20, and U+00E4 is escaped as its two UTF-8 bytes, %C3%A4, whatever the
  // encoding of the page.
  EXPECT_EQ(CString(root->GetChildRun(link)->GetAttribute(ATTR_HREF, u"", false)), CString(u"my%20sheet%20%C3%A4.css"));
  // The escaped and the typed form name the same sheet, which was read.
  EXPECT_EQ(root->AttachSheet(CString(u"my%20sheet%20%C3%A4.css"), kStyleFolderLink), link);
  ASSERT_NE(root->GetChild(link)->GetRuleAt(0), nullptr);
  // The sheet was attached by its typed name and is detached by the escaped one. With the LINK
  // gone, the STYLE moves back to index 0.
  ASSERT_TRUE(root->DetachSheet(CString(u"my%20sheet%20%C3%A4.css"), kStyleFolderLink));

  StyleFolder& embedded = *root->GetChild(0);
  ASSERT_EQ(embedded.AttachSheet(CString(u"my sheet \u00e4.css"), kStyleFolderImport), 0);
  // A quote cannot close the url() and bring in rules of its own. No such
  // file is there to read: the import is written, without an index.
  EXPECT_EQ(embedded.AttachSheet(CString(u"x\"); p { color: red } .css"), kStyleFolderImport), -1);
  // The return value of -1 does not mean that nothing was attached: the unread import is a child
  // like the first one.
  EXPECT_EQ(embedded.GetChildCount(), 2);
  // The quote turns into %22 and the braces into %7B and %7D. The parenthesis, semicolon and colon
  // stay as they are, since inside a quoted string they end nothing.
  EXPECT_EQ(StyleText(style),
            "@import url(\"my%20sheet%20%C3%A4.css\");\n"
            "@import url(\"x%22);%20p%20%7B%20color:%20red%20%7D%20.css\");\nh1 { }\n");
  // Only h1 is counted. Had the quote closed the string, "p { color: red }" would have become a
  // second rule.
  EXPECT_EQ(embedded.GetSheet()->GetRuleCount(), 1);
}

TEST_F(StyleFolderTest, LinksNeedAnEditableHead) {
  pl::ScratchFolder folder;
  SavedPage saved(folder);
  auto root = StyleFolder::ForDocument(saved.page);
  saved.page.Lock(saved.head);
  // The head is there but locked. Attaching reports the same code as for a page with no head at
  // all, so a caller cannot tell the two apart by the code.
  EXPECT_EQ(CodeOf([&] { root->AttachSheet(CString(u"a.css"), kStyleFolderLink); }), Error::kCannotGetOrCreateSheet);
  StyleTestPage headless;
  auto bare = StyleFolder::ForDocument(headless);
  EXPECT_EQ(CodeOf([&] { bare->AttachSheet(CString(u"a.css"), kStyleFolderLink); }), Error::kCannotGetOrCreateSheet);
  // The failed attach must not leave a newly made HEAD behind.
  EXPECT_EQ(headless.Root()->GetFirstChild(), nullptr);
}

TEST_F(StyleFolderTest, APagesRootFolderTakesNoRuleOfItsOwn) {
  pl::ScratchFolder folder;
  SavedPage saved(folder);
  auto root = StyleFolder::ForDocument(saved.page);
  // Asking the root for a rule returns null instead of throwing, and no STYLE is created to hold
  // the rule.
  EXPECT_EQ(root->CreateRule(CString(u".note"), CString(u"color: red")), nullptr);
  EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(StyleFolderTest, AddressesThatNameNoFileAreNeverFetched) {
  pl::ScratchFolder folder;
  folder.Write("ui/user_interface_small.css", "body { font-size: 8pt }\n");
  folder.Write("other.css", "p {}\n");
  // Addresses starting with qvres: are looked up in this folder, so it has to be set before the
  // cases run.
  SetProgramStyleSheetFolder(CString(pl::FromNative(folder / "ui")));
  // The scheme and the file name both match in any case. There is an other.css, but beside the ui
  // folder: neither the plain name nor a path with ".." may reach it. Web addresses get a
  // different code from files that could not be read.
  const struct {
    const char16_t* address;
    int code;  // 0: read
  } cases[] = {
      {u"qvres://user_interface_small.css", 0},
      {u"QVRES://User_Interface_Small.css", 0},
      {u"qvres://other.css", Error::kCannotRead},
      {u"qvres://user_interface/../../other.css", Error::kCannotRead},
      {u"http://example.com/user_interface.css", Error::kUnloadableAddress},
      {u"https://example.com/a.css", Error::kUnloadableAddress},
      {u"ftp://example.com/a.css", Error::kUnloadableAddress},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodeOf([&] { LoadStyleSheetSource(CString(c.address)); }), c.code) << pl::ToUtf8(c.address);
  }

  // Program sheets never change.
  auto program = StyleFolder::ForFile(CString(u"qvres://user_interface_small.css"));
  EXPECT_EQ(program->GetRuleCount(), 1);
  EXPECT_EQ(CodeOf([&] { program->CreateRule(CString(u"p"), CString()); }), Error::kReadOnlySheet);
  EXPECT_EQ(CodeOf([&] { program->WriteBack(); }), Error::kReadOnlySheet);
  // The setting is not tied to any object of this test, so it is cleared before the scratch folder
  // goes out of scope.
  SetProgramStyleSheetFolder(CString());

  // A LINK to a web address is written but its sheet is never loaded.
  SavedPage saved(folder);
  auto root = StyleFolder::ForDocument(saved.page);
  // No sheet was read, hence -1, yet the LINK and its child folder exist, as the next lines check.
  EXPECT_EQ(root->AttachSheet(CString(u"http://example.com/a.css"), kStyleFolderLink), -1);
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_TRUE(root->GetChild(0)->IsUnloadable());
  EXPECT_EQ(root->GetChild(0)->GetSheet(), nullptr);
  EXPECT_EQ(CodeOf([&] { root->GetChild(0)->CreateRule(CString(u"p"), CString()); }), Error::kUnloadableAddress);
  EXPECT_EQ(CodeOf([&] { StyleFolder::ForFile(CString(u"http://example.com/a.css")); }), Error::kUnloadableAddress);
  // A LINK to a file that is not there yet stays, its sheet unread.
  EXPECT_EQ(root->AttachSheet(CString(u"later.css"), kStyleFolderLink), -1);
  ASSERT_EQ(root->GetChildCount(), 2);
  // Attaching gave -1 and no index, so the child is looked up by its address rather than by an
  // assumed position.
  int later = -1;
  for (int i = 0; i < root->GetChildCount(); ++i)
    if (root->GetChild(i)->GetURL().View().ends_with(u"later.css")) later = i;
  ASSERT_GE(later, 0);
  // A missing file only makes the sheet unreadable for now, unlike the web address above, which is
  // marked as unloadable.
  EXPECT_FALSE(root->GetChild(later)->CanReadSheet());
  // The page itself has no sheet to take an @import.
  EXPECT_EQ(CodeOf([&] { root->AttachSheet(CString(u"other.css"), kStyleFolderImport); }),
            Error::kCannotGetOrCreateSheet);
}

TEST_F(StyleFolderTest, LockedStyleIsNeverWritten) {
  StyleTestPage page;
  ::Run* locked = page.Style(nullptr, u"p { color: red }\n");
  ::Run* open = page.Style(nullptr, u"h1 { color: red }\n");
  page.Lock(locked);
  auto root = StyleFolder::ForDocument(page);
  // Both models accept the change, the locked one too: the lock stops writing to the markup, not
  // editing the parsed rules.
  for (int i = 0; i < 2; ++i) {
    Rule* rule = root->GetChild(i)->GetRuleAt(0);
    ASSERT_TRUE(rule->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"blue")));
  }
  EXPECT_TRUE(root->GetChild(0)->IsInLockedRegion());
  EXPECT_EQ(CodeOf([&] { root->GetChild(0)->WriteBack(); }), Error::kLockedRegion);
  EXPECT_EQ(CodeOf([&] { root->GetChild(0)->AttachSheet(CString(u"a.css"), kStyleFolderImport); }),
            Error::kLockedRegion);
  // The lock is noticed before a child is added, so a refused attach leaves the folder as it was.
  EXPECT_EQ(root->GetChild(0)->GetChildCount(), 0);
  // Writing the whole page skips the locked element instead of throwing as WriteBack does on that
  // folder. The result counts what was written: only the open STYLE, so 1.
  EXPECT_EQ(WriteStylesToMarkup(page, *root, page.Whole()), 1);
  EXPECT_EQ(StyleText(locked), "p { color: red }\n");
  EXPECT_EQ(StyleText(open), "h1 { color: blue }\n");
  EXPECT_EQ(page.Edits(), std::vector<int>{kStyleEditWriteStyles});
}

TEST_F(StyleFolderTest, ThePageStylesComeFromTheFoldersSheets) {
  pl::ScratchFolder folder;
  folder.Write("a.css", "p { color: red }\nh1, p { margin-top: 1px }\n");
  SavedPage saved(folder);
  saved.page.Link(saved.head, u"a.css");
  saved.page.Style(saved.head, u"p { width: 1px }\n");
  ::Run* p = saved.page.Element(saved.page.Element(nullptr, TAG_BODY), TAG_P);
  const auto value = [&](int propertyId) {
    SmartPointer<StyleSet> set = saved.page.Table().GetComputedStyle(p, kStyleLayout);
    CString text;
    return set && set->GetPropertyText(propertyId, text) ? U8(text.View()) : std::string("<none>");
  };
  // Another page linking the file reads it before any folder does.
  SavedPage other(folder, "other.htm");
  other.page.Link(other.head, u"a.css");
  ::Run* otherP = other.page.Element(other.page.Element(nullptr, TAG_BODY), TAG_P);
  const auto otherColor = [&] {
    SmartPointer<StyleSet> set = other.page.Table().GetComputedStyle(otherP, kStyleLayout);
    CString text;
    return set && set->GetPropertyText(STYLE_PROP_COLOR, text) ? U8(text.View()) : std::string("<none>");
  };
  // This call makes the other page read a.css before ForDocument runs below. The folder has to
  // take over that same sheet, or the later change to blue would not show here.
  EXPECT_EQ(otherColor(), "red");
  EXPECT_EQ(value(STYLE_PROP_COLOR), "red");
  auto root = StyleFolder::ForDocument(saved.page);
  StyleFolder& linked = *root->GetChild(0);
  StyleFolder& embedded = *root->GetChild(1);
  ASSERT_TRUE(linked.GetRuleAt(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"blue")));
  ASSERT_TRUE(embedded.GetRuleAt(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_WIDTH, CString(u"2px")));
  // Only this page is refreshed by hand; the other one has to pick up the new color without a call
  // of its own.
  RefreshDocumentStyles(saved.page);
  // Edits show on the page before anything is written back, and on every
  // page that links the sheet.
  EXPECT_EQ(value(STYLE_PROP_COLOR), "blue");
  EXPECT_EQ(value(STYLE_PROP_WIDTH), "2px");
  EXPECT_EQ(otherColor(), "blue");

  // A style of the page edits the folder's rule: splitting it leaves the
  // page's styles pointing at no removed selector.
  SmartPointer<StyleSet> style = saved.page.Table().GetComputedStyle(p, kStyleLayout);
  // The top margin comes from "h1, p", so that rule is split: h1 keeps 1px and a new p rule gets
  // 3px.
  ASSERT_TRUE(style->SetDeclaration(STYLE_PROP_MARGIN_TOP, CString(u"3px"), linked));
  EXPECT_EQ(value(STYLE_PROP_MARGIN_TOP), "3px");
  // Rule 0 is the p rule with the color. No refresh follows, so the page's styles have to notice
  // the removal by themselves.
  ASSERT_TRUE(linked.RemoveRule(linked.GetRuleAt(0)));
  EXPECT_EQ(value(STYLE_PROP_COLOR), "<none>");
  linked.WriteBack();
  // Of the original two rules, the first was removed and the second was split into h1 and p, which
  // leaves these two lines.
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "a.css"), "h1 { margin-top: 1px }\np { margin-top: 3px }\n");
  embedded.WriteBack();
  EXPECT_EQ(value(STYLE_PROP_WIDTH), "2px");
  // The page and the folder use one and the same sheet object for the STYLE, also after the
  // write-back.
  EXPECT_EQ(GetStyleElementSheet(root->GetChildRun(1)), embedded.GetSheet());
}

TEST_F(StyleFolderTest, EditedStyleAttributesAreWrittenBack) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* edited = page.Element(body, TAG_P, {{ATTR_STYLE, u"color: red; margin: 0"}});
  ::Run* locked = page.Element(body, TAG_P, {{ATTR_STYLE, u"color: red"}});
  ::Run* untouched = page.Element(body, TAG_P, {{ATTR_STYLE, u"color:red"}});
  ::Run* emptied = page.Element(body, TAG_P, {{ATTR_STYLE, u" color: red "}});
  page.Lock(locked);
  auto root = StyleFolder::ForDocument(page);
  // Kept to check at the end that writing the attribute does not replace the parsed declarations
  // with a new object.
  const DeclarationList* model = GetInlineStyleDeclarations(edited);
  SmartPointer<StyleSet> set(new StyleSet(GetInlineStyleDeclarationsShared(*edited)));
  ASSERT_TRUE(set->SetDeclaration(STYLE_PROP_COLOR, CString(u"blue"), *root));
  ASSERT_TRUE(GetInlineStyleDeclarations(locked)->SetPropertyText(STYLE_PROP_COLOR, CString(u"blue")));
  // Merely parsing the attribute must not mark it as changed. Its text has no space after the
  // colon, so a needless rewrite as "color: red" would be caught below.
  ASSERT_NE(GetInlineStyleDeclarations(untouched), nullptr);
  // An empty value removes the property, which leaves this paragraph without any declarations.
  ASSERT_TRUE(GetInlineStyleDeclarations(emptied)->SetPropertyText(STYLE_PROP_COLOR, CString()));

  // The two are the edited and the emptied paragraph; the locked one is skipped and the untouched
  // one has nothing to write.
  EXPECT_EQ(WriteStylesToMarkup(page, *root, page.Whole()), 2);
  EXPECT_EQ(CString(edited->GetAttribute(ATTR_STYLE, u"", false)), CString(u"color: blue; margin: 0"));
  EXPECT_EQ(CString(locked->GetAttribute(ATTR_STYLE, u"", false)), CString(u"color: red"));
  EXPECT_EQ(CString(untouched->GetAttribute(ATTR_STYLE, u"", false)), CString(u"color:red"));
  // With no declarations left the attribute itself is removed, not set to an empty text, so the
  // null default comes back.
  EXPECT_EQ(emptied->GetAttribute(ATTR_STYLE, nullptr, false), nullptr);
  EXPECT_EQ(page.Edits(), std::vector<int>{kStyleEditWriteStyles});
  // The written attribute keeps the model it came from; nothing is left to write.
  EXPECT_EQ(GetInlineStyleDeclarations(edited), model);
  EXPECT_EQ(WriteStylesToMarkup(page, *root, page.Whole()), 0);
}

TEST_F(StyleFolderTest, SetDeclarationSplitsARuleWithSeveralSelectors) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u"h1, h2, h3 { color: red; margin: 0 }\np { color: red }\n");
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& sheet = *root->GetChild(0);
  Rule* rule = sheet.GetRuleAt(0);
  // Setting the value it already has changes nothing.
  EXPECT_FALSE(sheet.SetDeclaration(rule, 1, STYLE_PROP_COLOR, CString(u"red")));
  EXPECT_EQ(rule, sheet.GetRuleAt(0));
  // Selector 1 is h2. The call also changes the caller's pointer: afterwards it names the rule
  // that now holds h2 alone, so further edits through it no longer reach h1 and h3.
  ASSERT_TRUE(sheet.SetDeclaration(rule, 1, STYLE_PROP_COLOR, CString(u"blue")));
  // The split rule follows the rule it came from, so that what came after
  // that rule still overrides it.
  EXPECT_EQ(rule, sheet.GetRuleAt(1));
  Rule* single = sheet.GetRuleAt(2);
  // A rule with one selector is edited in place, so the pointer stays the same. The empty value
  // removes the color but keeps the rule.
  ASSERT_TRUE(sheet.SetDeclaration(single, 0, STYLE_PROP_COLOR, CString()));
  EXPECT_EQ(single, sheet.GetRuleAt(2));
  sheet.WriteBack();
  // The split rule starts as a copy of all declarations, which is why h2 has the margin as well.
  // Removing the color leaves the spaces that stood around it inside the braces of p.
  EXPECT_EQ(StyleText(style), "h1, h3 { color: red; margin: 0 }\nh2 { color: blue; margin: 0 }\np {  }\n");
}

TEST_F(StyleFolderTest, ASplitRuleStaysInItsMediaBlock) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u"@media print {\n  h1, h2 { color: red }\n  p { color: red }\n}\nq {}\n");
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& sheet = *root->GetChild(0);
  // The cast holds because the sheet's first rule is the @media block; the rules inside it are
  // indexed by the block, not by the sheet.
  auto* media = static_cast<MediaRule*>(sheet.GetRuleAt(0));
  Rule* rule = media->GetRule(0);
  ASSERT_TRUE(sheet.SetDeclaration(rule, 0, STYLE_PROP_COLOR, CString(u"blue")));
  EXPECT_EQ(rule, media->GetRule(1));
  sheet.WriteBack();
  // The new h1 rule takes the indentation of its neighbours and comes before p, inside the block.
  EXPECT_EQ(StyleText(style),
            "@media print {\n  h2 { color: red }\n  h1 { color: blue }\n  p { color: red }\n}\nq {}\n");
}

TEST_F(StyleFolderTest, WriteBackKeepsTextItDidNotTouch) {
  // Comments, CDO, an unknown at-rule, an invalid declaration and an open
  // block at the end: all come back as written.
  const std::u16string text =
      u"<!-- /* head */\n@font-face { src: x }\np { color: red; width: ; }\n#a {{ junk } }\n-->\n.open { color: red";
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, text);
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& sheet = *root->GetChild(0);
  sheet.WriteBack();
  EXPECT_EQ(StyleText(style), pl::ToUtf8(text));
  Rule* p = sheet.FindRule(CString(u"p"));
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"blue")));
  const ::Run* textRun = style->GetFirstChild();
  sheet.WriteBack();
  std::string expected = pl::ToUtf8(text);
  // The first "red" in the text is the one in the p rule; the one in .open comes later and has to
  // stay.
  expected.replace(expected.find("red"), 3, "blue");
  EXPECT_EQ(StyleText(style), expected);
  EXPECT_EQ(style->GetFirstChild(), textRun);  // edited in place

  // The same sheet in a file, in UTF-16 with a mark.
  pl::ScratchFolder folder;
  std::string bytes = "\xFF\xFE";
  // FF FE is the little-endian mark, so each character is written with its low byte first.
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  folder.Write("s.css", bytes);
  auto file = StyleFolder::ForFile(PathOf(folder, "s.css"));
  // 1200 is the Windows code page number for little-endian UTF-16.
  EXPECT_EQ(file->GetEncoding().codePage, 1200);
  file->WriteBack();
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "s.css"), bytes);

  // A failed write leaves the old file whole.
  ASSERT_NE(file->CreateRule(CString(u"b"), CString()), nullptr);
  // Takes away write permission on the folder, not on the file. The expected failure therefore
  // depends on the write-back needing to create a file in the folder instead of overwriting the
  // old one in place.
  ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
  const int code = CodeOf([&] { file->WriteBack(); });
  // Restored before anything is checked, so that the folder is usable again even if a check below
  // fails.
  chmod(folder.path().c_str(), 0700);
  // Root is not bound by permission bits, so the write may succeed there and no code is required.
  if (geteuid() != 0) {
    EXPECT_EQ(code, Error::kCannotWrite);
  }
  if (code) {
    EXPECT_EQ(pl::ScratchFolder::Read(folder / "s.css"), bytes);
  }
}

TEST_F(StyleFolderTest, AnEmptiedStyleElementIsRemoved) {
  StyleTestPage page;
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  page.Style(head, u"p { }\n");
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& sheet = *root->GetChild(0);
  ASSERT_TRUE(sheet.RemoveRule(sheet.GetRuleAt(0)));
  // The STYLE has no rules left, so the element and its folder both go. The reference to the sheet
  // must not be used after this call.
  sheet.WriteBackToDocument(kStyleEditDeleteStyle);
  EXPECT_EQ(head->GetFirstChild(), nullptr);
  EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(StyleFolderTest, DesignTimeAndHiddenListsIgnoreCase) {
  StyleFolder folder(kStyleFolderRoot, CString());
  // The first list holds the sheets to include at design time, the second those to exclude; a name
  // in one does not count for the other.
  folder.SetDesignTimeNames({CString(u"C:\\Site\\Design.css")}, {CString(u"print.css")});
  EXPECT_TRUE(folder.IsDesignTimeInclude(CString(u"c:\\site\\design.CSS")));
  EXPECT_FALSE(folder.IsDesignTimeInclude(CString(u"print.css")));
  EXPECT_TRUE(folder.IsDesignTimeExclude(CString(u"PRINT.css")));
  folder.SetHidden(CString(u"A.css"), true);
  EXPECT_TRUE(folder.IsHidden(CString(u"a.CSS")));
  // The name was hidden as "A.css" and is shown again under another spelling, so removal ignores
  // case as well.
  folder.SetHidden(CString(u"a.css"), false);
  EXPECT_FALSE(folder.IsHidden(CString(u"A.css")));
}

TEST_F(StyleFolderTest, ErrorCodesChooseTheirMessages) {
  // Code 18 is the one case here whose message is found by a key, with a text id of 0; the others
  // have an id and no key.
  const struct {
    int code;
    int textId;
    bool keyed;
  } cases[] = {{1, 10881, false},  {14, 10894, false}, {15, 11240, false},
               {16, 11203, false}, {18, 0, true},      {17, 11260, false}};
  for (const auto& c : cases) {
    const StyleFolderErrorMessage message = StyleFolderErrorReport(c.code);
    EXPECT_EQ(message.textId, c.textId) << c.code;
    EXPECT_EQ(message.key != nullptr, c.keyed) << c.code;
  }
}

TEST_F(StyleFolderTest, StyleSetWritesShorthandsIntoItsOwnSplitRule) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u"h1, h2 { font-weight: bold; color: red }\nul { list-style-type: disc }\n");
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& folder = *root->GetChild(0);
  // The comma calls GetSheet first and drops its result; GetSharedSheet is asked only after that.
  const std::shared_ptr<StyleSheet> sheet = (folder.GetSheet(), folder.GetSharedSheet());
  const Rule& headings = *sheet->GetRule(0);
  std::vector<StyleSetEntry> entries;
  // This form of shared_ptr points at the rule's declarations but shares ownership of the whole
  // sheet, so the declarations cannot outlive the sheet they belong to. The last argument ties the
  // entry to h2, the second selector.
  entries.emplace_back(std::shared_ptr<DeclarationList>(sheet, headings.GetDeclarations()), &headings,
                       headings.GetSelectors()->GetSelector(1));
  SmartPointer<StyleSet> h2(new StyleSet(std::move(entries), nullptr, false));
  ASSERT_TRUE(h2->WriteFontShorthand(CString(u"italic"), CString(), CString(), CString(u"12pt"), CString(u"14pt"),
                                     CString(u"Arial"), folder));
  // Still the same style: a second edit goes to the split rule.
  ASSERT_TRUE(
      h2->WriteBackgroundShorthand(CString(u"red"), CString(), CString(u"no-repeat"), CString(), CString(), folder));
  // The same values again change nothing, so the result is false.
  EXPECT_FALSE(
      h2->WriteBackgroundShorthand(CString(u"red"), CString(), CString(u"no-repeat"), CString(), CString(), folder));

  // Taken only now because the split moved ul from index 1 to index 2.
  const Rule& list = *sheet->GetRule(2);
  SmartPointer<StyleSet> ul(new StyleSet(sheet, list));
  ASSERT_TRUE(ul->WriteListStyleShorthand(CString(u"square"), CString(u"none"), CString(u"inside"), folder));
  folder.WriteBack();
  // The font shorthand replaces the copied font-weight in h2, while h1 keeps its own. In the same
  // way list-style replaces list-style-type in ul.
  EXPECT_EQ(StyleText(style),
            "h1 { font-weight: bold; color: red }\n"
            "h2 { color: red; font: italic 12pt/14pt Arial; background: red no-repeat }\n"
            "ul {list-style: square none inside  }\n");
}

TEST_F(StyleFolderTest, TheLookupTableKeepsThePageFolderUntilTheSheetsChange) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u"p { color: red }\n");
  ::Run* other = page.Element(nullptr, TAG_P);
  const std::shared_ptr<StyleFolder> root = page.Table().GetStyleFolder(true);
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(page.Table().GetStyleFolder(true), root);
  // A run that has no folder is ignored, and the existing child stays.
  page.Table().RemoveFolderForRun(other);
  EXPECT_EQ(root->GetChildCount(), 1);
  // A write-back makes the page's styles be found again, the folder too.
  ASSERT_NE(root->GetChild(0)->CreateRule(CString(u"h1"), CString()), nullptr);
  root->WriteBack();
  // Passing false returns the folder the table already holds, even after a write-back; passing
  // true is what builds a new one.
  EXPECT_EQ(page.Table().GetStyleFolder(false), root);
  const std::shared_ptr<StyleFolder> fresh = page.Table().GetStyleFolder(true);
  // The old root is still held here, so the new one cannot have been given its address by chance.
  EXPECT_NE(fresh, root);
  // The new root read the STYLE again: p as before, and the h1 that was written back.
  EXPECT_EQ(fresh->GetChild(0)->GetRuleCount(), 2);
  page.Table().RemoveFolderForRun(style);
  EXPECT_EQ(fresh->GetChildCount(), 0);

  // A rebuild lets go of the children even of a root someone still holds.
  RefreshDocumentStyles(page);
  const std::shared_ptr<StyleFolder> held = page.Table().GetStyleFolder(true);
  ASSERT_EQ(held->GetChildCount(), 1);
  // Holding the child keeps it alive after the reset, so that its parent pointer can be checked.
  // The parent is a plain pointer and would dangle if it were not cleared.
  const std::shared_ptr<StyleFolder> child = held->GetChild(0)->shared_from_this();
  EXPECT_EQ(child->GetParent(), held.get());
  page.Table().ResetRootFolder();
  EXPECT_EQ(held->GetChildCount(), 0);
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_NE(page.Table().GetStyleFolder(false), held);
}

TEST_F(StyleFolderTest, AStyleWithoutARuleOfItsOwnGetsOneRightAfterItsLastRule) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u"h1, p { color: red }\nh2 { }\nq { color: red }\n");
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* p = page.Element(body, TAG_P);
  ::Run* q = page.Element(body, TAG_Q);
  // The table keeps the root, so the reference stays valid after the temporary pointer is gone.
  StyleFolder& sheet = *page.Table().GetStyleFolder(true)->GetChild(0);
  const auto set = [&](::Run* run) { return page.Table().GetComputedStyle(run, kStyleOwnRules | kStyleNoCache); };
  // Only a rule of several selectors gives p its style: a new rule follows
  // it, so that later rules still override it as before.
  ASSERT_TRUE(set(p)->SetDeclaration(STYLE_PROP_MARGIN_TOP, CString(u"1px"), sheet));
  // q's own rule takes the property.
  ASSERT_TRUE(set(q)->SetDeclaration(STYLE_PROP_MARGIN_TOP, CString(u"2px"), sheet));
  sheet.WriteBack();
  // The shared "h1, p" rule is not split here: p gets a rule with only the new margin, placed
  // before h2. The rule for q has a single selector and takes the margin itself.
  EXPECT_EQ(StyleText(style),
            "h1, p { color: red }\np {\nmargin-top: 1px\n}\nh2 { }\nq { color: red; margin-top: 2px }\n");
}

}  // namespace
