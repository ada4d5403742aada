// Saving a frameset page with its frames: the SRC of each frame follows the
// name its document is saved under, and Save All names and saves the
// frameset and every frame document, highlighting the one being asked for.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frames/frame_sources.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/windows/window_pos.h"

namespace {

// The empty step that joins a Save All's source changes to the history.
constexpr int kOpcodeSaveAllStep = 3;
// Thickness in pixels of the highlight's four bars, which lie inside the edges of the rectangle.
constexpr int kHighlightWidth = 4;

// The cookie is the view that RegisterDocumentSavedCallback handed over as this, so the view has
// to be unregistered before it is destroyed.
void FramesetDocumentSavedThunk(void* cookie, CorvelDoc* doc, const CString& oldPath, const CString& newPath) {
  static_cast<CorvelFramesetView*>(cookie)->OnDocumentSaved(doc, oldPath, newPath);
}

// Null for a missing frame or one whose view is not a CorvelView; callers skip such frames.
CorvelDoc* ShownFrameDocument(CorvelFramesetManager* frame) {
  auto* editing = frame ? CorvelView::CastToCorvelView(frame->GetFrameView()) : nullptr;
  return editing ? editing->GetCorvelDocument() : nullptr;
}

CString FrameSourceAttribute(Run* element) {
  CString source;
  element->GetAttributeInto(ATTR_SRC, u"", source, false);
  return source;
}

// Spans the root's children, not the root itself. Without a root or children the range stays as
// constructed, and SaveFramesetDocumentWith takes type 0 to mean there is nothing to group.
RunRange WholeFramesetDocument(CorvelDoc* doc) {
  RunRange range;
  if (Run* first = doc->GetRootRun() ? doc->GetRootRun()->FirstChildRaw() : nullptr) {
    range.SetRunSpan(first, doc->GetRootRun()->LastChildRaw());
  }
  return range;
}

}  // namespace

void CorvelFramesetView::RegisterDocumentSavedCallback() {
  if (auto add = GetFramesetServices().addDocumentSavedCallback) add(&FramesetDocumentSavedThunk, this);
}

void CorvelFramesetView::UnregisterDocumentSavedCallback() {
  if (auto remove = GetFramesetServices().removeDocumentSavedCallback) remove(this);
}

// Tells two cases apart. For the frameset's own document the parked views go and a path other than
// the recorded one is flagged; no SRC is touched. For any other document the sources are updated,
// but only when its path changed and the frameset is showing, since a save under the same name
// leaves the links right.
void CorvelFramesetView::OnDocumentSaved(CorvelDoc* doc, const CString& oldPath, const CString& newPath) {
  if (!doc || !root_) return;
  if (doc == listened_) {
    DestroyParkedViews(false);
    if (newPath != recordedPath_) pathChanged_ = true;
    return;
  }
  if (oldPath != newPath && IsShowingFrameset()) UpdateFrameSource(doc, newPath);
}

// Picks the link by what is known of the document: the new path if given, else the path it already
// has, else a link built from its title for a document never saved.
CString CorvelFramesetView::FrameSourceLink(CorvelDoc* frameDoc, const CString& newPath) const {
  if (!newPath.IsEmpty()) return MakeFrameDocumentLink(listened_, newPath);
  if (frameDoc->GetPathName().IsEmpty()) return MakeNewFrameDocumentLink(listened_, frameDoc);
  return MakeFrameDocumentLink(listened_, frameDoc->GetPathName());
}

// Records the path and title that UpdateFrameSource later compares to see whether the document was
// renamed. It reads SRC back from the element, so it has to run after the attribute is written.
// The view's window text becomes the resolved path, or the source itself when that has another
// scheme.
void CorvelFramesetView::NoteFrameSource(CorvelFramesetManager& frame, CorvelDoc* frameDoc) {
  frame.recordedPath = frameDoc->GetPathName();
  frame.recordedTitle = frameDoc->GetTitle();
  CString path;
  const CString source = GetFrameSourceURL(frame.GetElement(), true);
  const bool local = ResolveFrameSource(listened_, source, path);
  if (CWnd* view = frame.GetFrameView()) view->SetWindowText(local ? path : source);
}

