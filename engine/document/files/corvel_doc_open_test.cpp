/*
 * Opens page files and checks what the document makes of them: the runs it caches or supplies, the
 * encoding it settles on, and what it keeps when an open fails. Most tests write a page into a
 * scratch folder, open it and compare the source, or the bytes of a saved copy, with what went in.
 * Markup the document supplies for itself must therefore not show up in the output. The tests use
 * documents of their own; the model neighbours are shared by the program, and the test that
 * installs them resets them.
 */
#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/document_model_neighbours.h"
#include "engine/document/core/program_run_factory.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "platform/fs/test_files.h"

namespace {

class CorvelDocOpen : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_open"};

  std::string Source(CorvelDoc& doc) { return SourceOf(doc); }
};

// Both marks are needed for a run to count as omitted, and a null run does not count.
bool IsOmitted(const Run* run) {
  return run && run->internalAttrs.GetValue(ATTR_OMIT_START_TAG, nullptr) &&
         run->internalAttrs.GetValue(ATTR_OMIT_END_TAG, nullptr);
}

TEST_F(CorvelDocOpen, BareTextGetsOmittedStructureAndWritesBackUnchanged) {
  // The page has no html, head or body tag. The runs are made all the same and marked as omitted,
  // which is why the source comes back without them.
  const std::string page = "just <b>text</b>\n";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("bare.html", page))) << pl::ToUtf8(doc.GetLastError().View());
  ASSERT_NE(doc.GetHTMLRun(), nullptr);
  ASSERT_NE(doc.GetHeadRun(), nullptr);
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  EXPECT_TRUE(IsOmitted(doc.GetHTMLRun()));
  EXPECT_TRUE(IsOmitted(doc.GetHeadRun()));
  EXPECT_TRUE(IsOmitted(doc.GetBodyRun()));
  EXPECT_EQ(doc.GetHeadRun()->parent, doc.GetHTMLRun());
  EXPECT_EQ(Source(doc), page);
  EXPECT_FALSE(doc.IsModified());
  // The page has no title element, and the document's title is the file name.
  EXPECT_EQ(doc.GetTitle().View(), u"bare.html");
  EXPECT_TRUE(doc.GetDocumentURL().View().starts_with(u"file:")) << pl::ToUtf8(doc.GetDocumentURL().View());
  EXPECT_TRUE(doc.GetDocumentURL().View().ends_with(u"/bare.html"));
  EXPECT_TRUE(doc.GetBaseURL().View().ends_with(u"/"));
  // The base address is the start of the document's own address, cut after a slash, so relative
  // links resolve from the page's folder.
  EXPECT_TRUE(doc.GetDocumentURL().View().starts_with(doc.GetBaseURL().View()));

  EXPECT_FALSE(doc.HasFileChangedOnDisk());
  // The new content is four bytes longer, so the size in the stamp differs even if both writes get
  // the same file time.
  scratch_.Write("bare.html", page + "more");
  EXPECT_TRUE(doc.HasFileChangedOnDisk());
  // Saving writes the document's text over the outside change and takes a new stamp, so the file
  // counts as unchanged again.
  ASSERT_TRUE(doc.OnSaveDocument(doc.GetPathName()));
  EXPECT_FALSE(doc.HasFileChangedOnDisk());
  // A file that is gone differs from the stamp by its exists flag alone, whatever its time and
  // size were.
  std::filesystem::remove(pl::ToUtf8(doc.GetPathName().View()));
  EXPECT_TRUE(doc.HasFileChangedOnDisk());
}

TEST_F(CorvelDocOpen, FramesetPageGetsNoFramesHoldingTheBody) {
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(
      scratch_.Write("frames.html",
                     "<html><head><title>f</title></head><frameset cols=\"50%,50%\"><frame src=\"a.html\">"
                     "</frameset></html>")));
  ASSERT_NE(doc.GetFramesetRun(), nullptr);
  // The page has neither a noframes nor a body. Both are supplied: the noframes directly after the
  // frameset, and the body inside it.
  ASSERT_NE(doc.GetNoFramesRun(), nullptr);
  EXPECT_EQ(doc.GetFramesetRun()->NextRaw(), doc.GetNoFramesRun());
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  EXPECT_EQ(doc.GetBodyRun()->parent, doc.GetNoFramesRun());
  ASSERT_NE(doc.GetTitleRun(), nullptr);
  // A page without template markup leaves the cached template run null.
  EXPECT_EQ(doc.GetTemplateRun(), nullptr);
}

