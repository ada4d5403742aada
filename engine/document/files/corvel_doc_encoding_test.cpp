/*
 * Checks that a change of a document's encoding reaches the declaration in its source: the charset
 * meta, the XML declaration, its echoed PHP form or the style sheet's @charset rule. A test writes
 * a small page into a scratch folder, opens it, changes the encoding and compares the source text,
 * often with the modified flag and the undo count. Guards with made-up answers stand in for locked
 * template regions. The XML declaration switch and the default encoding setting are program-wide,
 * so a test that sets one puts it back right after the call that needs it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/corvel_doc_encoding.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_type_info.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"

namespace {

class CorvelDocEncoding : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on with
  // whatever document it has.
  void Open(const char* name, const std::string& page) {
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write(name, page))) << pl::ToUtf8(doc_.GetLastError().View());
  }
  std::string Source() { return SourceOf(doc_); }

  // Members are built in this order and destroyed in reverse, so the services and the scratch
  // folder exist before the document and outlast it.
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_encoding"};
  CorvelDoc doc_;
  RunRange none_;
};

TEST_F(CorvelDocEncoding, PreviousEncodingIsKeptForOneStepBack) {
  Open("page.html", "<html><body>x</body></html>");
  // Puts 1252 in force and clears the flag, so that the checks after the next call speak of that
  // call alone.
  doc_.SetEncoding(1252);
  doc_.SetModifiedFlag(FALSE);
  doc_.ChangeEncoding(1252, TRUE, TRUE);
  EXPECT_FALSE(doc_.IsModified()) << "the encoding in force: nothing happens";
  EXPECT_EQ(doc_.GetPreviousEncoding(), -1);

  doc_.ChangeEncoding(65001, FALSE, FALSE);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(doc_.GetEncoding(), 65001);
  EXPECT_EQ(doc_.GetWritingEncoder().GetCodePage(), 65001);
  EXPECT_EQ(doc_.GetParsingEncoder().GetCodePage(), 65001);
  EXPECT_EQ(doc_.GetPreviousEncoding(), 1252);
  // Only one step is remembered. After 1252 to 65001 the previous encoding is 1252; going on to
  // 932 replaces it with 65001, and 1252 is forgotten. Returning to 65001 matches the remembered
  // value, which is then cleared to -1.
  doc_.ChangeEncoding(932, FALSE, FALSE);
  EXPECT_EQ(doc_.GetPreviousEncoding(), 65001);
  doc_.ChangeEncoding(65001, FALSE, FALSE);
  EXPECT_EQ(doc_.GetPreviousEncoding(), -1) << "back to the previous encoding";

  doc_.SetKeepEncoding(true);
  doc_.SetEncoding(1251);
  EXPECT_EQ(doc_.GetEncoding(), 65001) << "a kept encoding does not move";
}

TEST_F(CorvelDocEncoding, ContentTypeTexts) {
  Open("page.html", "<html><body>x</body></html>");
  int codePage = 0;
  // The word charset is matched in any case, and the space and the quotes around the name are
  // dropped. The name keeps its own spelling while the code page comes out as 932.
  EXPECT_EQ(doc_.SetEncodingFromContentType(u"text/html; CHARSET= \"Shift_JIS\"", &codePage), S_OK);
  EXPECT_EQ(codePage, 932);
  EXPECT_EQ(doc_.GetCharsetName().View(), u"Shift_JIS");
  EXPECT_TRUE(CorvelDoc::ContentTypeHasCharset(u"text/html; charset=utf-8"));
  // This test is stricter than the parser above: a space right after the equals sign counts as no
  // charset, although SetEncodingFromContentType accepted one.
  EXPECT_FALSE(CorvelDoc::ContentTypeHasCharset(u"text/html; charset= utf-8"));
  EXPECT_FALSE(CorvelDoc::ContentTypeHasCharset(u"text/html; charset="));
  EXPECT_FALSE(CorvelDoc::ContentTypeHasCharset(u"text/html"));
  CString extension;
  doc_.GetDefaultExtension(extension);
  EXPECT_EQ(extension.View(), u".html");
}

TEST_F(CorvelDocEncoding, MetaDeclarationFollowsTheEncodingAsAnUndoableEdit) {
  const std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
      "<body>x</body></html>";
  Open("page.html", page);
  ASSERT_NE(doc_.GetCharsetMetaRun(), nullptr);
  CString name;
  doc_.GetMetaCharset(name);
  EXPECT_EQ(name.View(), u"iso-8859-1");
  doc_.SetEncoding(65001);
  // The last argument of 0 adds nothing where a declaration is lacking; here one exists, so its
  // charset value is rewritten and the rest of the tag stays.
  ASSERT_EQ(doc_.UpdateCharsetDeclaration(65001, 0), S_OK);
  EXPECT_FALSE(doc_.IsModified()) << "a declaration edit leaves the flag as it was";
  EXPECT_EQ(Source(),
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
            "<body>x</body></html>");
  doc_.GetMetaCharset(name);
  EXPECT_EQ(name.View(), u"utf-8");
  CString source;
  doc_.GetMetaSource(source);
  EXPECT_EQ(pl::ToUtf8(source.View()), "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  // Right after open there is no step to join: the change is one of its own.
  ASSERT_EQ(doc_.GetHistory().UndoCount(), 1);
  // The edit left the modified flag alone but still made an undo step, and undoing it must bring
  // the page back exactly.
  ASSERT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), page);
}

TEST_F(CorvelDocEncoding, MetaIsAddedWhereThePageHasRoomForIt) {
  struct Case {
    const char* page;
    int templateCreated;
    const char* expected;
  };
  // With a written HEAD the meta goes on a line of its own after the title. Without one the result
  // turns on templateCreated: 1 leaves the page alone, while 0 puts the meta right after the html
  // tag, still without writing a head tag.
  const Case cases[] = {
      {"<html><head><title>t</title></head><body>x</body></html>", 1,
       "<html><head><title>t</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
       "\r\n</head><body>x</body></html>"},
      // An implied HEAD of a page the document template opened gets none.
      {"<html><body>x</body></html>", 1, "<html><body>x</body></html>"},
      {"<html><body>x</body></html>", 0,
       "<html>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><body>x</body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // A new document for each case, so that no encoding or cached run carries over from the last
    // one.
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("add.html", c.page)));
    // The pages carry no doctype, so the kind is set by hand, and it must be set before the
    // encoding changes.
    doc.GetDocTypeInfo().kind = DOCTYPE_HTML4;
    doc.SetTemplateCreated(c.templateCreated);
    doc.ChangeEncoding(65001, TRUE, TRUE);
    CString text;
    ASSERT_TRUE(doc.WriteSource(text));
    EXPECT_EQ(pl::ToUtf8(text.View()), c.expected);
    // The cached meta run must agree with the text: set where a meta was added, null where the
    // page stayed as it was.
    EXPECT_EQ(doc.GetCharsetMetaRun() != nullptr, std::string(c.expected).find("meta") != std::string::npos);
  }
}

TEST_F(CorvelDocEncoding, XmlDeclarationOnlyWhereTheKindAsksForIt) {
  Open("page.html", "<html><body>x</body></html>");
  doc_.GetDocTypeInfo().kind = DOCTYPE_XHTML;
  doc_.SetTemplateCreated(1);
  doc_.ChangeEncoding(65001, TRUE, TRUE);
  EXPECT_EQ(doc_.GetXmlDeclarationRun(), nullptr) << "the switch is off";

  // The switch is read while the encoding changes, so it needs to be on only around this call. The
  // call names 1252 because 65001 is already in force, and asking for that again would do nothing.
  SetXhtmlXmlDeclarationSwitch(true);
  doc_.ChangeEncoding(1252, TRUE, TRUE);
  SetXhtmlXmlDeclarationSwitch(false);
  ASSERT_NE(doc_.GetXmlDeclarationRun(), nullptr);
  // New lines are written with the preferred line break.
  EXPECT_EQ(Source(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<html><body>x</body></html>");
  // An existing declaration follows later changes, switch or not; the
  // change joins the edit that changed the encoding.
  ASSERT_EQ(doc_.BeginEdit(none_, EditDescriptor(87)), S_OK);
  // The switch is off again by now, yet the declaration is updated because it already exists.
  doc_.ChangeEncoding(65001, TRUE, FALSE);
  doc_.EndEdit();
  EXPECT_EQ(Source(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html><body>x</body></html>");
  // One undo is enough to bring back windows-1252, because the declaration was changed inside the
  // edit opened above and not in a step of its own.
  ASSERT_EQ(doc_.Undo(none_, 0), S_OK);
  EXPECT_EQ(Source(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<html><body>x</body></html>");
}

TEST_F(CorvelDocEncoding, PhpPageGetsAnEchoedDeclarationAndLaterChangesEditItsValue) {
  Open("page.php", "<html><body><?php echo 1; ?></body></html>");
  // The document holds only a pointer to this local profile, so the pointer has to be cleared
  // before the test returns; the fixture's document outlives it.
  BlankDocumentProfile php;
  php.id = u"PHP_MySQL";
  doc_.GetDocTypeInfo().documentType = &php;
  doc_.GetDocTypeInfo().kind = DOCTYPE_XHTML;
  doc_.SetTemplateCreated(1);
  SetXhtmlXmlDeclarationSwitch(true);
  doc_.ChangeEncoding(65001, TRUE, TRUE);
  SetXhtmlXmlDeclarationSwitch(false);
  // The closing mark is split into two joined strings, because PHP would end its block at a
  // question mark followed by a greater-than sign, even inside quotes. Unlike the plain
  // declaration, no line break follows.
  EXPECT_EQ(Source(),
            "<?php echo \"<?xml version=\\\"1.0\\\" encoding=\\\"utf-8\\\"?\".\">\"; ?>"
            "<html><body><?php echo 1; ?></body></html>");
  // The echoed declaration is found again and only its encoding value changes, to shift_jis for
  // 932; the escaping around it stays.
  doc_.ChangeEncoding(932, TRUE, FALSE);
  EXPECT_EQ(Source(),
            "<?php echo \"<?xml version=\\\"1.0\\\" encoding=\\\"shift_jis\\\"?\".\">\"; ?>"
            "<html><body><?php echo 1; ?></body></html>");
  doc_.GetDocTypeInfo().documentType = nullptr;
}

TEST_F(CorvelDocEncoding, StyleSheetCharsetRule) {
  struct Case {
    const char* sheet;
    int add;
    const char* expected;
  };
  // An existing rule keeps its indent and its single quotes, and only the name is replaced.
  // Without a rule, add decides: 0 leaves the sheet alone, 1 puts a double-quoted rule on a new
  // first line. The unclosed rule in the last case is neither changed nor joined by a second one,
  // even with add at 1.
  const Case cases[] = {
      {"  @charset 'iso-8859-1';\nbody { color: red }\n", 0, "  @charset 'utf-8';\nbody { color: red }\n"},
      {"body { color: red }\n", 0, "body { color: red }\n"},
      {"body { color: red }\n", 1, "@charset \"utf-8\";\nbody { color: red }\n"},
      // A name that is not closed within its limit stays as it is.
      {"@charset 'iso-8859-1-and-a-name-far-too-long-to-be-any-charset;\n", 1,
       "@charset 'iso-8859-1-and-a-name-far-too-long-to-be-any-charset;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("sheet.css", c.sheet)));
    // Clears the flag first, so that the check below tells whether the update itself marked the
    // sheet as modified.
    doc.SetModifiedFlag(FALSE);
    ASSERT_EQ(doc.UpdateCharsetDeclaration(65001, c.add), S_OK);
    EXPECT_FALSE(doc.IsModified());
    CString text;
    ASSERT_TRUE(doc.WriteSource(text));
    EXPECT_EQ(pl::ToUtf8(text.View()), c.expected);
  }
}

}  // namespace

namespace {

TEST_F(CorvelDocEncoding, SourceOnlyDocumentsByExtensionAndKind) {
  CorvelDoc sheet;
  ASSERT_TRUE(sheet.OnOpenDocument(scratch_.Write("only.css", "p { color: red }")));
  EXPECT_TRUE(sheet.IsSourceOnlyDocument());
  Open("page.html", "<html><body>x</body></html>");
  doc_.GetDocTypeInfo().kind = DOCTYPE_HTML4;
  EXPECT_FALSE(doc_.IsSourceOnlyDocument());
  // Only the kind changes here and the answer flips, so it is worked out when asked and not stored
  // at opening.
  doc_.GetDocTypeInfo().kind = DOCTYPE_UNKNOWN;
  EXPECT_TRUE(doc_.IsSourceOnlyDocument());
}

// A page with locked regions; clipping a range answers the result given.
class LockedPageGuard : public DocRegionGuard, public LockedRegionQueries {
 public:
  explicit LockedPageGuard(int clipResult) : clipResult_(clipResult) {}
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  // The guard answers the region queries itself, so the pointer is good only as long as the guard
  // lives.
  LockedRegionQueries* Regions() override { return this; }
  // The range is left as it came; callers get nothing but the fixed answer.
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return clipResult_; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }

 private:
  int clipResult_;
};

// A template instance whose every region is locked.
class NothingEditable final : public LockedPageGuard {
 public:
  NothingEditable() : LockedPageGuard(3) {}
};

// A page whose locked objects are the runs named, whatever the editable
// regions inside them.
class LockedObjectRuns final : public LockedPageGuard {
 public:
  LockedObjectRuns() : LockedPageGuard(0) {}
  // Only the runs at the two ends are compared; offsets and runs in between play no part. While
  // locked is null, a range matches only if one of its ends has no run.
  bool RangeTouchesLockedObject(const RunRange& range) const override {
    return range.start.run == locked || range.end.run == locked;
  }
  Run* locked = nullptr;
};

TEST_F(CorvelDocEncoding, ACharsetDeclarationInsideALockedObjectStays) {
  const std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
      "<body>x</body></html>";
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    Open("page.html", page);
    auto guard = std::make_unique<LockedObjectRuns>();
    // The run belongs to the page just opened, so it is fetched after Open, and before the guard
    // is moved into the document, which leaves this pointer empty.
    if (locked) guard->locked = doc_.GetCharsetMetaRun();
    doc_.SetRegionGuard(std::move(guard));
    doc_.SetEncoding(65001);
    // The update succeeds in both passes: a locked declaration is passed over, not reported as a
    // failure.
    ASSERT_EQ(doc_.UpdateCharsetDeclaration(65001, 0), S_OK);
    CString name;
    doc_.GetMetaCharset(name);
    EXPECT_EQ(pl::ToUtf8(name.View()), locked ? "iso-8859-1" : "utf-8");
  }
}

TEST_F(CorvelDocEncoding, DefaultTitleIsWrittenAgainOnlyWhereNewPagesNeedAnotherEncoding) {
  const int system = GetDefaultCodePage();
  // Picks a code page that differs from the system's on any machine: 1250 where the system uses
  // 1251, otherwise 1251.
  const int other = system == 1251 ? 1250 : 1251;
  // The title is replaced only when new pages use a code page that is neither the system's nor
  // UTF-8. The last case has such a code page too, but its locked regions keep the title.
  const struct {
    int newPages;
    bool locked;
    const char* title;
  } cases[] = {
      {other, false, "Untitled Document"},
      {system, false, "Mine"},
      {65001, false, "Mine"},
      {other, true, "Mine"},
  };
  const int saved = GetDefaultEncodingSetting();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newPages);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("titled.html", "<html><head><title>Mine</title></head></html>")));
    if (c.locked) doc.SetRegionGuard(std::make_unique<NothingEditable>());
    SetDefaultEncodingSetting(c.newPages);
    doc.ReapplyDefaultTitle(1);
    // Put back before anything is checked, so that later cases and other tests do not see the
    // changed setting.
    SetDefaultEncodingSetting(saved);
    EXPECT_EQ(SourceOf(doc), std::string("<html><head><title>") + c.title + "</title></head></html>");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetHistory().UndoCount(), 0) << "the title of a new page is no step of its own";
    doc.SetRegionGuard(nullptr);
  }
}

}  // namespace
