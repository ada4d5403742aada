// The link processor's changes: one link, every link of one address, the
// links to a moved file, and a page's title.
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_file_link_processor.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_cache/site_page_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/strings/string_tables.h"

namespace {

constexpr int kSetPageTitleOpcode = 169;
constexpr int kAppendLinkOpcode = 192;
constexpr int kRemoveLinkOpcode = 193;

enum Kind { kPage = 0, kStyleSheet = 1, kMovie = 4 };

// Gives an empty string both when the link has no tail and when the tail is null, so callers can
// append or compare the result unchecked.
CString Tail(const SiteLink& link) {
  return link.HasTail() && link.GetTail() ? CString(link.GetTail()->Text()) : CString();
}

// The link as the page writes it, with its fragment or query.
CString WrittenText(const SiteLink& link) {
  CString text;
  link.GetLinkText(text);
  return text + Tail(link);
}

// The character set of new text in the document's encoding.
int TextCharSet(const CorvelDoc& document) {
  // A code page of zero or below counts as unset; the default document code page then decides the
  // character set.
  const int codePage = document.GetEncoding();
  return EncodingCharSet(codePage > 0 ? codePage : GetEncodingTable().GetDocumentDefaultCodePage());
}

// A run counts as within itself. A null run or a null ancestor gives false, so callers may pass a
// HEAD that was not found.
bool Within(const Run* run, const Run* ancestor) {
  for (; run; run = run->parent) {
    if (run == ancestor) return true;
  }
  return false;
}

}  // namespace

// Exists comes last because it may refresh the node and read its links again, which frees the old
// SiteLink objects. A caller that needs a link's text or source afterwards copies it first.
bool SiteFileLinkProcessor::IsAvailable() { return manager_ && !file_.IsExternalOrDynamic() && file_.Exists(); }

// Opens nest: only the first one finds or loads the document, and each success needs one
// CloseDocument. Two opens bring openCount_ to 2; the first close lowers it to 1 and returns, the
// second one saves and releases. A failed load puts the count back to 0, so it must not be
// followed by a close.
bool SiteFileLinkProcessor::OpenDocument() {
  if (openCount_++ > 0) return document_ != nullptr;
  userDocument_ = false;
  const CString path = file_.GetLocalPath();
  // The editor's own document is preferred, since a second copy loaded from disk would miss its
  // unsaved edits. userDocument_ records that this object doesn't own it.
  if (CorvelDoc* open = GetSiteCacheHost().FindOpenDocument(path)) {
    document_ = open;
    userDocument_ = true;
    return true;
  }
  auto* loaded = new CZCorvelDoc;
  // Closing must not free it behind this object's back.
  loaded->m_bAutoDelete = FALSE;
  if (path.IsEmpty() || !loaded->OnOpenDocument(path.GetString())) {
    loaded->OnCloseDocument();
    delete loaded;
    openCount_ = 0;
    return false;
  }
  document_ = loaded;
  return true;
}

// The save argument counts only in the close that brings the count to 0; inner closes return true
// and ignore it. With no document held the count isn't touched. The result is false only when
// saving a privately loaded document failed.
bool SiteFileLinkProcessor::CloseDocument(bool save) {
  if (!document_ || --openCount_ > 0) return true;
  bool saved = true;
  // The user's own page keeps the changes as undoable edits, unsaved.
  if (!userDocument_) {
    if (save) saved = document_->OnSaveDocument(document_->GetPathName().GetString()) != FALSE;
    document_->OnCloseDocument();
    delete document_;
  }
  document_ = nullptr;
  userDocument_ = false;
  openCount_ = 0;
  return saved;
}

// A page that isn't open in the editor is rewritten as text on disk; an open one is changed
// through its runs, as one labelled edit. The caller sets mode_ and the addresses beforehand.
// Finding nothing to replace still gives true.
bool SiteFileLinkProcessor::RewritePage(const CString& label) {
  if (!GetSiteCacheHost().FindOpenDocument(file_.GetLocalPath())) return RewritePageText();
  if (!OpenDocument()) return false;
  replacements_ = 0;
  {
    // The inner block ends the edit scope before CloseDocument lets go of the document it refers
    // to.
    const DocEditScope edit(document_, label, true, false);
    finder_.FindLinks(document_->GetRootRun(), this, document_, kUnspecifiedEncoding);
  }
  return CloseDocument(replacements_ > 0);
}