TEST_F(CorvelDocOpen, TemplateMarkupIsCached) {
  const std::string page =
      "<html><head><QVTemplate:Info codeOutsideHTMLIsLocked=\"false\"></QVTemplate:Info></head>"
      "<body><QVTInstance:FileInstance template=\"/t.dwt\"><p>x</p></QVTInstance:FileInstance></body></html>";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("instance.html", page)));
  // The two cached runs come from different places, the instance from the body and the info from
  // the head, and caching them must not alter the source.
  ASSERT_NE(doc.GetTemplateRun(), nullptr);
  EXPECT_EQ(doc.GetTemplateRun()->tag, TAG_QVTINSTANCE_FILEINSTANCE);
  ASSERT_NE(doc.GetTemplateInfoRun(), nullptr);
  EXPECT_EQ(doc.GetTemplateInfoRun()->tag, TAG_QVTEMPLATE_INFO);
  EXPECT_EQ(Source(doc), page);
}

TEST_F(CorvelDocOpen, CommentsBeforeTheDocTypeAndItsKind) {
  struct Case {
    const char* page;
    bool commentFlag;
    bool hasDocType;
  };
  // The first two pages differ by one dash: the comment closed with three dashes does not raise
  // the flag, the one closed with two does. In the last page the doctype comes after content, so
  // it is not taken as the page's doctype, yet it is still written back.
  const Case cases[] = {
      {"<!---x---><!DOCTYPE html><html><body>a</body></html>", false, true},
      {"<!---x--><!DOCTYPE html><html><body>a</body></html>", true, true},
      {"<!DOCTYPE html><html><body>a</body></html>", false, true},
      {"<p>first</p><!DOCTYPE html>", false, false},
  };
  for (const Case& c : cases) {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("doctype.html", c.page))) << c.page;
    EXPECT_EQ(doc.HasCommentBeforeDocType(), c.commentFlag) << c.page;
    EXPECT_EQ(doc.GetDocTypeRun() != nullptr, c.hasDocType) << c.page;
    EXPECT_EQ(Source(doc), c.page);
  }
}

TEST_F(CorvelDocOpen, XhtmlDocTypeIsParsedAsMarkup) {
  // As XML the unclosed paragraph and the bare attribute would not be
  // elements the markup rules close; as markup both read.
  const std::string page =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
      "<head><title>x</title></head><body><P>one<p>two</body></html>\n";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("page.xhtml", page)));
  EXPECT_TRUE(doc.IsXhtmlDocType());
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  ASSERT_NE(doc.GetXmlDeclarationRun(), nullptr);
  int paragraphs = 0;
  // Counts direct children only. The second paragraph has to close the first to give 2; nested
  // inside it, the count would be 1. The first tag is written as a capital P and must still be
  // known as a paragraph. Run is qualified because the test base class has a member of that name.
  for (::Run* child = doc.GetBodyRun()->FirstChildRaw(); child; child = child->NextRaw())
    paragraphs += child->tag == TAG_P;
  EXPECT_EQ(paragraphs, 2);
  EXPECT_EQ(doc.GetEncoding(), 65001);
  EXPECT_EQ(Source(doc), page);
}

