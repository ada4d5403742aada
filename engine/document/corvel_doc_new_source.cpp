// Replacing a page's content by new markup with the fewest changes: the
// markup is parsed into a tree of its own and the run-tree difference turns
// the page into it, so unchanged runs keep their identity (and their script
// objects) and the change is one undoable edit.
#include "engine/document/corvel_doc.h"
#include "engine/model/diff/run_diff.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_factory.h"

namespace {

class DocumentDiffTarget : public IRunDiffDocument {
 public:
  DocumentDiffTarget(CorvelDoc& doc, LockedRegionSet* regions) : doc_(doc), regions_(regions) {}
  int BeginEdit(const EditDescriptor& descriptor) override { return doc_.BeginEdit(RunRange(), descriptor) == S_OK; }
  int EndEdit() override { return doc_.EndEdit() == S_OK; }
  int BeginRangeEdit(const RunRange& range) override { return doc_.BeginRangeEdit(range) == S_OK; }
  int CommitRangeEdit(const RunRange& range, int first, int second) override {
    return doc_.CommitRangeEdit(range, first, second) == S_OK;
  }
  void RefreshDocumentStructure(int flags) override { doc_.RebuildStructureCache(flags); }
  void SuspendSourceReformat() override { doc_.BeginReformatBatch(); }
  void ResumeSourceReformat() override { doc_.EndReformatBatch(); }
  Run* GetBody() override { return doc_.GetBodyRun(); }
  int GetCharSet() override { return doc_.GetEncoding(); }
  ICorvelRunFactory* GetRunFactory() override { return &doc_.GetRunFactory(); }
  LockedRegionSet* GetLockedRegions() override { return regions_; }

 private:
  CorvelDoc& doc_;
  LockedRegionSet* regions_;
};

}  // namespace

bool CorvelDoc::ReplaceContentFromNewSource(const CString& markup) {
  // The tree holds elements the parse of the same markup would not make
  // (a HEAD the page left out): compared as trees, they would be an edit.
  CString current;
  if (WriteSource(current) && current == markup) return true;
  Run* newRoot = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!newRoot) return false;
  // The page's own parse (its flags, encoder and XML choice) fills the new
  // tree: the root is lent to it for the parse.
  Run* const pageRoot = root_;
  root_ = newRoot;
  const int parsed = markup.IsEmpty() ? 0 : ParseHTMLText(markup.GetString(), markup.GetLength(), GetDefaultParseFlags());
  root_ = pageRoot;
  DocumentDiffTarget target(*this, regions_ ? regions_->Regions() : nullptr);
  RunDiff diff;
  RunRange changed;
  std::vector<RunDiffChange> changes;
  if (parsed != 0 || !diff.Setup(root_, newRoot) || !diff.Compute(&changed, &changes, &target)) {
    factory_.Free(newRoot);
    return parsed == 0;
  }
  // The differ's last edit stays open for its caller.
  const int equal = diff.Apply(changed, changes, &target);
  RebuildStructureCache(0);
  RunRange bodyStart;
  if (body_) bodyStart.Set(body_, kOffsetInsideStart, body_, kOffsetInsideStart, 2);
  if (equal) BeginReformatBatch();
  CommitRangeEdit(bodyStart, 0, 0);
  if (equal) EndReformatBatch();
  EndEdit();
  SetModifiedFlag(TRUE);
  return true;
}