// Every address that RewritePageFile meets is put to FoundLink, which answers by the current
// mode_. False means the file could not be processed; zero replacements is a success that leaves
// the site files unmarked.
bool SiteFileLinkProcessor::RewritePageText() {
  replacements_ = 0;
  const PageAddressAnswer answer = [this](const CString& url, bool isLink, CString& newUrl) {
    // Exactly one of the two flags is true for an address: the first for a link, the second for
    // anything else.
    return FoundLink(url, CString(), isLink, !isLink, newUrl);
  };
  int replaced = 0;
  if (!RewritePageFile(manager_->GetParser(), file_.GetLocalPath(), answer, replaced)) return false;
  if (replaced > 0) GetSiteCacheHost().MarkSiteFilesChanged();
  return true;
}

// The sheet pass reads the file on disk, and the reload afterwards replaces the editor's copy, so
// unsaved edits have to be saved first. True when the sheet isn't open or has no changes; a
// refusal or a failed save gives false, and callers then leave the file alone.
bool SiteFileLinkProcessor::SaveOpenStyleSheet() {
  CorvelDoc* open = GetSiteCacheHost().FindOpenDocument(file_.GetLocalPath());
  if (!open || !open->IsModified()) return true;
  if (LocalizedMessageBoxFormat(u"link management/saveForUpdatePrompt", MB_YESNO | MB_ICONQUESTION, file_.GetPath()) !=
      IDYES) {
    return false;
  }
  return open->OnSaveDocument(open->GetPathName().GetString()) != FALSE;
}

// The editor's copy shows the sheet as rewritten.
void SiteFileLinkProcessor::ReloadOpenStyleSheet() {
  if (!sheetWritten_) return;
  if (CorvelDoc* open = GetSiteCacheHost().FindOpenDocument(file_.GetLocalPath())) {
    open->OnOpenDocument(open->GetPathName().GetString());
  }
}

// Text starting with "/" or with a known scheme is kept as it is. Other text is resolved against
// base and gets a leading "/": with base docs/a.htm, b.htm becomes /docs/b.htm if LinkToSitePath
// yields docs/b.htm.
void SiteFileLinkProcessor::SetNewTarget(const CString& newText, const SiteFile& base) {
  if (newText.Left(1) == u"/" || SiteMgr::HasKnownScheme(newText)) {
    newTarget_ = newText;
  } else {
    newTarget_ = u"/" + manager_->LinkToSitePath(base.GetPath(), newText);
  }
}

// Relies on the target address, index and new text that ChangeLink stored, as the text pass has
// only those to go by. Unlike RewritePage, it fails when nothing was replaced.
bool SiteFileLinkProcessor::ReplaceLinkInPage(const SiteLink& link, const CString& newText) {
  if (!GetSiteCacheHost().FindOpenDocument(file_.GetLocalPath())) {
    mode_ = kReplaceInPage;
    const bool written = RewritePageText();
    mode_ = kIdle;
    return written && replacements_ > 0;
  }
  if (!OpenDocument()) return false;
  const bool replaced =
      link.GetSource() == &file_ && finder_.ReplaceLink(document_, WrittenText(link), link.GetOccurrence(), newText);
  // CloseDocument stands first so that it runs even when nothing was replaced; the other way
  // round, the document would stay open.
  return CloseDocument(replaced) && replaced;
}

bool SiteFileLinkProcessor::ChangeLink(const SiteLink& link, const CString& newText, bool keepLinkForm) {
  if (!IsAvailable() || link.GetSource() != &file_) return false;
  keepLinkForm_ = keepLinkForm;
  SetNewTarget(newText, file_);
  // Address and occurrence together pick out one link, because a page may hold the same address
  // several times.
  targetUrl_ = WrittenText(link);
  targetIndex_ = link.GetOccurrence();
  newUrl_ = newText;
  counter_ = 0;
  bool result = false;
  switch (file_.GetLinkKind()) {
    case kPage: result = ReplaceLinkInPage(link, newText); break;
    case kStyleSheet:
      if (!SaveOpenStyleSheet()) break;
      // Set right before the pass, which refuses to run when idle and sets the mode back to idle
      // on every return. That is why no reset follows here or in the movie case.
      mode_ = kReplaceInStyleSheet;
      result = ProcessStyleSheet();
      ReloadOpenStyleSheet();
      break;
    case kMovie:
      mode_ = kReplaceInMovie;
      result = ProcessMovie();
      break;
    default: break;
  }
  keepLinkForm_ = false;
  return result;
}

// Works by the mode_ its caller has set. The label is used for pages only, and kinds other than
// page, style sheet and movie give false.
bool SiteFileLinkProcessor::RewriteByKind(const CString& label) {
  switch (file_.GetLinkKind()) {
    case kPage: return RewritePage(label);
    case kStyleSheet: {
      // Left as it is when the user keeps his unsaved copy: not changed.
      if (!SaveOpenStyleSheet()) return false;
      const bool written = ProcessStyleSheet();
      ReloadOpenStyleSheet();
      return written;
    }
    case kMovie: return ProcessMovie();
    default: return false;
  }
}

