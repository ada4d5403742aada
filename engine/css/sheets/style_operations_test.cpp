/*
 * Drives the style operations (creating, duplicating, deleting, attaching and opening styles and
 * sheets) against real files in a scratch folder and in-memory test pages. Whatever the operations
 * would ask the windows above them goes through hooks, which here read their answers from one
 * Answers struct and log what they were asked. The fixture installs these hooks before a test and
 * takes them out afterwards, and the lambdas reach the struct through a global pointer, so a test
 * can change an answer between two calls. Results are checked in the sheet text, the file bytes,
 * the page's list of edits and the message boxes shown.
 */
#include "engine/css/sheets/style_operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"
#include "engine/css/sheets/style_file_test_support.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

// A path that names no file yields INVALID_FILE_ATTRIBUTES, which has all bits set. Without the
// first check a missing file would pass for a read-only one.
bool IsReadOnly(const CString& path) {
  const DWORD attributes = GetFileAttributes(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The ASSERT macros return from the function they stand in, so a failure here ends this helper and
// marks the test failed, but the calling test runs on.
void MakeReadOnly(const CString& path) {
  ASSERT_TRUE(SetFileAttributes(path.GetString(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(IsReadOnly(path));
}

// What the windows above would answer, scripted per test.
struct Answers {
  // The pointers are not owned. They refer to pages that live on the test's own stack.
  std::map<std::u16string, IStyleDocument*> open;  // documents by path
  // Documents that a call to openDocument moves into the open map. A path without an entry stands
  // for a file that fails to open.
  std::map<std::u16string, IStyleDocument*> openable;
  bool makeWritable = false;
  // Holds one entry per question, refused or agreed, so its length tells how often the user was
  // bothered.
  std::vector<std::u16string> askedWritable;
  // Each attempt to open with its madeWritable flag, logged even when nothing opens.
  std::vector<std::pair<std::u16string, bool>> opened;
  // The new-style dialog: Cancel when target is null.
  StyleFolder* target = nullptr;
  // When empty, the scripted dialog accepts the proposed name as it stands.
  CString selector;
  int titleTextId = 0;
  CString proposedName;
  CString editor;  // empty: no outside editor
  bool editorIsSelf = false;
  // 0 is a successful launch. The values 1 to 4 each lead to a message box.
  int launchResult = 0;
  // IDCANCEL stops the edit, IDOK goes on and leaves the file read-only, and 3 goes on after
  // clearing the mark.
  int readOnlyAnswer = IDCANCEL;
  std::vector<std::u16string> dialogs;   // selector texts the management dialog got
  std::vector<std::u16string> launches;  // "path|arguments"
  // False plays an open sheet that did not get saved, which keeps it from being handed to the
  // outside editor.
  bool saves = true;
};
// Points at the running test's script and is null between tests, so the hooks may be called only
// between SetUp and TearDown.
Answers* answers = nullptr;

// The lambdas capture nothing and look through the global pointer at each call. That is why a test
// can alter its script halfway without installing the hooks again.
StyleOperationHooks ScriptedHooks() {
  StyleOperationHooks hooks;
  hooks.findOpenDocument = [](const CString& path) -> IStyleDocument* {
    auto found = answers->open.find(std::u16string(path.View()));
    return found == answers->open.end() ? nullptr : found->second;
  };
  hooks.confirmMakeWritable = [](const CString& path) {
    answers->askedWritable.emplace_back(path.View());
    return answers->makeWritable;
  };
  // Returns nothing, as the document is to be found afterwards through findOpenDocument. Adding it
  // to the open map is what makes that second lookup succeed.
  hooks.openDocument = [](const CString& path, bool madeWritable) {
    const std::u16string key(path.View());
    answers->opened.emplace_back(key, madeWritable);
    if (auto found = answers->openable.find(key); found != answers->openable.end()) answers->open[key] = found->second;
  };
  // Logs the title and the proposed name before answering, so a test can check them even after a
  // Cancel. A null target is the Cancel answer and makes the hook return false.
  hooks.chooseStyleName = [](CWnd*, StyleFolder&, int titleTextId, const CString& proposedName, StyleFolder*& target,
                             CString& selector) {
    answers->titleTextId = titleTextId;
    answers->proposedName = proposedName;
    target = answers->target;
    selector = answers->selector.IsEmpty() ? proposedName : answers->selector;
    return target != nullptr;
  };
  hooks.getExternalCSSEditor = [](StyleFolder&, CString& editorPath) {
    editorPath = answers->editor;
    return !editorPath.IsEmpty();
  };
  hooks.runManagementDialog = [](CWnd*, StyleFolder&, const CString& selectorText) {
    answers->dialogs.emplace_back(selectorText.View());
  };
  hooks.saveIfModified = [](IStyleDocument&, bool) { return answers->saves; };
  hooks.askReadOnly = [](const CString&) { return answers->readOnlyAnswer; };
  hooks.isEditorSelf = [](const CString&) { return answers->editorIsSelf; };
  // Logs the launch before giving the result, so failed launches count too. The editor's own path
  // is left out of the log entry.
  hooks.launchExternalEditor = [](const CString&, const CString& path, const CString& arguments) {
    answers->launches.push_back(std::u16string(path.View()) + u"|" + std::u16string(arguments.View()));
    return answers->launchResult;
  };
  return hooks;
}

// The test framework builds a new fixture for each test, so answers, message boxes and scratch
// files do not carry over from one test to the next.
struct StyleOperationsTest : testing::Test {
  void SetUp() override {
    // Set before the hooks go in, since the hooks read through this pointer without checking it.
    answers = &scripted;
    SetStyleOperationHooks(ScriptedHooks());
  }
  void TearDown() override {
    // The default hooks go back first, so that no scripted lambda is still installed when the
    // pointer becomes null.
    SetStyleOperationHooks(StyleOperationHooks());
    answers = nullptr;
  }
  // A page in the folder whose HEAD holds a STYLE and a LINK to "a.css":
  // its root folder's children are the STYLE (0) and the linked sheet (1).
  std::shared_ptr<StyleFolder> PageLinkingASheet(StyleTestPage& page) {
    folder.Write("a.css", "p {}\n");
    // The page needs its path before the folder tree is made, because the relative "a.css" is
    // resolved against the page's folder.
    page.SetPath(PathOf(folder, "page.htm"));
    ::Run* head = page.Element(nullptr, TAG_HEAD);
    page.Style(head, u"p {}\n");
    page.Link(head, u"a.css");
    return StyleFolder::ForDocument(page);
  }

  Answers scripted;
  pl::ScriptedMessageBoxes boxes;
  pl::ScratchFolder folder;
};

TEST_F(StyleOperationsTest, ReadOnlySheetFilesAreWrittenOnlyWhenTheUserAgrees) {
  folder.Write("a.css", "p {}\n");
  folder.Write("open.css", "p {}\n");
  const CString sheet = PathOf(folder, "a.css");
  const CString open = PathOf(folder, "open.css");
  // Kept for the whole test so that the made-writable flag can be read back from the shared folder
  // of this file.
  auto shared = StyleFolder::ForFile(sheet);
  MakeReadOnly(sheet);
  MakeReadOnly(open);
  StyleTestPage openPage;
  // This file is read-only as well, so it passes below because it is open and not because of its
  // attributes.
  scripted.open[std::u16string(open.View())] = &openPage;

  // Embedded sheets, addresses that name no file, writable and open files
  // pass without a question.
  for (const CString& url : {CString(), CString(u"http://example.com/a.css"), open, PathOf(folder, "missing.css")})
    EXPECT_TRUE(MakeSheetFileWritable(url)) << U8(url.View());
  EXPECT_TRUE(scripted.askedWritable.empty());

  // The script still refuses here: the file keeps its mark and the shared folder is not flagged.
  EXPECT_FALSE(MakeSheetFileWritable(sheet));
  EXPECT_TRUE(IsReadOnly(sheet));
  EXPECT_FALSE(shared->IsMadeWritable());
  scripted.makeWritable = true;
  EXPECT_TRUE(MakeSheetFileWritable(sheet));
  EXPECT_FALSE(IsReadOnly(sheet));
  EXPECT_TRUE(shared->IsMadeWritable());
  // Two questions in all, the refused one and the agreed one, both about the same path.
  EXPECT_EQ(scripted.askedWritable, (std::vector<std::u16string>(2, std::u16string(sheet.View()))));
}

// Sends new rules to an embedded sheet and then to a linked file, with a cancelled dialog, a
// malformed selector and a refused write in between.
TEST_F(StyleOperationsTest, NewStylesGoToTheChosenSheetAsOneEdit) {
  folder.Write("site.css", "h1 { color: red }\n");
  StyleTestPage page;
  page.SetPath(PathOf(folder, "page.htm"));
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  ::Run* style = page.Style(head, u"p { }\n");
  page.Link(head, u"site.css");
  auto root = StyleFolder::ForDocument(page);
  // The children follow the order in the head: the STYLE is 0 and the LINK is 1.
  StyleFolder& embedded = *root->GetChild(0);
  StyleFolder& linked = *root->GetChild(1);

  NewStyleResult result;
  EXPECT_FALSE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(), &result));  // Cancel
  scripted.target = &embedded;
  scripted.selector = CString(u".note");
  ASSERT_TRUE(
      NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(u"color: blue;  \n"), &result));
  EXPECT_EQ(scripted.titleTextId, kStyleNewStyleTitleTextId);
  EXPECT_EQ(result.folder, &embedded);
  // The sheet already holds "p { }" as rule 0, so the appended rule is number 1.
  EXPECT_EQ(result.rule, embedded.GetRuleAt(1));
  // The blanks and the line break after "color: blue;" are trimmed, and the closing brace gets a
  // line of its own.
  EXPECT_EQ(StyleText(style), "p { }\n.note {\ncolor: blue;\n}\n");
  // The cancelled call before this one left no edit behind.
  EXPECT_EQ(page.Edits(), std::vector<int>{kStyleEditNewStyle});

  // A text that is no rule changes nothing.
  scripted.selector = CString(u"{ broken");
  EXPECT_FALSE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(), &result));

  // A read-only file takes the style only when the user lets it be written.
  MakeReadOnly(linked.GetURL());
  scripted.target = &linked;
  scripted.selector = CString(u"h2");
  // makeWritable is still false here, so the write is refused and the sheet in memory keeps its
  // single h1 rule too.
  EXPECT_FALSE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(), &result));
  EXPECT_EQ(linked.GetRuleCount(), 1);
  scripted.makeWritable = true;
  ASSERT_TRUE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(u"margin: 0"), &result));
  // The rule is in the file as soon as the call returns. No semicolon is added after "margin: 0".
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "site.css"), "h1 { color: red }\nh2 {\nmargin: 0\n}\n");
  // Neither the Cancel, the malformed selector nor the refused write counts as an error worth a
  // message box.
  EXPECT_TRUE(boxes.Shown().empty());
}