// A null doc means every frame this view hosts, and an empty newPath means each document's own
// path or title decides the link. SRC is set directly here, without an edit step of its own;
// OnFrameDocumentSaved is the variant that opens one.
void CorvelFramesetView::UpdateFrameSource(CorvelDoc* doc, const CString& newPath) {
  if (!root_ || !listened_) return;
  std::vector<CorvelFramesetManager*> frames;
  root_->CollectFrames(frames, false, false);
  for (CorvelFramesetManager* frame : frames) {
    CorvelDoc* frameDoc = frame->GetHost() == this ? ShownFrameDocument(frame) : nullptr;
    if (!frameDoc || (doc && frameDoc != doc) || !frame->GetElement()) continue;
    const CString source = FrameSourceAttribute(frame->GetElement());
    bool write = true;
    // Without a new path, an existing SRC is kept unless the document's path or title differs from
    // a recorded one. A frame recorded as untitled with some title and since saved to a path is
    // rewritten; one with nothing recorded keeps the SRC the page came with.
    if (!source.IsEmpty() && newPath.IsEmpty()) {
      const bool nothingRecorded = frame->recordedPath.IsEmpty() && frame->recordedTitle.IsEmpty();
      const bool unchanged =
          frame->recordedPath == frameDoc->GetPathName() && frame->recordedTitle == frameDoc->GetTitle();
      write = !(nothingRecorded || unchanged);
    }
    if (write) {
      CString escaped;
      EscapeURL(FrameSourceLink(frameDoc, newPath), escaped, false, 65001);
      // Compared in escaped form, as the attribute stores it, so that an equal link does not mark
      // the frameset modified.
      if (escaped != source) {
        frame->GetElement()->SetAttribute(ATTR_SRC, escaped, nullptr);
        listened_->SetModifiedFlag(TRUE);
      }
    }
    NoteFrameSource(*frame, frameDoc);
  }
}

// Rewrites SRC in each hosted frame showing the document, one edit step per changed frame. Returns
// true also when no frame shows it; false when an argument or the tree is missing or an edit
// cannot begin, in which case frames already handled keep their new source.
bool CorvelFramesetView::OnFrameDocumentSaved(CorvelDoc* doc, const CString& newPath) {
  if (!root_ || !listened_ || !doc) return false;
  std::vector<CorvelFramesetManager*> frames;
  root_->CollectFrames(frames, false, false);
  for (CorvelFramesetManager* frame : frames) {
    if (frame->GetHost() != this || ShownFrameDocument(frame) != doc || !frame->GetElement()) continue;
    Run* element = frame->GetElement();
    CString escaped;
    EscapeURL(FrameSourceLink(doc, newPath), escaped, false, 65001);
    if (escaped != FrameSourceAttribute(element)) {
      RunRange range;
      range.SetRunSpan(element, element);
      // Leaving here owes no EndEdit, because the edit never began. Once it has begun, the change
      // must stay between BeginRangeEdit and MarkRangeChanged, and EndEdit must follow.
      if (FAILED(listened_->BeginEdit(range, EditDescriptor(kOpcodeFrameSource)))) return false;
      listened_->BeginRangeEdit(range);
      element->SetAttribute(ATTR_SRC, escaped, nullptr);
      listened_->MarkRangeChanged(range);
      listened_->EndEdit();
      listened_->SetModifiedFlag(TRUE);
    }
    NoteFrameSource(*frame, doc);
  }
  return true;
}

bool CorvelFramesetView::SaveFramesetDocument(bool prompt) { return SaveFramesetDocumentWith(prompt, false); }

bool CorvelFramesetView::SaveFramesetDocumentAs() { return SaveFramesetDocumentWith(true, true); }

bool CorvelFramesetView::SaveFramesetDocumentWith(bool prompt, bool saveAs) {
  CorvelDoc* doc = listened_;
  if (!doc) return false;
  // Source changes made while saving join the save's step.
  const RunRange whole = WholeFramesetDocument(doc);
  const bool grouped = whole.type != 0;
  if (grouped) {
    doc->BeginEditGroup();
    doc->BeginEdit(whole, EditDescriptor(kOpcodeFrameSource));
  }
  // A copy, so the pointer given to DoSave stays valid even if the document's path changes during
  // the save.
  const CString path = doc->GetPathName();
  const BOOL saved =
      saveAs ? doc->SaveAsPath(nullptr) : doc->DoSave(prompt || path.IsEmpty() ? nullptr : path.GetString(), TRUE);
  // Closed in reverse order of opening, and before the result is looked at, so a failed or
  // cancelled save leaves no open edit.
  if (grouped) {
    doc->EndEdit();
    doc->EndEditGroup();
  }
  return saved != FALSE;
}

