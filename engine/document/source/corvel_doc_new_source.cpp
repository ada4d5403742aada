// Replacing a page's content by new markup with the fewest changes: the
// markup is parsed into a tree of its own and the run-tree difference turns
// the page into it, so unchanged runs keep their identity (and their script
// objects) and the change is one undoable edit.
#include <memory>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/document/regions/toggle_visibility_scanner.h"
#include "engine/document/source/parser_error_log.h"
#include "engine/document/source/source_parse_report.h"
#include "engine/document/source/source_replacement.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/diff/run_diff.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

class DocumentDiffTarget : public IRunDiffDocument {
 public:
  DocumentDiffTarget(CorvelDoc& doc, LockedRegionQueries* regions) : doc_(doc), regions_(regions) {}
  int BeginEdit(const EditDescriptor& descriptor) override { return doc_.BeginEdit(RunRange(), descriptor) == S_OK; }
  int EndEdit() override { return doc_.EndEdit() == S_OK; }
  int BeginRangeEdit(const RunRange& range) override { return doc_.BeginRangeEdit(range) == S_OK; }
  void RefreshDocumentStructure(int flags) override { doc_.RebuildStructureCache(flags); }
  Run* GetBody() override { return doc_.GetBodyRun(); }
  int GetCharSet() override { return doc_.GetEncoding(); }
  ICorvelRunFactory* GetRunFactory() override { return &doc_.GetRunFactory(); }
  LockedRegionQueries* GetLockedRegions() override { return regions_; }

 private:
  CorvelDoc& doc_;
  LockedRegionQueries* regions_;
};

constexpr int kReplaceSourceOpcode = 28;
constexpr int kLineBreakCRLF = 3338;

bool IsInside(const Run* run, const Run* ancestor) {
  for (const Run* at = run; at; at = at->parent)
    if (at == ancestor) return true;
  return false;
}

bool IsLockMark(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The ENDLOCK that closes a BEGINLOCK among its following siblings.
bool IsFollowedByItsEnd(const Run* begin) {
  for (const Run* run = begin->NextRaw(); run; run = run->NextRaw()) {
    if (IsLockMark(run, TAG_QV_ENDLOCK)) return true;
    if (IsLockMark(run, TAG_QV_BEGINLOCK)) return false;
  }
  return false;
}

// A place that still names a place of the tree: its run in it, a text
// offset within the text.
bool IsValidPlace(const RunPos& place, const Run* root) {
  if (!place.run || !IsInside(place.run, root)) return false;
  if (place.run->kind != RUN_TEXT || place.offset < 0) return true;
  CString text;
  place.run->GetText(text);
  return place.offset <= text.GetLength();
}

// Keeps the script objects of the selection's end runs alive through the
// change, and tells afterwards whether they still lead to the same runs.
class HeldSelectionNodes {
 public:
  HeldSelectionNodes(CorvelDoc& doc, const RunRange& selection) : selection_(selection) {
    const DocumentScriptHooks& hooks = GetDocumentScriptHooks();
    if (!hooks.holdNodeObject || !hooks.releaseNodeObject || !selection.start.run || !selection.end.run) return;
    holds_[0] = hooks.holdNodeObject(&doc, selection.start.run);
    holds_[1] = hooks.holdNodeObject(&doc, selection.end.run);
  }
  HeldSelectionNodes(const HeldSelectionNodes&) = delete;
  HeldSelectionNodes& operator=(const HeldSelectionNodes&) = delete;
  ~HeldSelectionNodes() { Release(); }

  // Releases the holds; true when both nodes survived as the same runs.
  bool Survived() {
    if (!holds_[0] || !holds_[1]) return false;
    const DocumentScriptHooks& hooks = GetDocumentScriptHooks();
    Run* start = hooks.releaseNodeObject(std::exchange(holds_[0], nullptr));
    Run* end = hooks.releaseNodeObject(std::exchange(holds_[1], nullptr));
    return start == selection_.start.run && end == selection_.end.run;
  }

 private:
  void Release() {
    const DocumentScriptHooks& hooks = GetDocumentScriptHooks();
    for (void*& hold : holds_)
      if (hold) hooks.releaseNodeObject(std::exchange(hold, nullptr));
  }

  RunRange selection_;
  void* holds_[2] = {nullptr, nullptr};
};

}  // namespace