TEST_F(CorvelDocOpen, FailedOpenKeepsThePreviousContent) {
  const std::string page = "<html><body><p>kept</p></body></html>";
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("good.html", page)));
  ::Run* body = doc.GetBodyRun();
  ::Run* text = body->FirstChildRaw()->FirstChildRaw();
  RunRange caret(RunPos{text, 4}, RunPos{text, 4}, 2);
  // The edit gives the document a changed text and an undo step, both of which the failed opens
  // below must leave alone.
  ASSERT_EQ(doc.InsertText(caret, u"!", 1), S_OK);
  const std::string edited = "<html><body><p>kept!</p></body></html>";
  ASSERT_EQ(doc.GetHistory().UndoCount(), 1);

  std::filesystem::create_directories(pl::ToUtf8(scratch_.Path("folder.html").View()));
  // One path for each way to fail: no file, a folder in place of a file, and a file with NUL
  // characters, which counts as binary. The binary content is given with its length of 12, since a
  // plain literal would end at the first NUL.
  const struct {
    CString path;
    const char16_t* reason;
  } failures[] = {
      {scratch_.Path("missing.html"), u"the file does not exist"},
      {scratch_.Path("folder.html"), u"was denied."},
      {scratch_.Write("binary.html", std::string("GIF89a\0\0\x01\x02\0x", 12)), u"the file is not a text file"},
  };
  for (const auto& failure : failures) {
    EXPECT_FALSE(doc.OnOpenDocument(failure.path)) << pl::ToUtf8(failure.path.View());
    EXPECT_TRUE(doc.GetLastError().View().starts_with(u"Could not open ")) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_TRUE(doc.GetLastError().View().ends_with(failure.reason)) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_EQ(Source(doc), edited);
    // The same body pointer shows that the old runs were kept, not thrown away and built again
    // from the text.
    EXPECT_EQ(doc.GetBodyRun(), body);
    EXPECT_TRUE(doc.GetPathName().View().ends_with(u"good.html"));
    EXPECT_EQ(doc.GetHistory().UndoCount(), 1) << "the page's edits can still be undone";
  }
  // After three failed opens the step still applies to the runs it was recorded on.
  ASSERT_EQ(doc.Undo(RunRange(), 1), S_OK);
  EXPECT_EQ(Source(doc), page);
}

TEST_F(CorvelDocOpen, KeepsEncodingMarkAndLineEndsWhenWrittenBack) {
  // The encoding is told by a UTF-8 mark, by a UTF-16 mark, and by a meta declaration without a
  // mark. The UTF-16 page is 12 bytes: two for the mark and two for each of its five characters.
  const struct {
    const char* name;
    std::string bytes;
    int codePage;
    bool mark;
  } pages[] = {
      {"mark.html", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>\r\n<p>two</p>\r\n", 65001, true},
      {"utf16.html", std::string("\xFF\xFE<\0p\0>\0\xE9\0\n\0", 12), 1200, true},
      {"latin.html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
       "<body>d\xE9j\xE0</body></html>\n",
       28591, false},
  };
  for (const auto& page : pages) {
    CorvelDoc doc;
    const CString path = scratch_.Write(page.name, page.bytes);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << page.name << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_EQ(doc.GetEncoding(), page.codePage) << page.name;
    EXPECT_EQ(doc.HasByteOrderMark(), page.mark) << page.name;
    const CString copy = scratch_.Path(std::string("copy-") + page.name);
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    // Comparing bytes, not text, catches a lost mark, changed line ends or a letter saved in
    // another encoding.
    EXPECT_EQ(ReadFileBytes(pl::ToUtf8(copy.View())), page.bytes) << page.name;
  }
}

// UTF-16 little-endian bytes of ASCII text.
std::string Utf16Bytes(const std::string& text) {
  std::string bytes;
  // Each character is followed by a zero high byte, so x becomes 78 00. This holds for ASCII only,
  // and the caller puts the byte-order mark in front.
  for (const char ch : text) bytes += std::string{ch, '\0'};
  return bytes;
}

TEST_F(CorvelDocOpen, AByteOrderMarkOutranksTheDeclarations) {
  const struct {
    const char* name;
    std::string text;
  } pages[] = {
      {"meta.html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
       "<body>x</body></html>"},
      {"decl.xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>x</r>"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    // The text declares iso-8859-1 while the mark says UTF-16 little-endian, so an encoding of
    // 1200 below can only come from the mark.
    const std::string bytes = "\xFF\xFE" + Utf16Bytes(page.text);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write(page.name, bytes))) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_EQ(doc.GetEncoding(), 1200);
    EXPECT_EQ(doc.GetWritingEncoder().GetCodePage(), 1200);
    EXPECT_TRUE(doc.HasByteOrderMark());
    // The mark is not part of the source, and the declaration keeps its iso-8859-1 although the
    // page is held and saved as UTF-16.
    EXPECT_EQ(Source(doc), page.text);
    const CString copy = scratch_.Path(std::string("copy-") + page.name);
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    EXPECT_EQ(ReadFileBytes(pl::ToUtf8(copy.View())), bytes);
    // Reopening the saved copy reads it the same way.
    ASSERT_TRUE(doc.OnOpenDocument(copy));
    EXPECT_EQ(doc.GetEncoding(), 1200);
  }
}

