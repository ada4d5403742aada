/*
 * Covers the temporary document's error codes, the borrowing and closing done by DocumentForPath,
 * and several CZCorvelDoc answers about linked scripts, template titles and class identity. The
 * tests write real files to a scratch folder and steer the program through global service hooks,
 * which the fixture clears after each test.
 */
#include "engine/document/files/temp_corvel_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/neighbours/app_neighbours.h"

namespace {

// Counts what the document reports. lastResult starts at -1, so a 0 proves that a parse really was
// reported.
class ParseObserver : public TempDocumentObserver {
 public:
  void OnLoadSaveError(LPCTSTR, CException*, BOOL saving, UINT, TempCorvelDoc*) override {
    ++errors;
    lastSaving = saving != FALSE;
  }
  void OnParsed(int result, HTMLParserContext* parser) override {
    ++parsed;
    lastResult = result;
    sawParser = parser != nullptr;
  }
  int errors = 0;
  bool lastSaving = false;
  int parsed = 0;
  int lastResult = -1;
  bool sawParser = false;
};

class TempCorvelDocTest : public ::testing::Test {
 protected:
  ~TempCorvelDocTest() override {
    // The hooks are global and some tests point them at their own data, so they are reset before
    // the next test can call them.
    GetDocumentCommandServices() = DocumentCommandServices();
    GetAppNeighbours().findSiteRootForURL = nullptr;
  }

  DocumentTestServices services_;
  ScratchFolder files_{"temp_doc"};
};

TEST_F(TempCorvelDocTest, LoadAndSaveFailuresBecomeErrorCodes) {
  ParseObserver observer;
  TempCorvelDoc doc(&observer, 1);
  int error = -1;
  EXPECT_FALSE(doc.OpenWithErrorCode(files_.Path("missing.html"), &error));
  EXPECT_EQ(error, kTempDocNotFound);

  ASSERT_TRUE(doc.OpenWithErrorCode(files_.Write("page.html", "<p>x</p>"), &error));
  EXPECT_EQ(error, kTempDocNoError);
  // Just the good page was parsed; the missing file never got that far.
  EXPECT_EQ(observer.parsed, 1);
  EXPECT_EQ(observer.lastResult, 0);
  EXPECT_TRUE(observer.sawParser);

  const CString locked = files_.Write("locked.html", "<p>old</p>");
  // With only the owner's read permission left, the save cannot write the file, and the refusal
  // must arrive as the saving code, 4, rather than the loading one, 7.
  std::filesystem::permissions(pl::ToUtf8(locked.View()), std::filesystem::perms::owner_read);
  EXPECT_FALSE(doc.SaveWithErrorCode(locked, &error));
  EXPECT_EQ(error, kTempDocAccessDeniedSaving);
  // One error, not two: OpenWithErrorCode refuses the missing file before the open, so the
  // observer hears only of the failed save.
  EXPECT_EQ(observer.errors, 1);
  EXPECT_TRUE(observer.lastSaving);
  EXPECT_EQ(ReadFileBytes(pl::ToUtf8(locked.View())), "<p>old</p>") << "the file is left whole";
  std::filesystem::permissions(pl::ToUtf8(locked.View()), std::filesystem::perms::owner_all);

  EXPECT_TRUE(doc.SaveWithErrorCode(files_.Path("copy.html"), &error));
  // The code from the failed save must not linger after a good one.
  EXPECT_EQ(error, kTempDocNoError);
}

TEST_F(TempCorvelDocTest, DocumentForPathUsesAnOpenDocumentAndClosesOnlyItsOwn) {
  // Static, so the lambda below can read it without a capture.
  static CorvelDoc* open;
  CorvelDoc editorDocument;
  open = &editorDocument;
  ASSERT_TRUE(editorDocument.OnOpenDocument(files_.Write("open.html", "<p>open</p>")));
  GetDocumentCommandServices().openDocuments = [] { return std::vector<CorvelDoc*>{open}; };
  {
    // The path is already in the open list, so the scope borrows the editor's document, and
    // leaving the scope must not close it.
    DocumentForPath scope(files_.Path("open.html"), false);
    EXPECT_EQ(scope.GetDocument(), &editorDocument);
    EXPECT_FALSE(scope.OpenedHere());
  }
  EXPECT_NE(editorDocument.GetBodyRun(), nullptr) << "the editor's document stays open";
  {
    // This file is not in the list, so the scope opens it itself; the true argument shows up as
    // lookup word 0 being 1.
    DocumentForPath scope(files_.Write("closed.html", "<p>closed</p>"), true);
    ASSERT_NE(scope.GetDocument(), nullptr);
    EXPECT_TRUE(scope.OpenedHere());
    EXPECT_EQ(scope.GetDocument()->GetLookupLoadWord(0), 1);
    EXPECT_EQ(SourceOf(*scope.GetDocument()), "<p>closed</p>");
  }
  DocumentForPath missing;
  EXPECT_EQ(missing.Open(files_.Path("nothing.html")), 0);
  // A failed open deletes its document and leaves the scope empty.
  EXPECT_EQ(missing.GetDocument(), nullptr);

  OpenDocumentIterator iterator;
  CorvelDoc* document = nullptr;
  // With one open document the first call returns it and the second reports the end.
  EXPECT_EQ(GetNextDocument(iterator, &document), 1);
  EXPECT_EQ(document, &editorDocument);
  EXPECT_EQ(GetNextDocument(iterator, &document), 0);
  RefreshAllReformatters();
}

TEST_F(TempCorvelDocTest, OnlyLinkedScriptsInsideTheSiteAreRead) {
  static CString siteRoot;
  siteRoot = files_.Path("site");
  GetAppNeighbours().findSiteRootForURL = [](const CString&) { return siteRoot; };
  std::filesystem::create_directories(pl::ToUtf8(files_.Path("site/js").View()));
  // The script has a plain function, one assigned without a name and one with two spaces after the
  // keyword. The page links it as "js/lib.js?v=2", so the query must be dropped to find the file.
  files_.Write("site/js/lib.js",
               "// helpers\nfunction linkedOne(a) {}\nvar x = function () {};\nfunction  linkedTwo(){}\n");
  // Lies beside the site folder; "../outside.js" from site/page.html leads to it, but it is
  // outside the root and must not be read.
  files_.Write("outside.js", "function outsideOne() {}\n");
  CZCorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(
      files_.Write("site/page.html",
                   "<html><head><script src=\"js/lib.js?v=2\"></script><script src=\"../outside.js\"></script>"
                   "<script>function inlineOne() {}</script></head><body></body></html>")));
  // The zeros each test one limit: inlineOne is in the page itself, outsideOne is outside the
  // site, "linked" is only the start of a name, and "function" is the keyword.
  struct Case {
    const char16_t* name;
    int expected;
  } cases[] = {{u"linkedOne", 1},  {u"linkedTwo", 1}, {u"inlineOne", 0},
               {u"outsideOne", 0}, {u"linked", 0},    {u"function", 0}};
  for (const Case& c : cases) EXPECT_EQ(doc.IsFunctionInLinkedScripts(c.name), c.expected) << pl::ToUtf8(c.name);
  // Switching the lookup off must hide even a name that was found a moment ago.
  doc.SetLinkedScriptLookup(false);
  EXPECT_EQ(doc.IsFunctionInLinkedScripts(u"linkedOne"), 0);
}