// A style for the page itself goes into its STYLE, one made at the end of
// the head when it has none, as one edit.
TEST_F(StyleOperationsTest, AStyleForThePageItselfGoesIntoItsOwnStyle) {
  StyleTestPage page;
  page.SetPath(PathOf(folder, "page.htm"));
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  page.Link(head, u"site.css");
  auto root = StyleFolder::ForDocument(page);
  // Choosing the root folder means the page itself rather than one of its sheets.
  scripted.target = root.get();
  scripted.selector = CString(u".note");
  NewStyleResult result;
  ASSERT_TRUE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(u"color: blue"), &result));
  ::Run* style = head->GetLastChild();
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->tag, TAG_STYLE);
  // The rule is the whole text of the new STYLE, with no line break at the end. The next rule
  // therefore brings its own break in front, as checked further down.
  EXPECT_EQ(StyleText(style), ".note {\ncolor: blue\n}");
  // The LINK was child 0, and the STYLE made at the end of the head becomes child 1. The result
  // names that child and not the root that was chosen.
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(result.folder, root->GetChild(1));
  EXPECT_EQ(result.rule, root->GetChild(1)->GetRuleAt(0));
  // Making the element and filling it count as one edit together, so one undo step would cover
  // both.
  EXPECT_EQ(page.Edits(), std::vector<int>{kStyleEditNewStyle});
  // The next one joins that STYLE.
  scripted.selector = CString(u".aside");
  ASSERT_TRUE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(u"margin: 0"), &result));
  EXPECT_EQ(head->GetLastChild(), style);
  EXPECT_EQ(StyleText(style), ".note {\ncolor: blue\n}\n.aside {\nmargin: 0\n}");
  // A locked head takes none.
  StyleTestPage locked;
  ::Run* lockedHead = locked.Element(nullptr, TAG_HEAD);
  locked.Lock(lockedHead);
  auto lockedRoot = StyleFolder::ForDocument(locked);
  scripted.target = lockedRoot.get();
  // Here the failure does show a message box, and no empty STYLE is left in the head.
  EXPECT_FALSE(NewStyleRule(nullptr, *lockedRoot, kStyleNewStyleTitleTextId, CString(), CString(), &result));
  EXPECT_EQ(lockedHead->GetFirstChild(), nullptr);
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(StyleOperationsTest, ProgramSheetsTakeNoNewStyle) {
  folder.Write("ui/user_interface.css", "body {}\n");
  // Points the program's sheet folder at the scratch folder, so that the qvres: address is read
  // from the file written above.
  SetProgramStyleSheetFolder(CString(pl::FromNative(folder / "ui")));
  auto program = StyleFolder::ForFile(CString(u"qvres://user_interface.css"));
  scripted.target = program.get();
  scripted.selector = CString(u"p");
  NewStyleResult result;
  EXPECT_FALSE(NewStyleRule(nullptr, *program, kStyleNewStyleTitleTextId, CString(), CString(), &result));
  // This setting is global. It is reset before the first ASSERT below, which could leave the test
  // early and let the setting leak into later tests.
  SetProgramStyleSheetFolder(CString());
  EXPECT_EQ(program->GetRuleCount(), 1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupLocalizedString(u"cssPanel/warnNoAddToInternal")));
  // A refused call leaves no rule in the result.
  EXPECT_EQ(result.rule, nullptr);
}