TEST_F(CorvelDocOpen, AForcedEncodingReadsThePageInIt) {
  // The bytes C3 A9 are one letter in UTF-8 but must come out as two characters in 28591. In the
  // last page the lone E9 is not valid UTF-8, so it reads as a letter only if the forced encoding
  // wins over the meta.
  const struct {
    std::string bytes;
    const char16_t* text;
  } pages[] = {
      {"<html><body>plain</body></html>", u"<html><body>plain</body></html>"},
      {"<p>\xC3\xA9</p>", u"<p>\u00C3\u00A9</p>"},
      {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
       "<body>\xE9</body></html>",
       u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
       u"<body>\u00E9</body></html>"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.bytes);
    CorvelDoc doc;
    // Has to be set before the open, because it decides how the file's bytes are decoded.
    doc.SetForcedEncoding(28591);
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("forced.html", page.bytes)));
    EXPECT_EQ(doc.GetEncoding(), 28591);
    CString text;
    ASSERT_TRUE(doc.WriteSource(text));
    EXPECT_EQ(text.View(), page.text);
  }
}

TEST_F(CorvelDocOpen, TheModelReachesTheDocumentThroughItsNeighbours) {
  // Connects the model's lookup functions to the document, so that the calls below reach it; a
  // null document answers with a null root.
  InstallDocumentModelNeighbours();
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(NeighbourDocumentRootRun(&doc), doc.GetRootRun());
  EXPECT_EQ(NeighbourDocumentRootRun(nullptr), nullptr);
  EXPECT_EQ(NeighbourApplicationRunFactory(), &doc.GetRunFactory());
  // The addresses are compared: documents share the program's one factory and do not hold copies.
  EXPECT_EQ(&doc.GetRunFactory(), &ProgramRunFactory());
  // The neighbours are global, so they are set back to their defaults for the tests that follow.
  GetModelNeighbours() = ModelNeighbours();
}

TEST_F(CorvelDocOpen, NewDocumentHasTheDefaultPage) {
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.IsNewDocument());
  ASSERT_NE(doc.GetBodyRun(), nullptr);
  ASSERT_NE(doc.GetTitleRun(), nullptr);
  // Unlike the structure supplied for bare text, the default page's body has real tags that are
  // written out.
  EXPECT_FALSE(IsOmitted(doc.GetBodyRun()));
  EXPECT_FALSE(doc.IsModified());
}

// Each page of a copy of the site is saved over itself: saved into another
// folder, a page would have its relative links moved.
TEST_F(CorvelDocOpen, SampleSiteOpensAndWritesBackByteIdentical) {
  const std::filesystem::path site = std::filesystem::path(pl::SourceDir()) / "samples" / "site";
  ScratchFolder out("corvel_doc_site");
  const std::filesystem::path copy = pl::ToUtf8(out.Path("site").View());
  std::filesystem::copy(site, copy, std::filesystem::copy_options::recursive);
  int pages = 0;
  // Walks the original site while opening and saving the copy, so the originals stay untouched as
  // the bytes to compare with.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".html" && ext != ".php" && ext != ".asp" && ext != ".dwt" && ext != ".lbi") continue;
    ++pages;
    const std::string path = entry.path().string();
    // The path relative to the site root leads to the same page in the copy.
    const std::string saved = (copy / std::filesystem::relative(entry.path(), site)).string();
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString(pl::FromUtf8(saved)))) << path << pl::ToUtf8(doc.GetLastError().View());
    ASSERT_TRUE(doc.OnSaveDocument(CString(pl::FromUtf8(saved)))) << path;
    EXPECT_EQ(ReadFileBytes(saved), ReadFileBytes(path)) << path;
  }
  // Guards against passing on an empty or misplaced sample folder, where the loop would compare
  // nothing.
  EXPECT_GE(pages, 15);
}

}  // namespace
