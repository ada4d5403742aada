/*
 * Opens small pages from a scratch folder and checks what the document's whole-page operations
 * leave behind: emptying, writing, setting the DOCTYPE, copying from another page and saving
 * elsewhere. The checks read the page back as source text or as file bytes, and look at the undo
 * history where an operation should count as one edit or as none. The save tests steer the link
 * fix-up through the shared command services, which the fixture puts back to their defaults. The
 * last test drives the link rewriter alone, on plain URL strings without a document.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "foundation/files/file_url_paths.h"

namespace {

class CorvelDocSourceText : public ::testing::Test {
 protected:
  // The services outlive the fixture, and one test installs a function there that reads a flag
  // local to that test. Left in place, it would read a variable that is gone.
  ~CorvelDocSourceText() override { GetDocumentCommandServices() = DocumentCommandServices(); }

  DocumentTestServices services_;
  ScratchFolder files_{"source_text"};
  CorvelDoc doc_;
};

TEST_F(CorvelDocSourceText, ResetEmptiesTheTreeAndTheCache) {
  ASSERT_TRUE(doc_.OnOpenDocument(
      files_.Write("page.html", "<html><head><title>t</title></head><body><p>x</p></body></html>")));
  RunRange selection;
  doc_.GetSelection(&selection);
  // The paragraph is removed inside an edit so that there is something to undo. Without it the
  // later check that the history is empty would prove nothing.
  ASSERT_EQ(doc_.BeginEdit(selection, EditDescriptor(1)), S_OK);
  RemoveFirstParagraphOf(doc_);
  ASSERT_EQ(doc_.EndEdit(), S_OK);
  ASSERT_TRUE(doc_.CanUndo(0));
  EXPECT_EQ(doc_.ResetRuns(true), S_OK);
  EXPECT_EQ(doc_.GetRootRun()->FirstChildRaw(), nullptr);
  EXPECT_EQ(doc_.GetHTMLRun(), nullptr);
  EXPECT_EQ(doc_.GetBodyRun(), nullptr);
  EXPECT_EQ(doc_.GetTemplateInfoRun(), nullptr);
  EXPECT_FALSE(doc_.CanUndo(0));
  // Asking for the template root rebuilds the cache first.
  EXPECT_EQ(doc_.GetTemplateRootRun(), nullptr);
  // The rebuild supplies a BODY even for an emptied page, so this is no longer null although
  // nothing was opened in between.
  EXPECT_NE(doc_.GetBodyRun(), nullptr);
}

TEST_F(CorvelDocSourceText, WritingSizesTheNextBufferFromTheLongestText) {
  std::string big = "<p>";
  big.append(5000, 'a');
  big += "</p>\n<p>b</p>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("big.html", big)));
  CString text;
  ASSERT_TRUE(doc_.WriteDocumentToString(text, 1, 0, nullptr, 13));
  // The line feed of the file comes out as the carriage return asked for by 13. The text has 3 +
  // 5000 + 4 + 1 + 8 = 5016 characters, which becomes the length mark.
  EXPECT_EQ(pl::ToUtf8(text.View()), "<p>" + std::string(5000, 'a') + "</p>\r<p>b</p>");
  const int longest = doc_.GetLargestWrittenLength();
  EXPECT_EQ(longest, text.GetLength());
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("small.html", "<body><p>c</p>\n<p>d</p></body>")));
  ASSERT_TRUE(doc_.WriteDocumentToString(text, 1, 0, nullptr, 0));
  // A line break of 0 is neither 13 nor 10, so the pair is written.
  EXPECT_EQ(pl::ToUtf8(text.View()), "<body><p>c</p>\r\n<p>d</p></body>");
  // Neither opening another page nor writing a shorter text lowers the mark.
  EXPECT_EQ(doc_.GetLargestWrittenLength(), longest);

  RunRange second;
  ::Run* paragraph = doc_.GetBodyRun()->FirstChildRaw();
  while (paragraph && paragraph->tag != TAG_P) paragraph = paragraph->NextRaw();
  ASSERT_NE(paragraph, nullptr);
  second.SetRunSpan(paragraph, paragraph);
  ASSERT_TRUE(doc_.WriteRangeToString(second, text, 10)) << paragraph->tag << " " << pl::ToUtf8(text.View());
  // Only the paragraph comes out, without the BODY around it or the line break after it.
  EXPECT_EQ(pl::ToUtf8(text.View()), "<p>c</p>");
}

TEST_F(CorvelDocSourceText, TheFramesetDoctypeChangesOnlyOnce) {
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write(
      "frames.html", "<html><head><title>t</title></head><frameset><frame src=\"a.html\"></frameset></html>")));
  // The page has no DOCTYPE yet, so this call inserts one. The last call below finds it and
  // rewrites its text instead, which covers both ways through the method.
  EXPECT_EQ(doc_.SetFramesetDoctype(true), 1);
  ASSERT_NE(doc_.GetDocTypeRun(), nullptr);
  EXPECT_NE(SourceOf(doc_).find("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\""), std::string::npos);
  const int steps = doc_.GetHistory().UndoCount();
  EXPECT_EQ(doc_.SetFramesetDoctype(true), 0);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), steps) << "nothing recorded";
  EXPECT_EQ(doc_.SetFramesetDoctype(false), 1);
  EXPECT_NE(SourceOf(doc_).find("HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\""),
            std::string::npos);
}

TEST_F(CorvelDocSourceText, CopyingContentTakesTheOtherPageAsOneEdit) {
  CorvelDoc other;
  ASSERT_TRUE(other.OnOpenDocument(
      files_.Write("other.html", "<html><head><title>o</title></head><body><p>other</p></body></html>")));
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("mine.html", "<p>mine</p>")));
  EXPECT_EQ(doc_.CopyContentFrom(other), S_OK);
  EXPECT_EQ(SourceOf(doc_), SourceOf(other));
  EXPECT_EQ(doc_.GetBaseURL(), other.GetBaseURL());
  // Equal source could also come from sharing the other page's runs. Different BODY runs show that
  // the content was cloned.
  ASSERT_NE(doc_.GetBodyRun(), other.GetBodyRun());
  RunRange all;
  doc_.GetSelection(&all);
  // One Undo has to restore the old page, although the copy replaced every run under the root.
  ASSERT_EQ(doc_.Undo(all, 1), S_OK);
  EXPECT_EQ(SourceOf(doc_), "<p>mine</p>");
}

TEST_F(CorvelDocSourceText, SavingIntoAnotherFolderKeepsRelativeLinksOnTheirFiles) {
  bool wanted = true;
  // The function captures nothing and reaches the flag through this static pointer, which is set
  // again on each run because the flag itself is a local.
  static bool* wantedFlag;
  wantedFlag = &wanted;
  GetDocumentCommandServices().fixLinksOnEverySave = [] { return *wantedFlag; };
  std::filesystem::create_directories(pl::ToUtf8(files_.Path("site/a/b").View()));
  std::filesystem::create_directories(pl::ToUtf8(files_.Path("site/c").View()));
  const std::string page =
      "<p><a href=\"other.html\">o</a> <a href=\"../up.html#x\">u</a> <img src=\"img/i.gif\">"
      " <a href=\"/root.html\">r</a> <a href=\"http://example.org/x\">e</a> <a href=\"#top\">t</a></p>";
  ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("site/a/b/page.html", page)));

  struct Case {
    const char* name;
    bool wanted;
    const char* path;
    const char* expected;
  } cases[] = {
      {"same folder", true, "site/a/b/same.html", nullptr},
      {"other folder without the preference", false, "site/c/page.html", nullptr},
      {"other folder", true, "site/c/page.html",
       "<p><a href=\"../a/b/other.html\">o</a> <a href=\"../a/up.html#x\">u</a> <img src=\"../a/b/img/i.gif\">"
       " <a href=\"/root.html\">r</a> <a href=\"http://example.org/x\">e</a> <a href=\"#top\">t</a></p>"},
  };
  // Each case opens the original again, so the links are measured from site/a/b and not from the
  // folder of the previous save. The saves go to other names, which leaves the original file
  // unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wanted = c.wanted;
    ASSERT_TRUE(doc_.OnOpenDocument(files_.Path("site/a/b/page.html")));
    ASSERT_TRUE(doc_.SaveAsPath(files_.Path(c.path)));
    // Where no text is expected the saved bytes must equal the page as first written, so a link
    // that was rewritten needlessly shows up.
    EXPECT_EQ(ReadFileBytes(pl::ToUtf8(files_.Path(c.path).View())), c.expected ? c.expected : page);
  }
  // The fix-up leaves no edit open behind the save.
  EXPECT_EQ(doc_.GetEditDepth(), 0);
}

TEST_F(CorvelDocSourceText, AnUntitledPageAlwaysRunsTheFixUp) {
  ASSERT_TRUE(doc_.OnNewDocument());
  // An empty base URL means that the page has no folder yet. That it is filled afterwards is the
  // sign that the save gave it one.
  ASSERT_TRUE(doc_.GetBaseURL().IsEmpty());
  ASSERT_TRUE(doc_.SaveAsPath(files_.Path("new.html")));
  EXPECT_FALSE(doc_.GetBaseURL().IsEmpty());
}

TEST(RelocatedLinkRewriterTest, RewritesOnlyLinksThatMoveWithThePage) {
  RelocatedLinkRewriter validator(u"file:///s/c/", u"file:///s/a/b/", u"file:///s/", u"file:///s/");
  struct Case {
    const char16_t* link;
    const char16_t* expected;  // null: kept
  } cases[] = {
      {u"x.html", u"../a/b/x.html"},
      {u"../y.html?q=1", u"../a/y.html?q=1"},
      {u"sub/", u"../a/b/sub/"},
      {u"/root.html", nullptr},
      {u"#top", nullptr},
      {u"mailto:a@b.c", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    CString replacement;
    const int answer = validator.FoundLink(c.link, CString(), true, false, replacement);
    if (c.expected) {
      EXPECT_EQ(answer, LINK_REPLACED) << pl::ToUtf8(c.link);
      EXPECT_EQ(replacement, CString(c.expected)) << pl::ToUtf8(c.link);
    } else {
      // An answer of 0 means that the link stays as written, so the replacement string is not
      // looked at.
      EXPECT_EQ(answer, 0) << pl::ToUtf8(c.link);
    }
  }
  // Into another site, a root-relative link would name another file: it
  // keeps its file by its address.
  RelocatedLinkRewriter otherSite(u"file:///t/", u"file:///s/a/", u"file:///s/", u"file:///t/");
  CString replacement;
  EXPECT_EQ(otherSite.FoundLink(u"/root.html", CString(), true, false, replacement), LINK_REPLACED);
  EXPECT_EQ(replacement, CString(u"file:///s/root.html"));
}

}  // namespace
