// A page document opened from a real file for the tests of edit and scan
// contexts, with the finders, dumps and undo and redo those tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/markup/formatting/reformat_source.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/markup/tags/markup_test_tree.h"
#include "engine/model/runs/run_factory.h"

class EditTestPage : public ::testing::Test {
 public:
  // An edit of the opcode table that changes the document.
  static constexpr int kTestOpcode = 122;

  // A fresh document each time, so that nothing of an earlier case carries
  // over.
  void Open(const std::string& body) {
    OpenPage("<html><head><title>t</title></head><body>" + body + "</body></html>");
  }
  void OpenPage(const std::string& page) {
    holder_ = std::make_unique<CorvelDoc>();
    doc_ = holder_.get();
    ASSERT_TRUE(doc_->OnOpenDocument(scratch_.Write("page.html", page)));
  }

  // Commits then leave the runs an edit made as they are, for tests that
  // look at the structure an edit built rather than its source layout.
  void KeepSourceLayout() { doc_->SetReformatOption(ReformatSource::kOptionOff); }

  // The nth element of the tag in document order, or null.
  ::Run* FindTag(int tag, int nth) {
    int seen = 0;
    return Find(doc_->GetRootRun(), [&](::Run* run) { return run->IsTagged() && run->tag == tag && seen++ == nth; });
  }

  // The first text run that holds the characters, or null.
  ::Run* InText(std::u16string_view chars) {
    return Find(doc_->GetRootRun(), [&](::Run* run) {
      return run->IsText() && run->AsText()->text &&
             std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos;
    });
  }

  // A place in the first text run that holds the characters.
  RunPos At(std::u16string_view chars, int offset) {
    ::Run* run = InText(chars);
    EXPECT_NE(run, nullptr) << std::string(chars.begin(), chars.end());
    return RunPos{run, offset};
  }
  RunRange Between(std::u16string_view first, int firstOffset, std::u16string_view last, int lastOffset) {
    return RunRange(At(first, firstOffset), At(last, lastOffset), 1);
  }

  // Every run of the page, attributes included.
  std::string Tree() { return DumpRunTree(doc_->GetRootRun()); }
  // The body's structure: elements as NAME(...), text as its characters.
  std::string Shape() { return MarkupTestTree::Dump(doc_->GetBodyRun()); }
  std::string Text() { return Shape(); }

  // The body as the writer writes it.
  std::string Body() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    const size_t start = source.find("<body>");
    const size_t end = source.rfind("</body>");
    if (start == std::string::npos || end == std::string::npos) return source;
    return source.substr(start + 6, end - start - 6);
  }

  // One edit of the document around the operation, as a document operation
  // runs it.
  HRESULT Perform(ICorvelDocEditOp& operation) {
    EXPECT_EQ(doc_->BeginEdit(RunRange(), EditDescriptor(kTestOpcode)), S_OK);
    const HRESULT result = doc_->PerformEdit(&operation);
    doc_->EndEdit();
    return result;
  }

  void Undo() {
    EditHistory& history = doc_->GetHistory();
    RunRange selection;
    doc_->GetSelection(&selection);
    ASSERT_TRUE(history.BeginUndo(selection));
    while (history.NextUndoRecord()) history.ApplyUndoRecord();
    // The old selection may name runs the step swapped out.
    const RunRange after = history.SelectionAfter();
    history.EndUndo();
    doc_->SetKeptSelection(after);
  }

  void Redo() {
    EditHistory& history = doc_->GetHistory();
    RunRange selection;
    doc_->GetSelection(&selection);
    ASSERT_TRUE(history.BeginRedo(selection));
    while (history.NextRedoRecord()) history.ApplyRedoRecord();
    // The old selection may name runs the step swapped out.
    const RunRange after = history.SelectionAfter();
    history.EndRedo();
    doc_->SetKeptSelection(after);
  }

 protected:
  template <class Test>
  static ::Run* Find(::Run* top, const Test& test) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      if (test(run)) return run;
      if (run->IsContainer())
        if (::Run* found = Find(run, test)) return found;
    }
    return nullptr;
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"edit_context"};
  std::unique_ptr<CorvelDoc> holder_;
  CorvelDoc* doc_ = nullptr;
};

// The document's run factory, with insertions that fail after a number of
// successes.
class FailingInsertFactory final : public ICorvelRunFactory {
 public:
  FailingInsertFactory(RunFactory& inner, int successes) : inner_(inner), successes_(successes) {}
  Run* CreateText(int charSet) override { return inner_.CreateText(charSet); }
  Run* CreateDirective() override { return inner_.CreateDirective(); }
  Run* CreateEmptyTag(int tagId, const AttrList* attrs, const InternalTable* internal, bool addTrailer) override {
    return inner_.CreateEmptyTag(tagId, attrs, internal, addTrailer);
  }
  Run* CreateVerbatim() override { return inner_.CreateVerbatim(); }
  Run* CreateContainer(int kind, int tagId, const AttrList* attrs, const InternalTable* internal) override {
    return inner_.CreateContainer(kind, tagId, attrs, internal);
  }
  Run* CreateElement(int tagId, const AttrList* attrs, const InternalTable* internal) override {
    return inner_.CreateElement(tagId, attrs, internal);
  }
  Run* CreateObjectElement(int tagId, const AttrList* attrs, const InternalTable* internal) override {
    return inner_.CreateObjectElement(tagId, attrs, internal);
  }
  HRESULT Clone(Run* run, Run** out, BOOL deep) override { return inner_.Clone(run, out, deep); }
  HRESULT CloneChildren(Run* source, Run* target) override { return inner_.CloneChildren(source, target); }
  HRESULT Free(Run* run) override { return inner_.Free(run); }
  HRESULT FreeChildren(Run* container) override { return inner_.FreeChildren(container); }
  HRESULT ReleaseAll() override { return inner_.ReleaseAll(); }
  Run* SplitText(Run* text, int offset) override { return inner_.SplitText(text, offset); }
  Run* Split(Run* container, Run* keep, Run* first, BOOL force) override {
    return inner_.Split(container, keep, first, force);
  }
  Run* SplitAtPos(RunPos& pos, BOOL force, RunRange* range) override { return inner_.SplitAtPos(pos, force, range); }
  HRESULT InsertRunAtPos(RunPos& pos, Run* run, int charSet) override {
    if (successes_-- <= 0) return E_FAIL;
    return inner_.InsertRunAtPos(pos, run, charSet);
  }

 private:
  RunFactory& inner_;
  int successes_;
};