// A sheet the page links to that is not made yet starts as an empty file
// and takes the new style; an address that names no file takes none.
TEST_F(StyleOperationsTest, ANewStyleForASheetFileNotMadeYetMakesTheFile) {
  StyleTestPage page;
  page.SetPath(PathOf(folder, "page.htm"));
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  page.Link(head, u"fresh.css");
  auto root = StyleFolder::ForDocument(page);
  // The link gets a child folder although its file does not exist, and that gives the dialog
  // something to choose.
  ASSERT_EQ(root->GetChildCount(), 1);
  scripted.target = root->GetChild(0);
  scripted.selector = CString(u".fresh");
  NewStyleResult result;
  ASSERT_TRUE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(u"color: red"), &result))
      << (boxes.Shown().empty() ? std::string() : pl::ToUtf8(boxes.Shown()[0].text));
  EXPECT_EQ(result.folder, root->GetChild(0));
  ASSERT_NE(result.rule, nullptr);
  // Tells the caller that the file was created by this call. The second call below reports false,
  // as the file exists by then.
  EXPECT_TRUE(result.madeFile);
  EXPECT_EQ(folder.Read(folder / "fresh.css"), ".fresh {\ncolor: red\n}");
  EXPECT_TRUE(boxes.Shown().empty());
  // Made once: the next style goes into the file as it is now.
  scripted.selector = CString(u".later");
  ASSERT_TRUE(NewStyleRule(nullptr, *root, kStyleNewStyleTitleTextId, CString(), CString(), &result));
  EXPECT_FALSE(result.madeFile);
  EXPECT_NE(folder.Read(folder / "fresh.css").find(".later"), std::string::npos);
}

