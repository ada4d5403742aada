// Replacing a page's content from new source with its selection, its error
// log and its encoding.
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/source/parser_error_log.h"
#include "engine/document/source/source_replacement.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"

namespace {

// Hands out a fixed source selection of 3 to 7 and keeps whatever pair it is given back. The
// recorded pair starts at -1, -1, which the getter never reports, so a restore that did not happen
// is told apart from one that did.
class RecordingHost : public ISourceSelectionHost {
 public:
  explicit RecordingHost(CorvelDoc* doc) : doc_(doc) {}
  CorvelDoc* ActiveDocument() override { return doc_; }
  bool GetSourceControlSelection(int* start, int* end) override {
    *start = 3;
    *end = 7;
    return true;
  }
  void SetSourceControlSelection(int start, int end) override { restored = {start, end}; }
  bool ShowsSourceBesideDesign() override { return false; }
  void ReleaseSelection() override { ++released; }

  std::pair<int, int> restored{-1, -1};
  int released = 0;

 private:
  CorvelDoc* doc_;
};

// The log shower is a free function with no object to hold its state, so its answer and its
// counter live here. SetUp puts both back, or one test's refusal would carry over into the next.
int logAnswer = IDOK;
int logsShown = 0;
// A call that is not modal gets the same answer but is not counted, so logsShown tells how often
// the replacement stopped to ask.
int AnswerLog(CorvelDoc&, const CString&, bool modal) {
  if (modal) ++logsShown;
  return logAnswer;
}

// Each test starts from kPage opened from a scratch file, with AnswerLog in place of the error
// log, so no test waits for a person to answer.
class SourceReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    logAnswer = IDOK;
    logsShown = 0;
    SetParserErrorLogShower(AnswerLog);
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage)));
  }
  // The shower is installed for the whole program, not for this fixture, so it has to be taken out
  // again before other tests run.
  void TearDown() override { SetParserErrorLogShower(nullptr); }

  // The request holds a pointer to the text, not a copy. The local string outlives the call, which
  // is all the request needs here. Both offsets stay -1 unless a test supplies them.
  int Replace(const std::string& markup, bool force = false, ISourceSelectionHost* host = nullptr, int start = -1,
              int end = -1) {
    const CString text(pl::FromUtf8(markup));
    SourceReplacement request;
    request.text = &text;
    request.force = force;
    request.host = host;
    request.sourceStart = start;
    request.sourceEnd = end;
    return doc_.ReplaceContentFromSource(request);
  }
  ::Run* Paragraph(int index) {
    // The counter moves only for P runs, since the tests before it in the condition fail first for
    // anything else. Index 2 therefore passes over two paragraphs and returns the third.
    // Paragraphs nested deeper than BODY's own children are not found, and too high an index gives
    // null.
    int seen = 0;
    for (::Run* run = doc_.GetBodyRun()->FirstChildRaw(); run; run = run->NextRaw())
      if (run->IsTagged() && run->tag == TAG_P && seen++ == index) return run;
    return nullptr;
  }
  int Steps() { return doc_.GetHistory().UndoCount(); }
  // Start and end are the same point, so this is a caret and not a stretch of text.
  void SelectIn(::Run* text, int offset) {
    RunRange caret;
    caret.Set(text, offset, text, offset, 2);
    doc_.SetKeptSelection(caret);
  }

  static constexpr const char* kPage = "<html><body><p>one</p><p id=\"b\">two</p><p>three</p></body></html>";
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_source_replace"};
  CorvelDoc doc_;
};

TEST_F(SourceReplace, IdenticalSourceRecordsNothingUnlessForced) {
  const int steps = Steps();
  EXPECT_EQ(Replace(kPage), kSourceUnchanged);
  EXPECT_EQ(Steps(), steps);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(SourceOf(doc_), kPage);

  // The same text that was refused a moment ago as unchanged now goes in and marks the page
  // modified, although the written source stays equal.
  EXPECT_EQ(Replace(kPage, true), kSourceReplaced);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(SourceOf(doc_), kPage);
}