bool SiteFileLinkProcessor::ReplaceLinks(const CString& oldUrl, const CString& newUrl) {
  if (!IsAvailable()) return false;
  targetUrl_ = oldUrl;
  newUrl_ = newUrl;
  mode_ = kReplaceEvery;
  const bool result = RewriteByKind(CString(u"SiteFileLinkProcessor::ReplaceLinks"));
  // A page rewrite doesn't reset the mode, and neither does a sheet the user declined to save, so
  // it is done here for every kind.
  mode_ = kIdle;
  return result;
}

// Runs on a file that links to the moved target, which need not be the link's source. Everything
// taken from the link is copied before IsAvailable is called.
bool SiteFileLinkProcessor::RetargetLinks(const SiteLink& link, const CString& newText, bool keepLinkForm,
                                          bool matchFragment, const CString& movedPath) {
  // Checking the file may read its links again, which frees this one.
  const SiteFile* source = link.GetSource();
  movedTarget_ = link.GetTarget();
  movedLocalPath_.Empty();
  // A given movedPath takes precedence over the target node's own path; without either, the local
  // path stays empty.
  if (movedPath.IsEmpty()) {
    if (movedTarget_) movedLocalPath_ = movedTarget_->GetLocalPath();
  } else if (manager_) {
    manager_->SitePathToLocalPath(movedPath, movedLocalPath_);
  }
  // Without a tail on the link there is no fragment to compare, so the request to match one is
  // dropped.
  matchFragment_ = matchFragment && link.HasTail();
  fragment_ = matchFragment_ ? Tail(link) : CString();
  if (!source || !IsAvailable()) return false;
  SetNewTarget(newText, *source);
  // Relative text was written for the link's source, so it has to be respelt for this file: c.htm
  // meant for docs/a.htm is wrong in index.htm. Rooted and full addresses read the same from
  // everywhere.
  if (newText.Left(1) == u"/" || SiteMgr::HasKnownScheme(newText)) {
    newUrl_ = newText;
  } else if (!manager_->MakeRelativeLink(file_.GetPath(), newTarget_, newUrl_)) {
    return false;
  }
  keepLinkForm_ = keepLinkForm;
  mode_ = kRetarget;
  const bool result = RewriteByKind(CString(u"SiteFileLinkProcessor::RetargetLinks"));
  mode_ = kIdle;
  keepLinkForm_ = false;
  return result;
}

bool SiteFileLinkProcessor::SetPageTitle(const CString& title) {
  if (!IsAvailable() || file_.GetLinkKind() != kPage || !OpenDocument()) return false;
  // A HEAD the parser only implied is not written: a TITLE in it would be.
  Run* head = document_->GetHeadRun();
  if (head && head->IsImpliedElement()) head = nullptr;
  RunFactory& factory = document_->GetRunFactory();
  // Created before the edit begins, so a failure here only has to close the document. A missing
  // HEAD also ends up as null words and takes the same way out.
  Run* words = head ? factory.CreateText(TextCharSet(*document_)) : nullptr;
  if (!words) {
    CloseDocument(false);
    return false;
  }
  words->InsertText(0, title, title.GetLength());
  Run* existing = document_->GetTitleRun();
  // The edit covers the existing TITLE, or the whole HEAD when a TITLE must be inserted into it.
  Run* changed = existing ? existing : head;
  RunRange target;
  target.Set(changed, kOffsetInsideStart, changed, kOffsetInsideEnd, 2);
  // A caret in HEAD would stand in what is rewritten: it goes to the body.
  RunRange selection;
  document_->GetSelection(&selection);
  Run* body = document_->GetBodyRun();
  if (selection.type == 0) {
    selection = target;
  } else if (body && (Within(selection.start.run, head) || Within(selection.end.run, head))) {
    selection.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, selection.type);
  }
  EditDescriptor descriptor(kSetPageTitleOpcode);
  descriptor.SetArgumentText(title);
  document_->BeginEdit(target, descriptor);
  document_->BeginRangeEdit(target);
  Run* titleRun = existing;
  if (!titleRun) {
    titleRun = factory.CreateElement(TAG_TITLE, nullptr, nullptr);
    head->InsertFirstChild(titleRun);
  }
  // Frees the old title text; a TITLE just created has no children to free.
  factory.FreeChildren(titleRun);
  titleRun->AppendChild(words);
  document_->SetModifiedFlag(TRUE);
  document_->CommitRangeEdit(selection, 1, 0);
  document_->EndEdit();
  // Only a new TITLE alters the page's structure; new words in an existing one don't.
  if (!existing) document_->RebuildStructureCache(2);
  return CloseDocument(true);
}