// Duplicates one rule found by selector and one rule taken from an @media block. The expected
// names show how a free number is picked.
TEST_F(StyleOperationsTest, DuplicatesAreOfferedUnderANameOfTheirOwn) {
  StyleTestPage page;
  ::Run* style = page.Style(nullptr, u"p { color: red }\np2 { }\n@media print { .a { margin: 0 } }\n");
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& embedded = *root->GetChild(0);
  scripted.target = &embedded;
  NewStyleResult result;
  // The selector is found without regard to case: "P" matches the rule for p.
  ASSERT_TRUE(DuplicateStyleRuleBySelector(CString(u"P"), *root, &result));
  EXPECT_EQ(scripted.titleTextId, kStyleDuplicateTitleTextId);
  // p2 is already taken in the sheet, so counting goes on to p3.
  EXPECT_EQ(scripted.proposedName, CString(u"p3"));
  // Rule 2 of the sheet is the @media block, and its rule 0 is ".a". The name ".a2" is free, so it
  // is offered directly.
  ASSERT_TRUE(DuplicateStyleRule(*static_cast<MediaRule*>(embedded.GetRuleAt(2))->GetRule(0), embedded, &result));
  EXPECT_EQ(scripted.proposedName, CString(u".a2"));
  // Both copies land at the end of the sheet, the one from the @media block outside of it, and the
  // originals keep their text.
  EXPECT_EQ(StyleText(style),
            "p { color: red }\np2 { }\n@media print { .a { margin: 0 } }\n"
            "p3 {\n color: red\n}\n.a2 {\n margin: 0\n}\n");
  EXPECT_FALSE(DuplicateStyleRuleBySelector(CString(u"h1"), *root, &result));
}