TEST_F(SourceReplace, OneChangedAttributeKeepsTheOtherRunsAndTheSelection) {
  ::Run* first = Paragraph(0);
  ::Run* three = Paragraph(2)->FirstChildRaw();
  // Offset 2 lies between "th" and "ree". The paragraph is not the one being changed, so the caret
  // has a place to return to.
  SelectIn(three, 2);
  RecordingHost host(&doc_);
  const int steps = Steps();
  ASSERT_EQ(Replace("<html><body><p>one</p><p id=\"c\">two</p><p>three</p></body></html>", false, &host),
            kSourceReplaced);
  EXPECT_EQ(SourceOf(doc_), "<html><body><p>one</p><p id=\"c\">two</p><p>three</p></body></html>");
  // This compares addresses, not content: an equal paragraph built anew would fail. It shows that
  // the differ left the untouched run in the tree.
  EXPECT_EQ(Paragraph(0), first);
  EXPECT_EQ(Steps(), steps + 1);
  RunRange selection;
  doc_.GetSelection(&selection);
  ASSERT_NE(selection.start.run, nullptr);
  CString text;
  selection.start.run->GetText(text);
  // The selected run is checked by its text and offset, so the test asks for the same place in the
  // page and not for the same object.
  EXPECT_EQ(text, CString(u"three"));
  EXPECT_EQ(selection.start.offset, 2);
  EXPECT_EQ(host.restored, (std::pair<int, int>{3, 7})) << "the source control's selection comes back";
  EXPECT_EQ(host.released, 1);
  // The step count rose by exactly one, so a single Undo has to bring the whole old page back.
  ASSERT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(SourceOf(doc_), kPage);
}

TEST_F(SourceReplace, GivenSourceOffsetsBecomeTheSelection) {
  const std::string page = "<html><body><p>one</p><p>2</p><p>three</p></body></html>";
  // The search finds the ">" at 24 and the added one moves to the digit at 25, so the request
  // selects 25 to 26, the single character "2".
  const int at = static_cast<int>(page.find(">2<")) + 1;
  ASSERT_EQ(Replace(page, false, nullptr, at, at + 1), kSourceReplaced);
  RunRange selection;
  doc_.GetSelection(&selection);
  ASSERT_NE(selection.start.run, nullptr);
  CString text;
  selection.start.run->GetText(text);
  EXPECT_EQ(text, CString(u"2"));
}

TEST_F(SourceReplace, MarkupWithProblemsGoesInOnlyWhenTheLogIsAccepted) {
  const std::string broken = "<html><body><p>one</p><p>two\n<!-- never closed</body></html>";
  const int steps = Steps();
  // Refusing the log must leave no trace: the text, the undo count and the modified flag are all
  // compared with their state before the call.
  logAnswer = IDCANCEL;
  EXPECT_EQ(Replace(broken), kSourceDeclined);
  EXPECT_EQ(logsShown, 1);
  EXPECT_EQ(SourceOf(doc_), kPage);
  EXPECT_EQ(Steps(), steps);
  EXPECT_FALSE(doc_.IsModified());

  logAnswer = IDOK;
  EXPECT_EQ(Replace(broken), kSourceReplaced);
  // The counter runs on from the refused attempt, so 2 means that the log was shown once for each
  // try.
  EXPECT_EQ(logsShown, 2);
  EXPECT_NE(SourceOf(doc_), kPage);
}

TEST_F(SourceReplace, ANewCharsetDeclarationChangesTheEncoding) {
  const int before = doc_.GetEncoding();
  // If the page already opened as 65001, the last check would pass without the new declaration
  // having done anything.
  ASSERT_NE(before, 65001);
  ASSERT_EQ(Replace("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
                    "<body><p>one</p></body></html>"),
            kSourceReplaced);
  EXPECT_EQ(doc_.GetEncoding(), 65001);
}

