/*
 * Checks reloading and reverting against a real file that is rewritten while the document is open,
 * so old or new text in the source shows whether a reload took place. Open writes the file and
 * loads it into a fresh document, and Answer installs a message box hook that counts the boxes and
 * gives a fixed reply. The hook has to be in place before the call under test, or a real box would
 * come up.
 */
#include "engine/document/files/doc_revert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "platform/win/system/message_box.h"

namespace {

class DocRevertTest : public ::testing::Test {
 protected:
  // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
  void TearDown() override { pl::SetMessageBoxHook(nullptr); }

  void Open(const std::string& body) {
    // A new document for each call, so cases in a loop don't inherit content, name or modified
    // flag; page.html is also written anew.
    doc_ = std::make_unique<CorvelDoc>();
    path_ = scratch_.Write("page.html", Page(body));
    ASSERT_TRUE(doc_->OnOpenDocument(path_));
  }
  static std::string Page(const std::string& body) {
    return "<html><head><title>t</title></head><body>" + body + "</body></html>";
  }
  // The answer the next questions get; every box is counted.
  void Answer(int answer) {
    pl::SetMessageBoxHook([this, answer](const pl::MessageBoxRequest&) {
      ++boxes_;
      return answer;
    });
  }
  bool Holds(const std::string& text) { return SourceOf(*doc_).find(text) != std::string::npos; }

  DocumentTestServices services_;
  ScratchFolder scratch_{"doc_revert"};
  std::unique_ptr<CorvelDoc> doc_;
  CString path_;
  int boxes_ = 0;
};

TEST_F(DocRevertTest, AnUnmodifiedPageIsReloadedWithoutAsking) {
  Open("<p>old</p>");
  scratch_.Write("page.html", Page("<p>new</p>"));
  // If the question were asked after all, this No would stop the reload and the checks below would
  // fail.
  Answer(IDNO);
  EXPECT_EQ(RevertToSaved(*doc_), 0);
  EXPECT_EQ(boxes_, 0);
  EXPECT_TRUE(Holds("<p>new</p>"));
}

TEST_F(DocRevertTest, AModifiedPageAsksFirst) {
  struct Case {
    int answer;
    int result;
    const char* kept;
  };
  // No gives 1 and keeps the old text; Yes gives 0 and brings in the new.
  for (const Case& c : {Case{IDNO, 1, "<p>old</p>"}, Case{IDYES, 0, "<p>new</p>"}}) {
    SCOPED_TRACE(c.kept);
    boxes_ = 0;
    Open("<p>old</p>");
    // The flag alone brings up the question; no edit has to be recorded.
    doc_->SetModifiedFlag(TRUE);
    scratch_.Write("page.html", Page("<p>new</p>"));
    Answer(c.answer);
    EXPECT_EQ(RevertToSaved(*doc_), c.result);
    EXPECT_EQ(boxes_, 1);
    EXPECT_TRUE(Holds(c.kept));
  }
}

// Asked even when unmodified; the translators see the reloaded page.
TEST_F(DocRevertTest, RevertAndRefreshAsksAlwaysAndTranslatesTheReloadedPage) {
  static int translatorRuns;
  GetDocumentCommandServices().runTranslators = [](CorvelDoc*, bool apply, bool, bool) {
    // A run without apply adds 100, so a total of 1 means exactly one run, and that one with apply
    // set.
    translatorRuns += apply ? 1 : 100;
    return true;
  };
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    boxes_ = translatorRuns = 0;
    Open("<p>old</p>");
    scratch_.Write("page.html", Page("<p>new</p>"));
    // Set before the call so that the check below can tell a run, which leaves 0, from no run,
    // which leaves 1.
    doc_->SetAttachedTable(1);
    Answer(answer);
    EXPECT_EQ(RevertAndRefresh(*doc_), answer == IDYES);
    EXPECT_EQ(boxes_, 1);
    EXPECT_EQ(Holds("<p>new</p>"), answer == IDYES);
    EXPECT_EQ(translatorRuns, answer == IDYES ? 1 : 0);
    EXPECT_EQ(doc_->GetAttachedTable(), answer == IDYES ? 0u : 1u) << "a run clears the mark";
  }
  // The services are shared beyond this fixture, so the hook is taken out again for the tests that
  // follow.
  GetDocumentCommandServices().runTranslators = nullptr;
}

TEST_F(DocRevertTest, AnUntitledPageShowsTheMessageAndStays) {
  doc_ = std::make_unique<CorvelDoc>();
  ASSERT_TRUE(doc_->OnNewDocument());
  const std::string before = SourceOf(*doc_);
  Answer(IDOK);
  EXPECT_EQ(RevertToSaved(*doc_), 1);
  // The one box is the message, not the revert question: an empty path name ends the call before
  // it can ask.
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(SourceOf(*doc_), before);
}

TEST_F(DocRevertTest, AReloadMapsTheSourceSelectionIntoTheNewTree) {
  Open("<p>hello</p>");
  const std::string source = SourceOf(*doc_);
  const int start = static_cast<int>(source.find("hello"));
  ASSERT_GE(start, 0);
  // Covers "el" in "hello": one and three characters past the start of the text, which become
  // offsets 1 and 3 in the new text run. The file is unchanged, so offsets taken before the reload
  // still fit.
  EXPECT_TRUE(ReloadFromFile(*doc_, start + 1, start + 3));
  RunRange selection;
  doc_->GetSelection(&selection);
  ASSERT_NE(selection.start.run, nullptr);
  ASSERT_TRUE(selection.start.run->IsText());
  EXPECT_EQ(selection.start.offset, 1);
  EXPECT_EQ(selection.end.offset, 3);

  // Without offsets the caret goes to the start of BODY.
  EXPECT_TRUE(ReloadFromFile(*doc_, -1, -1));
  doc_->GetSelection(&selection);
  EXPECT_EQ(selection.start.run, doc_->GetBodyRun());
}

TEST_F(DocRevertTest, AnotherFileLoadsInPlaceUnderTheNameTheOptionsSay) {
  Open("<p>first</p>");
  const CString other = scratch_.Write("other.html", Page("<p>second</p>"));
  struct Case {
    int options;
    bool takesName;
  };
  for (const Case c : {Case{0, false}, Case{kLoadTakesPathName | kLoadNotRecent, true}}) {
    // Opened afresh for each case, as the case before has replaced the content and may have
    // changed the name.
    Open("<p>first</p>");
    EXPECT_TRUE(LoadOtherFile(*doc_, other, -1, -1, c.options));
    EXPECT_TRUE(Holds("second"));
    EXPECT_FALSE(Holds("first"));
    EXPECT_EQ(doc_->GetPathName(), c.takesName ? other : path_);
    RunRange selection;
    doc_->GetSelection(&selection);
    EXPECT_EQ(selection.start.run, doc_->GetBodyRun());
  }
  // A file that cannot be read leaves content and name alone.
  Open("<p>first</p>");
  // The option to take the name is set on purpose: a failed read must not rename the document
  // either.
  EXPECT_FALSE(LoadOtherFile(*doc_, other + u".missing", -1, -1, kLoadTakesPathName));
  EXPECT_TRUE(Holds("first"));
  EXPECT_EQ(doc_->GetPathName(), path_);
}

}  // namespace