bool CorvelDoc::ReplaceContentFromNewSource(const CString& markup) {
  SourceReplacement request;
  request.text = &markup;
  return ReplaceContentFromSource(request) != kSourceParseFailed;
}

int CorvelDoc::ReplaceContentFromSource(const SourceReplacement& request) {
  if (!request.text) return kSourceParseFailed;
  const CString& markup = *request.text;
  Run* side = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!side) return kSourceParseFailed;
  const int oldEncoding = GetEncoding();

  // The page's own parse (its flags, encoder and XML choice) fills the side
  // tree, which gets the implied structure of a loaded page: the root is lent
  // to both, the page's structure cache found again after.
  SourceParseReport report;
  Run* const pageRoot = root_;
  const DocTypeInfo oldDocType = docTypeInfo_;
  const bool oldQuirks = quirksMode_;
  root_ = side;
  sourceParseReport_ = &report;
  const int parsed = markup.IsEmpty() ? 0
                                      : ParseHTMLText(markup.GetString(), markup.GetLength(),
                                                      request.parseFlags | GetDefaultParseFlags());
  sourceParseReport_ = nullptr;
  if (parsed == 0) RebuildStructureCache(2);
  root_ = pageRoot;
  docTypeInfo_ = oldDocType;
  quirksMode_ = oldQuirks;
  RebuildStructureCache(2);
  regions_->Rebuild(root_);
  const bool rebuildStyles = report.sawCharset && report.encoding == oldEncoding;
  auto abandon = [&](int answer) {
    factory_.Free(side);
    if (rebuildStyles) RebuildAllStyles();
    return answer;
  };
  if (parsed != 0) return abandon(kSourceParseFailed);
  RunRange sideRange;
  sideRange.Set(side, kOffsetInsideStart, side, kOffsetInsideEnd, 2);
  ReEvaluateLayerTags(sideRange, false);
  if (!ConfirmParserErrorLog(*this, report.errors)) return abandon(kSourceDeclined);
  // The declaration stays as the markup wrote it.
  if (report.encoding != 0 && report.encoding != oldEncoding) ChangeEncoding(report.encoding, FALSE, FALSE);

  int controlStart = -1;
  int controlEnd = -1;
  const bool controlSelection = request.host && request.host->ActiveDocument() == this &&
                                request.host->GetSourceControlSelection(&controlStart, &controlEnd);
  const bool sourceShown = request.host && request.host->ShowsSourceBesideDesign();
  HTMLGenerator ownGenerator(&GetSourceFormatProfile(), &WritingTagRules(), &parsingEncoder_, &docTypeInfo_,
                             kLineBreakCRLF);
  HTMLGenerator& generator = request.generator ? *request.generator : ownGenerator;
  RunRange selection;
  if (request.selection)
    selection = *request.selection;
  else
    GetSelection(&selection);
  int sourceStart = request.sourceStart;
  int sourceEnd = request.sourceEnd;
  std::unique_ptr<HeldSelectionNodes> held;
  if (sourceStart < 0 || sourceEnd < 0) {
    held = std::make_unique<HeldSelectionNodes>(*this, selection);
    if (!selection.start.run || !generator.MeasureRange(selection, &sourceStart, &sourceEnd))
      sourceStart = sourceEnd = -1;
  }

  DocViewSuspension suspension(this);
  DocumentDiffTarget target(*this, regions_ ? regions_->Regions() : nullptr);
  RunDiff diff;
  RunRange changed;
  std::vector<RunDiffChange> changes;
  const bool differs = diff.Setup(root_, side) && diff.Compute(&changed, &changes, &target);
  if (!differs && !request.force) return abandon(kSourceUnchanged);
  if (!differs) changed = BodyCaret();

  static constexpr int kStyleTags[] = {TAG_STYLE, TAG_LINK, -1};
  bool refreshLayers = false;
  for (const RunDiffChange& change : changes) refreshLayers = refreshLayers || change.AffectsTags(kStyleTags);
  const bool structural = !body_ || !changed.start.run || !changed.end.run || !IsInside(changed.start.run, body_) ||
                          !IsInside(changed.end.run, body_) || changed.start.run == body_ || changed.end.run == body_;

  BeginEdit(selection, request.descriptor ? *request.descriptor : EditDescriptor(kReplaceSourceOpcode));
  // Whether the region the differ left open changes the markup only in form:
  // it is then committed without reformatting, as the regions before it.
  bool lastRegionEqual = false;
  if (LockedRegionQueries* locks = GetLockedRegionSet()) locks->ExtendRangeOverLockedObjects(&changed);
  if (differs) {
    // The differ opens an edit of its own and leaves its last range edit
    // open; the side tree is its from here on.
    lastRegionEqual = diff.Apply(changed, changes, &target) != 0;
    side = nullptr;
    if (structural) RebuildStructureCache(0);
    ScanToggleVisibility(*this, WholeRoot());
    const bool docTypeMoved = (oldDocType.kind == 4) != (docTypeInfo_.kind == 4) ||
                              oldDocType.majorVersion != docTypeInfo_.majorVersion ||
                              oldDocType.minorVersion != docTypeInfo_.minorVersion;
    if (html_ && (oldQuirks != quirksMode_ || docTypeMoved || rebuildStyles ||
                  ((request.parseFlags | GetDefaultParseFlags()) & kParseStyleSheet))) {
      RunRange whole;
      whole.Set(html_, kOffsetBefore, html_, kOffsetAfter, 2);
      CommitRangeEdit(whole, 1, 0);
      MarkRangeChanged(whole);
    }
  }

  // The selection: kept when its nodes survived, else mapped back from the
  // source offsets, out of locked content.
  RunRange next = selection;
  const bool survived =
      held && held->Survived() && IsValidPlace(selection.start, root_) && IsValidPlace(selection.end, root_);
  if (!survived) {
    next = BodyCaret();
    RunRange mapped;
    if (sourceStart >= 0 && sourceEnd >= 0 &&
        generator.MapOffsetsToRange(root_, sourceStart, sourceEnd, sourceShown, mapped) && mapped.start.run) {
      next = mapped;
      const bool crossesLock = IsLockMark(next.start.run, TAG_QV_BEGINLOCK) &&
                               IsLockMark(next.end.run, TAG_QV_ENDLOCK) &&
                               next.start.run->parent != next.end.run->parent;
      const bool leavesBody = !body_ || !IsInside(next.start.run, body_) || !IsInside(next.end.run, body_);
      const bool openLock = IsLockMark(next.start.run, TAG_QV_BEGINLOCK) && !IsFollowedByItsEnd(next.start.run);
      if (crossesLock || (sourceShown && sourceStart != sourceEnd && (leavesBody || openLock))) next.end = next.start;
    }
  }
  if (LockedRegionQueries* locks = GetLockedRegionSet()) locks->ClipRangeToLockedObjects(&next);
  if (differs) {
    if (lastRegionEqual) BeginReformatBatch();
    CommitRangeEdit(next, 1, 0);
    if (lastRegionEqual) EndReformatBatch();
    EndEdit();
  } else {
    SetKeptSelection(next);
  }
  if (request.host) request.host->ReleaseSelection();
  EndEdit();
  SetModifiedFlag(TRUE);
  if (refreshLayers) RefreshLayerTags(1, 0);
  if (controlSelection) request.host->SetSourceControlSelection(controlStart, controlEnd);
  if (side) factory_.Free(side);
  return kSourceReplaced;
}