bool SiteFileLinkProcessor::RemoveLink(const SiteLink& link, bool removeContents) {
  // Text, occurrence and source are read before IsAvailable, which may free the link. OpenDocument
  // is the last test, so the early return never leaves a document open.
  const CString text = WrittenText(link);
  const LONG occurrence = link.GetOccurrence();
  const bool fromHere = link.GetSource() == &file_;
  if (!IsAvailable() || file_.GetLinkKind() != kPage || !OpenDocument()) return false;
  int attrId = 0;
  Run* run = fromHere ? finder_.FindLink(document_->GetRootRun(), text, occurrence, attrId) : nullptr;
  // A parent is required: it receives the kept contents, and the selection when no sibling
  // follows.
  Run* parent = run ? run->parent : nullptr;
  if (!parent) {
    CloseDocument(false);
    return false;
  }
  RunRange selection;
  document_->GetSelection(&selection);
  // An end in or on the removed element stands beside it afterwards, past
  // the blank text there.
  if (selection.type == 0 || Within(selection.start.run, run)) {
    selection.start.Set(run, kOffsetBefore);
    selection.start.SkipBlankText();
  }
  if (selection.type == 0 || Within(selection.end.run, run)) {
    selection.end.Set(run, kOffsetAfter);
    selection.end.SkipBlankTextForward();
  }
  RunRange target;
  target.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
  document_->BeginEdit(target, EditDescriptor(kRemoveLinkOpcode));
  document_->BeginRangeEdit(target);
  RunFactory& factory = document_->GetRunFactory();
  if (run->IsContainer()) {
    if (removeContents) {
      factory.FreeChildren(run);
    } else {
      // The contents stay where the element stood, unwrapped.
      while (Run* child = run->UnlinkLastChild()) parent->InsertChildAfter(child, run);
    }
  }
  // Read after the unwrapping, so with kept contents this is the first former child, otherwise the
  // element's old next sibling.
  Run* after = Run::FromLink(run->next);
  RunRange kept = selection;
  // An end still anchored on the element would refer to a freed run, so it moves in front of what
  // follows, or to the parent's inside end when nothing does.
  for (RunPos* end : {&kept.start, &kept.end}) {
    if (end->run != run) continue;
    if (after) {
      end->Set(after, kOffsetBefore);
    } else {
      end->Set(parent, kOffsetInsideEnd);
    }
  }
  factory.Free(run);
  document_->SetModifiedFlag(TRUE);
  document_->CommitRangeEdit(kept, 1, 0);
  document_->EndEdit();
  return CloseDocument(true);
}

bool SiteFileLinkProcessor::AppendLink(const CString& url, const CString& text) {
  return AppendElement(url, text, TAG_A, ATTR_HREF);
}

// Builds the element completely before the edit starts, then adds it as the body's last child.
// Empty text gives an element without children; a page without a body gives false.
bool SiteFileLinkProcessor::AppendElement(const CString& url, const CString& text, int tagId, int attrId) {
  if (!IsAvailable() || file_.GetLinkKind() != kPage || !OpenDocument()) return false;
  Run* body = document_->GetBodyRun();
  RunFactory& factory = document_->GetRunFactory();
  Run* element = body ? factory.CreateElement(tagId, nullptr, nullptr) : nullptr;
  if (!element) {
    CloseDocument(false);
    return false;
  }
  element->SetAttributeString(attrId, url, nullptr);
  if (!text.IsEmpty()) {
    Run* words = factory.CreateText(TextCharSet(*document_));
    if (!words) {
      // The element isn't in the document yet, so nothing else would free it.
      factory.Free(element);
      CloseDocument(false);
      return false;
    }
    words->InsertText(0, text, text.GetLength());
    element->AppendChild(words);
  }
  RunRange end;
  end.Set(body, kOffsetInsideEnd, body, kOffsetInsideEnd, 2);
  RunRange selection;
  document_->GetSelection(&selection);
  // An existing selection is kept; without one, the caret goes to the body's end, before the new
  // element is added.
  if (selection.type == 0) selection = end;
  document_->BeginEdit(end, EditDescriptor(kAppendLinkOpcode));
  document_->BeginRangeEdit(end);
  body->AppendChild(element);
  document_->SetModifiedFlag(TRUE);
  document_->CommitRangeEdit(selection, 1, 0);
  document_->EndEdit();
  return CloseDocument(true);
}
