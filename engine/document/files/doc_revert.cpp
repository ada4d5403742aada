/*
 * Replaces a document's content from a file and then sets the selection, either from offsets into
 * the source or as a caret at the start of BODY. The prompting functions sit on top: RevertToSaved
 * needs a path name and hands over to RevertWithPrompt, which asks only about a modified page.
 * RevertAndRefresh always asks and reloads directly, leaving the selection to the reload. The
 * selection is worked out after a successful load, because it must point into the new tree.
 */
#include "engine/document/files/doc_revert.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/files/file_url_paths.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr UINT kRevertQuestionStringId = 2129;
constexpr UINT kNothingToRevertStringId = 10093;
// CR and LF packed into one number: 13 * 256 + 10 = 3338.
constexpr int kLineEndCRLF = 3338;

CString ResourceText(UINT id, const char16_t* fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  return text;
}

RunRange BodyCaret(CorvelDoc& doc) {
  RunRange caret;
  // Without a BODY the range keeps no start run, which SelectSourceOffsets checks before it
  // commits.
  if (Run* body = doc.GetBodyRun()) caret.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
  return caret;
}

// The source offsets (-1 for none) as the selection of the new tree, else
// a caret at the start of BODY.
void SelectSourceOffsets(CorvelDoc& doc, int sourceStart, int sourceEnd) {
  RunRange selection = BodyCaret(doc);
  if (sourceStart != -1 && sourceEnd != -1) {
    HTMLGenerator generator(&doc.GetSourceFormatProfile(), &WritingTagRules(), &doc.GetParsingEncoder(),
                            &doc.GetDocTypeInfo(), kLineEndCRLF);
    RunRange mapped;
    // Offsets that don't map leave the BODY caret chosen above in place.
    if (generator.MapOffsetsToRange(doc.GetRootRun(), sourceStart, sourceEnd, false, mapped) && mapped.start.run)
      selection = mapped;
  }
  if (selection.start.run) doc.CommitSelection(selection);
}

}  // namespace

int ReloadFromFile(CorvelDoc& doc, int sourceStart, int sourceEnd) {
  if (!doc.ReloadDocument()) return FALSE;
  SelectSourceOffsets(doc, sourceStart, sourceEnd);
  return TRUE;
}

int LoadOtherFile(CorvelDoc& doc, const CString& path, int sourceStart, int sourceEnd, int options) {
  CString url;
  PathToFileURL(path, url);
  EditDescriptor descriptor(kOpenDocumentOpcode);
  descriptor.FormatScript(1, {EditScriptArg(url)});
  const bool takesName = options & kLoadTakesPathName;
  // The recent-file entry depends on the name being taken: options 1 gives name and entry, 5 (1 +
  // 4) the name alone, and 4 by itself neither.
  if (!doc.LoadFileInPlace(path, descriptor, options & kLoadKeepsMarkup, options & kLoadKeepsNameCase, takesName,
                           takesName && !(options & kLoadNotRecent)))
    return FALSE;
  SelectSourceOffsets(doc, sourceStart, sourceEnd);
  return TRUE;
}

namespace {

bool AgreesToRevert() {
  const CString question = ResourceText(kRevertQuestionStringId,
                                        u"Revert to the saved version of this document? Your changes will be lost.");
  return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

int RevertWithPrompt(CorvelDoc& doc) {
  if (doc.IsModified() && !AgreesToRevert()) return 1;
  ReloadFromFile(doc, -1, -1);
  return 0;
}

int RevertToSaved(CorvelDoc& doc) {
  if (doc.GetPathName().IsEmpty()) {
    AfxMessageBox(
        ResourceText(kNothingToRevertStringId, u"This document has not been saved: there is nothing to revert to."),
        MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  return RevertWithPrompt(doc);
}

bool RevertAndRefresh(CorvelDoc& doc) {
  // A No ends the condition before the file is read.
  if (!AgreesToRevert() || !doc.ReloadDocument()) return false;
  doc.RunTranslators(TRUE, FALSE, false);
  return true;
}