// Covers deletion by selector and by rule, in linked and imported files, and then the two cases in
// which a rule must stay: a refused write and a locked element.
TEST_F(StyleOperationsTest, DeletingAStyleWritesTheSheetThatHoldsIt) {
  folder.Write("site.css", "@import \"more.css\";\nh1 { color: red }\n");
  folder.Write("more.css", "@media print {\n  .x { color: red }\n}\n.y {}\n");
  StyleTestPage page;
  page.SetPath(PathOf(folder, "page.htm"));
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  ::Run* locked = page.Style(head, u".z { }\n");
  ::Run* style = page.Style(head, u"p { }\nh1 { }\n");
  page.Link(head, u"site.css");
  page.Lock(locked);
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& site = *root->GetChild(2);
  ASSERT_NE(site.GetSheet(), nullptr);  // reads its imports too
  StyleFolder& more = *site.GetChild(0);

  // By selector from the page: its own sheets, the last first.
  ASSERT_TRUE(DeleteStyleRuleBySelector(CString(u"H1"), *root));
  // Both site.css and the second STYLE have an h1 rule. The linked sheet comes last, so its rule
  // goes, and only that one.
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "site.css"), "@import \"more.css\";\n");
  EXPECT_EQ(StyleText(style), "p { }\nh1 { }\n");
  // The change went to a file, yet the page records the edit.
  EXPECT_EQ(page.Edits(), std::vector<int>{kStyleEditDeleteStyle});
  // By rule, in an @media block of an imported sheet.
  const Rule* x = static_cast<MediaRule*>(more.GetRuleAt(0))->GetRule(0);
  ASSERT_TRUE(DeleteStyleRule(*x, *root));
  // Only the rule and its line break are cut. The two blanks of indentation before it stay, now in
  // front of the closing brace.
  EXPECT_EQ(pl::ScratchFolder::Read(folder / "more.css"), "@media print {\n  }\n.y {}\n");
  EXPECT_FALSE(DeleteStyleRule(*x, *root));  // gone already
  EXPECT_FALSE(DeleteStyleRuleBySelector(CString(u".none"), *root));

  // A read-only file refused by the user, and a locked STYLE, keep theirs.
  MakeReadOnly(more.GetURL());
  EXPECT_FALSE(DeleteStyleRuleBySelector(CString(u".y"), *root));
  // The @media block, empty by now, and ".y" are the two rules left.
  EXPECT_EQ(more.GetRuleCount(), 2);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(DeleteStyleRuleBySelector(CString(u".z"), *root));
  EXPECT_EQ(StyleText(locked), ".z { }\n");
  EXPECT_EQ(root->GetChild(0)->GetRuleCount(), 1);
  // The refused write stayed silent, because the user had just answered the question. The locked
  // STYLE shows one message.
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(StyleOperationsTest, AttachingAndRemovingSheetsShowTheirErrors) {
  folder.Write("a.css", "p {}\n");
  StyleTestPage page;
  page.SetPath(PathOf(folder, "page.htm"));
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  ::Run* style = page.Style(head, u"h1 {}\n");
  ::Run* locked = page.Style(head, u"h2 {}\n");
  page.Lock(locked);
  auto root = StyleFolder::ForDocument(page);
  StyleFolder& embedded = *root->GetChild(0);

  const int link = AttachStyleSheet(*root, CString(u"a.css"), kStyleFolderLink);
  // The result is the child's index in the folder. A new LINK goes in front of the sheets already
  // there, hence 0.
  ASSERT_EQ(link, 0);
  // Attaching a sheet that is already linked returns the existing index and records no further
  // edit.
  EXPECT_EQ(AttachStyleSheet(*root, CString(u"a.css"), kStyleFolderLink), link);
  EXPECT_EQ(page.Edits(), std::vector<int>{kStyleEditAttachLink});
  EXPECT_EQ(AttachStyleSheet(*root, CString(u"a.css"), 1), -1);  // no such kind
  EXPECT_TRUE(boxes.Shown().empty());
  // A web address is linked but never loaded; the page itself takes no
  // @import, and the LINK of the same sheet stays; a locked STYLE is never
  // removed.
  EXPECT_EQ(AttachStyleSheet(*root, CString(u"http://example.com/b.css"), kStyleFolderLink), -1);
  EXPECT_EQ(AttachStyleSheet(*root, CString(u"a.css"), kStyleFolderImport), -1);
  EXPECT_FALSE(RemoveLinkedSheet(*root, root->FindChildForRun(locked)));
  EXPECT_EQ(locked->GetParent(), head);
  // One message each for the web address, the @import into the page itself and the locked STYLE.
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[1].text, std::u16string(FormatStyleFolderError(18, CString()).View()));
  EXPECT_EQ(FindLinkedSheetIndex(*root, PathOf(folder, "a.css")), 1);  // after the web address

  // The index counts the children of the embedded sheet here, not those of the page.
  ASSERT_EQ(AttachStyleSheet(embedded, CString(u"a.css"), kStyleFolderImport), 0);
  EXPECT_EQ(StyleText(style), "@import url(\"a.css\");\nh1 {}\n");
  ASSERT_TRUE(RemoveLinkedSheet(embedded, 0));
  EXPECT_EQ(StyleText(style), "h1 {}\n");
  // Reads the LINK addresses from the head at each call, so the same lambda serves before and
  // after the removal.
  const auto links = [&] {
    std::vector<std::string> hrefs;
    for (::Run* child = head->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (child->tag == TAG_LINK) hrefs.push_back(U8(child->GetAttribute(ATTR_HREF, u"", false)));
    }
    return hrefs;
  };
  EXPECT_EQ(links(), (std::vector<std::string>{"http://example.com/b.css", "a.css"}));
  ASSERT_TRUE(RemoveLinkedSheet(*root, FindLinkedSheetIndex(*root, PathOf(folder, "a.css"))));
  EXPECT_EQ(FindLinkedSheetIndex(*root, PathOf(folder, "a.css")), -1);
  EXPECT_EQ(links(), std::vector<std::string>{"http://example.com/b.css"});
  // An index past the last child is refused and adds no edit.
  EXPECT_FALSE(RemoveLinkedSheet(*root, 7));
  // The second attach entry belongs to the web address: the call returned -1, but the LINK had
  // been put into the page.
  const std::vector<int> edits{kStyleEditAttachLink, kStyleEditAttachLink, kStyleEditAttachImport,
                               kStyleEditRemoveImport, kStyleEditRemoveElement};
  EXPECT_EQ(page.Edits(), edits);
}

