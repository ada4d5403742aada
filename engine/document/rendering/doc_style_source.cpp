/*
 * Answers the style layer's questions about one page by passing them to the page's document, and
 * turns the layer's write-backs into document edits. BeginStyleEdit and EndStyleEdit must come in
 * pairs and may nest: each begin pushes one entry on openEdits_ and each end pops the latest, so
 * the innermost bracket closes first.
 */
#include "engine/document/rendering/doc_style_source.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

RunRange Over(Run* run) {
  RunRange range;
  range.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
  return range;
}

}  // namespace

Run* DocStyleSource::GetRootRun() { return document_.GetRootRun(); }

StyleLookupTable* DocStyleSource::GetStyleLookupTable() { return &document_.GetStyleLookupTable(); }

CString DocStyleSource::GetDocumentPath() { return document_.GetPathName(); }

bool DocStyleSource::IsQuirksMode() { return document_.IsQuirksMode(); }

CString DocStyleSource::GetSiteRootFolder() {
  const CString& url = document_.GetSiteRootURL();
  if (url.IsEmpty()) return CString();
  CString folder;
  URLToPath(url, folder);
  // A root the site list keeps in the POSIX form comes back without a
  // drive: its Windows form is the one the sheet addresses join.
  if (!folder.IsEmpty() && folder[0] == u'\\') {
    // The conversion is given forward slashes: \srv\site goes in as /srv/site.
    folder.Replace(u'\\', u'/');
    folder = CString(pl::FromNative(pl::ToUtf8(folder.View())).c_str());
  }
  return folder;
}

int DocStyleSource::GetCodePage() { return document_.GetEncoding(); }

bool DocStyleSource::IsXhtml() { return document_.IsXHTML(); }

bool DocStyleSource::IsRunLocked(Run* run) {
  // A null run counts as unlocked. The range runs from before to after the run, so a region that
  // only meets it locks it too.
  return run && (document_.IsRunLocked(run) || document_.RangeMeetsLockedRegion(Over(run)));
}

ICorvelRunFactory* DocStyleSource::GetRunFactory() { return &document_.GetRunFactory(); }

void DocStyleSource::BeginStyleEdit(int opcode) {
  RunRange selection;
  document_.GetSelection(&selection);
  const bool opened = document_.BeginEdit(selection, EditDescriptor(opcode)) == S_OK;
  if (opened) {
    Run* root = document_.GetRootRun();
    RunRange whole;
    whole.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
    document_.BeginRangeEdit(whole);
  }
  // Pushed even when the document refused the edit, so that the matching end pops its own entry
  // and closes nothing.
  openEdits_.push_back(opened);
}

void DocStyleSource::EndStyleEdit() {
  if (openEdits_.empty()) return;
  const bool opened = openEdits_.back();
  openEdits_.pop_back();
  if (!opened) return;
  RunRange selection;
  document_.GetSelection(&selection);
  // Closed in reverse order of the begin: the range edit first, then the edit around it.
  document_.CommitRangeEdit(selection, 0, 0);
  // The page's markup now holds the rewritten sheet: unsaved until it is
  // written, as any other edit.
  document_.SetModifiedFlag(TRUE);
  document_.EndEdit();
}