// Saves in a fixed order: an unnamed frameset first, then the frames, then the frameset again once
// its sources follow the frames' names. The first save that fails or is cancelled ends the run
// with false; documents saved before it stay saved.
bool CorvelFramesetView::SaveAll() {
  if (!root_ || !listened_) return false;
  const SaveTrackerScope tracker;
  const bool frameset = root_->IsFrameset();
  if (listened_->GetPathName().IsEmpty() && frameset) {
    HighlightFrame(root_.get(), true);
    const bool named = SaveFramesetDocument(true);
    HighlightFrame(root_.get(), false);
    if (!named) return false;
  }
  std::vector<CorvelFramesetManager*> frames;
  root_->CollectFrames(frames, false, true);
  for (CorvelFramesetManager* frame : frames) {
    if (frame->GetHost() != this) continue;
    // A nested frameset view runs its own SaveAll, which covers its frames and its own document.
    if (auto* nested = dynamic_cast<CorvelFramesetView*>(frame->GetFrameView())) {
      if (!nested->SaveAll()) return false;
      continue;
    }
    CorvelDoc* doc = ShownFrameDocument(frame);
    if (!doc) continue;
    const bool untitled = doc->GetPathName().IsEmpty();
    // Saved are modified documents and untitled ones that are not placeholders. An untouched
    // placeholder is passed over, so the user is not asked to name a message text; a named,
    // unmodified document needs no save.
    if (!doc->IsModified() && !(untitled && !IsFramePlaceholder(doc))) continue;
    if (frameset) HighlightFrame(frame, true);
    if (CFrameWnd* window = untitled ? GetParentFrame() : nullptr) {
      ::SetWindowPos(window->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    const BOOL saved = doc->DoSave(untitled ? nullptr : doc->GetPathName().GetString(), TRUE);
    if (frameset) HighlightFrame(frame, false);
    if (!saved) return false;
  }
  if (listened_->GetPathName().IsEmpty() || !frameset) return true;
  // Catches up every frame at once; frames whose path and title are as recorded keep their SRC. If
  // nothing made the frameset modified, the second save is skipped.
  UpdateFrameSource(nullptr, CString());
  if (!listened_->IsModified()) return true;
  listened_->BeginEditGroup();
  const RunRange whole = WholeFramesetDocument(listened_);
  if (SUCCEEDED(listened_->BeginEdit(whole, EditDescriptor(kOpcodeSaveAllStep)))) listened_->EndEdit();
  listened_->EndEditGroup();
  // Named by now: the frameset is saved under its name without asking again.
  return SaveFramesetDocument(false);
}

// Calls come in pairs, on and then off, with the same node. A frameset node is drawn in this
// view's window at the node's own rectangle, a single frame over the client area of its view.
void CorvelFramesetView::HighlightFrame(CorvelFramesetManager* node, bool on) {
  if (on) highlighted_ = node;
  if (node) {
    CWnd* target = node->IsFrameset() ? static_cast<CWnd*>(this) : node->GetFrameView();
    if (target && ::IsWindow(target->m_hWnd)) {
      RECT r{0, 0, 0, 0};
      if (target == this) {
        r = node->GetRect();
      } else {
        target->GetClientRect(&r);
      }
      CClientDC dc(target);
      DrawHighlightRect(on, r, &dc);
    }
  }
  if (!on) highlighted_ = nullptr;
}

void CorvelFramesetView::DrawHighlightRect(bool on, const RECT& rect, CDC* dc) {
  // PATINVERT flips pixels, so drawing the same bars twice restores the screen. A repeated call in
  // the same state would therefore undo the highlight or leave one behind.
  if (on == highlightShown_) return;
  static const WORD kStripes[16] = {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99,
                                    0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99};
  CBitmap pattern;
  pattern.CreateBitmap(16, 16, 1, 1, kStripes);
  CBrush brush;
  brush.CreatePatternBrush(&pattern);
  CBrush* old = dc->SelectObject(&brush);
  const COLORREF oldText = dc->SetTextColor(RGB(255, 255, 255));
  const int w = kHighlightWidth;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  dc->PatBlt(rect.left, rect.top, width, w, PATINVERT);
  dc->PatBlt(rect.left, rect.bottom - w, width, w, PATINVERT);
  // The side bars fit between the top and bottom ones, since a corner covered twice would flip
  // back. For a height of 60 they start 4 below the top and are 52 high.
  dc->PatBlt(rect.left, rect.top + w, w, height - 2 * w, PATINVERT);
  dc->PatBlt(rect.right - w, rect.top + w, w, height - 2 * w, PATINVERT);
  dc->SetTextColor(oldText);
  // The old brush goes back before the local one is destroyed, as a GDI object must not be deleted
  // while selected.
  dc->SelectObject(old);
  highlightShown_ = on;
  highlightRect_ = rect;
}