// Changes far apart leave the differ several regions to commit one after
// another; each must land, and one Undo must take them all back.
TEST_F(SourceReplace, SeveralSeparateChangesGoInAsOneEdit) {
  static constexpr const char* kLong =
      "<html><head><title>t</title></head><body><p>one</p><p>two</p><p>three</p><p>four</p><p>five</p>"
      "<p>six</p></body></html>";
  // The cases cover changed text, a changed title, added comments, an added attribute, and
  // template markers that wrap runs already in the page. The last one also adds paragraphs around
  // the wrapped content.
  static const std::string kCases[] = {
      "<html><head><title>t</title></head><body><p>ONE</p><p>two</p><p>three</p><p>four</p><p>FIVE</p>"
      "<p>six</p></body></html>",
      "<html><head><title>T</title></head><body><p>one</p><p>two</p><p>THREE</p><p>four</p><p>five</p>"
      "<p>SIX</p></body></html>",
      "<html><head><title>t</title></head><body><!-- a --><p>one</p><p>two</p><!-- b --><p>three</p>"
      "<p>four</p><p>five</p><p>six</p><!-- c --></body></html>",
      "<html><head><title>t</title><!-- h --></head><body><p>one</p><p>two</p><p>three</p><p>four</p>"
      "<p class=\"x\">five</p><p>six</p></body></html>",
      "<html><!-- InstanceBegin template=\"/Templates/main.qvt\" --><head>"
      "<!-- InstanceBeginEditable name=\"doctitle\" --><title>t</title><!-- InstanceEndEditable --></head>"
      "<body><p>top</p><!-- InstanceBeginEditable name=\"main\" --><p>one</p><p>two</p><p>three</p>"
      "<p>four</p><p>five</p><p>six</p><!-- InstanceEndEditable --><p>foot</p></body><!-- InstanceEnd --></html>",
  };
  for (const std::string& changed : kCases) {
    // Opening the page again gives each case the same starting tree, and the step count is read
    // afterwards so that it belongs to this opening.
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("long.html", kLong)));
    const int steps = Steps();
    ASSERT_EQ(Replace(changed), kSourceReplaced) << changed;
    std::string written = SourceOf(doc_);
    // Line feeds alone are removed. A stray carriage return or blank would still make the
    // comparison fail.
    std::erase(written, '\n');
    EXPECT_EQ(written, changed) << "new blocks may go on lines of their own, nothing else";
    EXPECT_EQ(Steps(), steps + 1) << changed;
    ASSERT_EQ(doc_.Undo(RunRange(), 0), S_OK);
    // After the undo nothing is stripped: the page must match the original to the last character,
    // added line breaks included.
    EXPECT_EQ(SourceOf(doc_), kLong) << changed;
  }
}

// Containers taken away while their content stays (a page losing its
// instance regions): the kept runs move out before their container goes.
TEST_F(SourceReplace, ContentOfRemovedContainersSurvivesAndUndoBringsThemBack) {
  static constexpr const char* kInstance =
      "<html><!-- InstanceBegin template=\"/Templates/main.qvt\" --><head>"
      "<!-- InstanceBeginEditable name=\"doctitle\" --><title>t</title><!-- InstanceEndEditable --></head>"
      "<body><p>top</p><!-- InstanceBeginEditable name=\"main\" --><p>one</p><p>two</p>"
      "<!-- InstanceEndEditable --><p>foot</p></body><!-- InstanceEnd --></html>";
  static constexpr const char* kPlain =
      "<html><head><title>t</title></head><body><p>top</p><p>one</p><p>two</p><p>foot</p></body></html>";
  ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("instance.html", kInstance)));
  // The undo is measured against what the document itself wrote after opening, so the check does
  // not depend on the writer reproducing the literal exactly.
  const std::string opened = SourceOf(doc_);
  ASSERT_EQ(Replace(kPlain), kSourceReplaced);
  std::string written = SourceOf(doc_);
  std::erase(written, '\n');
  EXPECT_EQ(written, kPlain);
  ASSERT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(SourceOf(doc_), opened);
}

}  // namespace
