/*
 * Checks ReplayScript through a fake host and fake documents that write into one shared log, so
 * comparing a single vector proves the order of edit, encoding and evaluation steps across
 * documents. The fixture makes page both the current document and the one in the view. Each test
 * then alters that wiring, replays a typed-text descriptor and compares the return value with the
 * log.
 */
#include "engine/model/history/edit_script_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/runs/run_test_tree.h"

namespace {

class ReplayDocument : public IScriptReplayDocument {
 public:
  ReplayDocument(std::vector<std::string>* log, const char* name, int encoding)
      : log_(log), name_(name), encoding_(encoding) {}
  int GetEncoding() const override { return encoding_; }
  void SetEncoding(int codePage) override {
    encoding_ = codePage;
    log_->push_back(name_ + " encoding " + std::to_string(codePage));
  }
  // Keeps the range for the test to compare, logs the opcode and leaves the edit open until
  // EndEdit.
  int BeginEdit(const RunRange& range, const EditDescriptor& descriptor) override {
    editRange = range;
    open_ = true;
    log_->push_back(name_ + " begin " + std::to_string(descriptor.GetOpcode()));
    return 1;
  }
  bool HasOpenEdit() const override { return open_; }
  int EndEdit() override {
    open_ = false;
    log_->push_back(name_ + " end");
    return 1;
  }

  RunRange editRange;

 private:
  std::vector<std::string>* log_;
  std::string name_;
  int encoding_;
  // A flag and not a count: one EndEdit closes the document however often BeginEdit ran.
  bool open_ = false;
};

class ReplayHost : public IScriptReplayHost {
 public:
  IScriptReplayDocument* GetCurrentDocument() override { return current; }
  bool GetActiveEditingView(IScriptReplayDocument** shown, RunRange* selection) override {
    if (!hasView) return false;
    *shown = viewDocument;
    *selection = viewSelection;
    return true;
  }
  // Changes the current document only after logging, so code that asks for it again after the
  // evaluation sees switchTo.
  void EvaluateScript(const CString& script) override {
    log.push_back("evaluate " + pl::ToUtf8(script));
    if (switchTo) current = switchTo;
  }
  bool IsEastAsianInterface() override { return eastAsian; }

  std::vector<std::string> log;
  IScriptReplayDocument* current = nullptr;
  IScriptReplayDocument* viewDocument = nullptr;
  IScriptReplayDocument* switchTo = nullptr;
  RunRange viewSelection;
  bool hasView = true;
  bool eastAsian = false;
};

// Builds a descriptor with opcode 122; with u"x" the replay evaluates insertText('x').
EditDescriptor Typed(const char16_t* text) {
  EditDescriptor d(122);
  d.FormatScript(1, {text});
  return d;
}

class ReplayScriptTest : public ::testing::Test {
 protected:
  // The three encodings differ, so an encoding entry in the log shows whose code page was applied.
  ReplayScriptTest()
      : page(&host.log, "page", 1252), source(&host.log, "source", 932), other(&host.log, "other", 65001) {
    host.current = host.viewDocument = &page;
    ::Run* text = tree.Text(tree.Top(), u"abc");
    host.viewSelection.Set(text, 1, text, 2, 2);
  }

  TestTree tree;
  // Declared before the documents, whose constructors take the address of its log.
  ReplayHost host;
  ReplayDocument page;
  ReplayDocument source;
  ReplayDocument other;
};

TEST_F(ReplayScriptTest, EvaluatesInsideOneEditOverTheViewsSelection) {
  EXPECT_EQ(ReplayScript(Typed(u"x"), &source, host), 1);
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"page begin 122", "evaluate tl.getDocumentDOM().insertText('x');", "page end"}));
  EXPECT_EQ(page.editRange, host.viewSelection);
}

TEST_F(ReplayScriptTest, EastAsianInterfaceLendsTheSourceEncodingForTheRun) {
  // The source's 932 is set after the edit begins, and page's own 1252 is put back before it ends.
  host.eastAsian = true;
  EXPECT_EQ(ReplayScript(Typed(u"x"), &source, host), 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"page begin 122", "page encoding 932",
                                                "evaluate tl.getDocumentDOM().insertText('x');", "page encoding 1252",
                                                "page end"}));
  host.log.clear();
  // Without a source document there is no encoding to lend, so only begin, evaluate and end
  // remain.
  EXPECT_EQ(ReplayScript(Typed(u"x"), nullptr, host), 1);
  EXPECT_EQ(host.log.size(), 3u);
}

// The wiring changes add up from step to step, and the log must stay empty through all of them.
TEST_F(ReplayScriptTest, RefusesOrSkipsWhereThereIsNothingToReplayInto) {
  EXPECT_EQ(ReplayScript(EditDescriptor(), &source, host), 0);
  host.viewDocument = &other;
  EXPECT_EQ(ReplayScript(Typed(u"x"), &source, host), 0);
  // Having no view counts as success, 1, although nothing is evaluated; a view on another document
  // gave 0.
  host.hasView = false;
  EXPECT_EQ(ReplayScript(Typed(u"x"), &source, host), 1);
  host.current = nullptr;
  EXPECT_EQ(ReplayScript(Typed(u"x"), &source, host), 0);
  EXPECT_TRUE(host.log.empty());
}

// A script that moves to another document leaves that one's encoding alone
// and closes the edit still open there.
TEST_F(ReplayScriptTest, ScriptThatSwitchesDocumentsClosesTheEditOfTheNewCurrentOne) {
  host.eastAsian = true;
  host.switchTo = &other;
  // Leaves an edit open in the document the script will switch to. The log is cleared next so that
  // this begin is not part of the comparison.
  other.BeginEdit(RunRange(), EditDescriptor(13));
  host.log.clear();
  EXPECT_EQ(ReplayScript(Typed(u"x"), &source, host), 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"page begin 122", "page encoding 932",
                                                "evaluate tl.getDocumentDOM().insertText('x');", "other end"}));
}

}  // namespace