TEST_F(StyleOperationsTest, LinkedSheetsAreFoundByTheirExactAddress) {
  StyleTestPage page;
  auto root = PageLinkingASheet(page);
  EXPECT_EQ(FindLinkedSheetIndex(*root, PathOf(folder, "a.css")), 1);
  // The comparison heeds case, and it is made with the full path. The address as written in the
  // HREF is not found either.
  EXPECT_EQ(FindLinkedSheetIndex(*root, PathOf(folder, "A.css")), -1);
  EXPECT_EQ(FindLinkedSheetIndex(*root, CString(u"a.css")), -1);
}

TEST_F(StyleOperationsTest, SheetDocumentsAreOpenedOnce) {
  StyleTestPage page;
  auto root = PageLinkingASheet(page);
  // Starts out as a non-null pointer so that the null written for the embedded sheet below can be
  // noticed.
  IStyleDocument* document = &page;
  EXPECT_FALSE(OpenSheetDocument(nullptr, &document));
  // An embedded sheet has no document of its own. The call succeeds and hands back null, which
  // callers must tell apart from a failure.
  EXPECT_TRUE(OpenSheetDocument(root->GetChild(0), &document));
  EXPECT_EQ(document, nullptr);

  StyleFolder& linked = *root->GetChild(1);
  const std::u16string path(linked.GetURL().View());
  EXPECT_FALSE(OpenSheetDocument(&linked, &document));  // the file does not open
  StyleTestPage sheetDocument;
  scripted.openable[path] = &sheetDocument;
  // The flag on the folder is what reaches the hook as madeWritable in the next call.
  linked.SetMadeWritable(true);
  ASSERT_TRUE(OpenSheetDocument(&linked, &document));
  EXPECT_EQ(document, &sheetDocument);
  ASSERT_TRUE(OpenSheetDocument(&linked, &document));
  // The second time it opens with the editing preference off: the file was
  // made writable here. The third finds it open.
  const std::vector<std::pair<std::u16string, bool>> opened{{path, false}, {path, true}};
  EXPECT_EQ(scripted.opened, opened);
}