// A page without a template may edit its title. In an instance the title must lie inside the
// DocTitle region; in the last case the only region is named "head" and the title stands before
// it, so the answer is 0.
TEST_F(TempCorvelDocTest, TheTitleOfAnInstanceIsEditableOnlyInItsRegion) {
  struct Case {
    const char* name;
    std::string page;
    int expected;
  } cases[] = {
      {"ordinary page", "<html><head><title>t</title></head><body></body></html>", 1},
      {"instance with a doctitle region",
       "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head>"
       "<!-- InstanceBeginEditable name=\"DocTitle\" --><title>t</title><!-- InstanceEndEditable -->"
       "</head><body></body><!-- InstanceEnd --></html>",
       1},
      {"instance without one",
       "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title>"
       "<!-- InstanceBeginEditable name=\"head\" --><!-- InstanceEndEditable -->"
       "</head><body></body><!-- InstanceEnd --></html>",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZCorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(files_.Write("title.html", c.page)));
    EXPECT_EQ(doc.HasEditableDocTitle(), c.expected);
  }
}

// IsKindOf accepts the class itself and its bases, so a preview is also a CZCorvelDoc, but an
// ordinary page is not a preview.
TEST_F(TempCorvelDocTest, PreviewDocumentsAreKnownByTheirClass) {
  CorvelDocForLibPreview preview;
  EXPECT_TRUE(preview.IsKindOf(RUNTIME_CLASS(CorvelDocForLibPreview)));
  EXPECT_TRUE(preview.IsKindOf(RUNTIME_CLASS(CZCorvelDoc)));
  CZCorvelDoc page;
  EXPECT_FALSE(page.IsKindOf(RUNTIME_CLASS(CorvelDocForLibPreview)));
}

}  // namespace
