// Whole-document operations on the run tree: emptying it, taking a copy of
// another page's content, writing it as markup, and the HTML 4.01 DOCTYPE of
// frameset pages.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/regions/toggle_visibility_scanner.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/markup_lexing/parser_context.h"

namespace {

constexpr int kCopyContentOpcode = 19;
constexpr int kWriteSourceOnlyOption = 0x20;
constexpr char16_t kFramesetDoctype[] =
    u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" \"http://www.w3.org/TR/html4/frameset.dtd\"";
constexpr char16_t kTransitionalDoctype[] =
    u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\"";

// Any character other than 13 and 10, 0 included, gives 3338, which is 13 * 256 + 10: carriage
// return and line feed as a pair.
int LineBreakMode(char16_t lineBreak) { return lineBreak == 13 ? 13 : lineBreak == 10 ? 10 : 3338; }

}  // namespace

int CorvelDoc::ResetRuns(bool clearHistory) {
  if (clearHistory) ClearHistory();
  // Every cached run goes, the template entries too: they would point into
  // the freed tree. GetTemplateRootRun rebuilds the cache as HTML is gone.
  ForgetPageRuns();
  return factory_.FreeChildren(root_);
}

HRESULT CorvelDoc::CopyContentFrom(CorvelDoc& other) {
  Run* source = other.GetHTMLRun();
  if (!source) return E_INVALIDARG;
  Run* copy = nullptr;
  // The clone is made before anything in this document is touched, so a failure here returns with
  // the page, its URLs and its history as they were. A clone that reports success but yields no
  // run counts as out of memory.
  const HRESULT cloned = factory_.Clone(source, &copy, TRUE);
  if (FAILED(cloned) || !copy) return FAILED(cloned) ? cloned : E_OUTOFMEMORY;
  siteRootURL_ = other.GetSiteRootURL();
  baseURL_ = other.GetBaseURL();

  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kCopyContentOpcode));
  BeginReformatBatch();
  MarkRangeChanged(WholeRoot());
  // The cached runs must be dropped before their tree is freed, or they would point at freed
  // memory until the rebuild below.
  ForgetPageRuns();
  factory_.FreeChildren(root_);
  root_->InsertFirstChild(copy);
  // The cache, the regions and the visibility scan all read the new tree, so they follow the
  // insertion. BodyCaret comes after them, when the copied BODY is known.
  RebuildStructureCache(0);
  regions_->Rebuild(root_);
  ScanToggleVisibility(*this, WholeRoot());
  CommitRangeEdit(BodyCaret(), 1, 0);
  EndReformatBatch();
  return EndEdit();
}

bool CorvelDoc::WriteDocumentToString(CString& out, int writeMode, int flagsWord, const EntityEntry* entityMap,
                                      char16_t lineBreak) {
  SourceFormatProfile& profile = GetSourceFormatProfile();
  // The override is set on the profile and not on the writer, so it outlasts this call unless it
  // is cleared. An early return added between here and the clearing would leave it in force for
  // the next writing.
  profile.SetLineBreakOverride(LineBreakMode(lineBreak));
  HTMLOutput writer(&profile, &WritingTagRules(), &writingEncoder_, &docTypeInfo_, writeMode, false, flagsWord,
                    entityMap);
  out.Empty();
  // The longest text written so far, plus 1024, sizes the buffer. After a text of 5016 characters
  // the next writing starts with 6040, and a shorter text does not lower the mark.
  CorvelStreamCorvelStringWithLength target(writingEncoder_.GetCodePage(), largestWrittenLength_ + 1024);
  bool written = false;
  // If the target cannot be attached, the caller gets false and an empty string, not the previous
  // content.
  if (target.Attach(&out)) {
    const int options = IsSourceOnlyDocument() && docTypeInfo_.kind != kDocTypeKindXml ? kWriteSourceOnlyOption : 0;
    written = writer.Write(WholeRoot(), &target, options);
    target.Detach();
  }
  largestWrittenLength_ = std::max(largestWrittenLength_, target.WrittenLength());
  profile.ClearLineBreakOverride();
  return written;
}

bool CorvelDoc::WriteDocumentToStream(ICorvelStream& target, int writeMode, char16_t lineBreak) {
  SourceFormatProfile& profile = GetSourceFormatProfile();
  profile.SetLineBreakOverride(LineBreakMode(lineBreak));
  HTMLOutput writer(&profile, &WritingTagRules(), &writingEncoder_, &docTypeInfo_, writeMode, false, 0, nullptr);
  const int options = IsSourceOnlyDocument() && docTypeInfo_.kind != kDocTypeKindXml ? kWriteSourceOnlyOption : 0;
  const bool written = writer.Write(WholeRoot(), &target, options);
  profile.ClearLineBreakOverride();
  return written;
}

bool CorvelDoc::WriteRangeToString(const RunRange& range, CString& out, char16_t lineBreak) {
  SourceFormatProfile& profile = GetSourceFormatProfile();
  profile.SetLineBreakOverride(LineBreakMode(lineBreak));
  // A range is written in source mode without the source-only option, and it neither uses nor
  // raises the length mark of whole documents.
  HTMLOutput writer(&profile, &WritingTagRules(), &writingEncoder_, &docTypeInfo_, kWriteModeSource, false, 0, nullptr);
  out.Empty();
  CorvelStreamCString target(writingEncoder_.GetCodePage(), 0);
  bool written = false;
  if (target.Attach(&out)) {
    written = writer.Write(range, &target, 0);
    target.Detach();
  }
  profile.ClearLineBreakOverride();
  return written;
}

int CorvelDoc::SetFramesetDoctype(bool frameset) {
  const CString text = frameset ? kFramesetDoctype : kTransitionalDoctype;
  if (docTypeRun_) {
    CString lower(docTypeRun_->AsDirective()->markup);
    lower.MakeLower();
    const bool isFrameset = lower.Find(u"frameset") >= 0;
    // Only the word "frameset" decides. When a page is to have no frameset DOCTYPE, any
    // declaration without that word stays as it is, even if it is not the Transitional one.
    // Returning before the range edit keeps the undo history free of an empty step.
    if (isFrameset == frameset) return 0;
    RunRange range;
    range.SetRunSpan(docTypeRun_, docTypeRun_);
    BeginRangeEdit(range);
    docTypeRun_->AsDirective()->markup = text;
    CommitRangeEdit(range, 1, 0);
    OnDocTypeFound(docTypeRun_);
    return 1;
  }
  Run* directive = factory_.CreateDirective();
  // Returns 0 here too, so 0 means that nothing was changed, not that the DOCTYPE was already
  // right.
  if (!directive) return 0;
  directive->tag = kDirectiveDeclaration;
  directive->AsDirective()->markup = text;
  RunRange range;
  range.Set(root_, kOffsetInsideStart, root_, kOffsetInsideStart, 2);
  BeginRangeEdit(range);
  root_->InsertFirstChild(directive);
  CommitRangeEdit(range, 1, 0);
  // The cached pointer is set by hand, as the new run was put into the tree without a rebuild of
  // the cache.
  docTypeRun_ = directive;
  OnDocTypeFound(docTypeRun_);
  return 1;
}