// Each part appears only when its text is not empty, and the blank between them only when both do.
// Values are put in quotes, so "h1 em" stays one argument.
TEST_F(StyleOperationsTest, SelfEditorArguments) {
  const struct {
    const char16_t* page;
    const char16_t* selector;
    const char16_t* arguments;
  } cases[] = {
      {u"", u"", u""},
      {u"C:\\site\\a.htm", u"", u"/p\"C:\\site\\a.htm\""},
      {u"", u".note", u"/s\".note\""},
      {u"C:\\site\\a.htm", u"h1 em", u"/p\"C:\\site\\a.htm\" /s\"h1 em\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeSelfEditorArguments(CString(c.page), CString(c.selector)), CString(c.arguments))
        << U8(c.page) << " " << U8(c.selector);
  }
}

TEST_F(StyleOperationsTest, EditStyleSheetUsesTheOutsideEditorOnlyWhenOneIsSet) {
  StyleTestPage page;
  auto root = PageLinkingASheet(page);
  StyleFolder& linked = *root->GetChild(1);
  const std::u16string sheet(linked.GetURL().View());

  // No editor is scripted yet, so the management dialog opens with the selector and nothing is
  // launched.
  EditStyleSheet(nullptr, linked, CString(u".note"), &page);
  EXPECT_EQ(scripted.dialogs, std::vector<std::u16string>{u".note"});
  EXPECT_TRUE(scripted.launches.empty());

  scripted.editor = CString(u"/usr/bin/editor");
  scripted.editorIsSelf = true;
  EditStyleSheet(nullptr, linked, CString(u".note"), &page);
  // An embedded sheet is edited in the page's own file, so the page path is launched. There is no
  // selector and the file is the page, hence no arguments.
  EditStyleSheet(nullptr, *root->GetChild(0), CString(), &page);
  // An editor other than the program itself gets the path alone, without the /p and /s arguments.
  scripted.editorIsSelf = false;
  EditStyleSheet(nullptr, linked, CString(u".note"), &page);
  const std::u16string pagePath(page.GetDocumentPath().View());
  const std::vector<std::u16string> launched{sheet + u"|/p\"" + pagePath + u"\" /s\".note\"", pagePath + u"|",
                                             sheet + u"|"};
  EXPECT_EQ(scripted.launches, launched);

  // A read-only sheet: Cancel stops, the other choice clears the mark.
  MakeReadOnly(linked.GetURL());
  scripted.launches.clear();
  // The scripted answer is still IDCANCEL, its default.
  EditStyleSheet(nullptr, linked, CString(), &page);
  EXPECT_TRUE(scripted.launches.empty());
  scripted.readOnlyAnswer = IDOK;
  EditStyleSheet(nullptr, linked, CString(), &page);
  EXPECT_TRUE(IsReadOnly(linked.GetURL()));
  scripted.readOnlyAnswer = 3;
  EditStyleSheet(nullptr, linked, CString(), &page);
  EXPECT_FALSE(IsReadOnly(linked.GetURL()));
  // One launch for IDOK and one for 3. The cancelled call adds none.
  EXPECT_EQ(scripted.launches.size(), 2u);
  EXPECT_TRUE(boxes.Shown().empty());

  // An open sheet that is not saved on request is not handed over.
  StyleTestPage sheetDocument;
  scripted.open[sheet] = &sheetDocument;
  scripted.saves = false;
  EditStyleSheet(nullptr, linked, CString(), &page);
  EXPECT_EQ(scripted.launches.size(), 2u);

  // Launch failures each show their message.
  scripted.saves = true;
  // Each of the four results adds one box, and none was shown before this loop.
  for (int result : {1, 2, 3, 4}) {
    scripted.launchResult = result;
    EditStyleSheet(nullptr, linked, CString(), &page);
  }
  EXPECT_EQ(boxes.Shown().size(), 4u);
}

}  // namespace
