// The documents a frameset view's frames show: a frame whose document is a
// frameset page shows it in a frameset view of its own, nested in the
// frame, unless the page is that of one of the framesets around it, which
// shows a placeholder instead of nesting the page inside itself.
#include <algorithm>
#include <vector>

#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frames/frame_elements.h"
#include "engine/view/frames/frame_sources.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/doc_template.h"
#include "platform/base/strings/chartype.h"
#include "platform/win/windows/window_parent.h"

namespace {

// The frame nodes of the view's own tree: a frame holding a nested
// frameset view counts as one.
void CollectOwnFrames(CorvelFramesetManager* node, std::vector<CorvelFramesetManager*>& out) {
  // A leaf is taken whatever its view shows, so the walk stops at a nested frameset view and
  // leaves that view's tree alone.
  if (!node->IsFrameset()) {
    out.push_back(node);
    return;
  }
  for (int row = 0; row < node->GetRowCount(); ++row) {
    for (int column = 0; column < node->GetColumnCount(); ++column) {
      if (CorvelFramesetManager* child = node->GetChild(row, column)) CollectOwnFrames(child, out);
    }
  }
}

// The URL of the document's folder, ending with "/".
CString FolderURLOf(CorvelDoc* doc) {
  // A document without a path has no folder yet, so its base URL serves instead.
  if (doc->GetPathName().IsEmpty()) return doc->GetBaseURL();
  CString folder;
  CString siteRoot;
  MakeFolderFileURLs(doc->GetPathName(), folder, siteRoot);
  return folder;
}

// Cuts behind the last separator of either kind: "a/b\c.html" gives "c.html". With no separator
// both searches give -1, and Mid(0) returns the whole text.
CString FrameFileNameOf(const CString& path) {
  const int cut = path.ReverseFind(u'\\') > path.ReverseFind(u'/') ? path.ReverseFind(u'\\') : path.ReverseFind(u'/');
  return path.Mid(cut + 1);
}

// Two separate documents match when path, URL, title and file name agree. The path is compared
// without regard to case, the other three exactly. A document without a path matches none but
// itself, so two untitled pages are not taken for one.
bool SameFrameDocumentFile(CorvelDoc* a, CorvelDoc* b) {
  if (a == b) return true;
  if (!a || !b || a->GetPathName().IsEmpty()) return false;
  return pl::CompareNoCase(a->GetPathName().View(), b->GetPathName().View()) == 0 &&
         a->GetDocumentURL() == b->GetDocumentURL() && a->GetTitle() == b->GetTitle() &&
         FrameFileNameOf(a->GetPathName()) == FrameFileNameOf(b->GetPathName());
}

}  // namespace

// Climbs from the view that hosts the node to the frame holding that view, and so on outward. The
// step up uses the parent that NestFramesetView gives a nested root. The walk ends with false at a
// root without a parent or at a host that is not a frameset view.
bool CorvelFramesetView::IsAncestorDocument(CorvelFramesetManager* node, CorvelDoc* doc) const {
  for (CorvelFramesetManager* up = node; up;) {
    auto* view = dynamic_cast<CorvelFramesetView*>(up->GetHost());
    if (!view) return false;
    if (SameFrameDocumentFile(view->GetListenedDocument(), doc)) return true;
    up = view->GetRootNode() ? view->GetRootNode()->GetParent() : nullptr;
  }
  return false;
}

// Brings each frame's view in line with what its document now contains. A nested page that comes
// down to a FRAME is merged into this page, and one without FRAME or FRAMESET gets an editing
// view. An editing view whose document holds a frameset gives way to a nested view or to the
// placeholder. The frames are listed beforehand because these steps exchange views during the
// loop.
void CorvelFramesetView::RefreshFrameViews() {
  if (!root_) return;
  std::vector<CorvelFramesetManager*> frames;
  CollectOwnFrames(root_.get(), frames);
  for (CorvelFramesetManager* frame : frames) {
    if (auto* nested = dynamic_cast<CorvelFramesetView*>(frame->GetFrameView())) {
      CorvelDoc* nestedDoc = nested->GetListenedDocument();
      // Whichever tag comes first decides. A FRAMESET means that the nested view still fits, and
      // nothing is done.
      Run* first = nestedDoc ? FirstElementWithTag(nestedDoc->GetRootRun(), {TAG_FRAME, TAG_FRAMESET}) : nullptr;
      if (first && first->tag == TAG_FRAME) {
        // The merge rebuilds this view's tree: the nodes listed are gone.
        FlattenNestedFrameset(frame, true);
        return;
      }
      if (nestedDoc && !first) UnnestSinglePage(*frame, nested);
      continue;
    }
    auto* editing = CorvelView::CastToCorvelView(frame->GetFrameView());
    CorvelDoc* shown = editing ? editing->GetCorvelDocument() : nullptr;
    if (!shown || !shown->GetFramesetRun()) continue;
    // Asked before nesting: a page that names itself or a page around it would otherwise nest
    // again at each new level.
    if (IsAncestorDocument(frame, shown)) {
      ShowRecursionPlaceholder(*frame, shown);
    } else {
      NestFramesetView(*frame, shown);
    }
  }
}

// Exchanges a nested frameset view for an editing view of the same document. The new view is made
// while the nested one still shows the document, and if that fails the frame keeps the nested
// view.
void CorvelFramesetView::UnnestSinglePage(CorvelFramesetManager& frame, CorvelFramesetView* nested) {
  BeginActivation();
  CWnd* fresh = CreateFrameView(nested->GetListenedDocument());
  if (fresh) {
    CString key;
    // The window text is the frame's source, by which TakeParkedViewsFrom later resolves a view,
    // so it must pass to the new view.
    nested->GetWindowText(key);
    fresh->SetWindowText(key);
    frame.SetFrameView(fresh);
    SelectNode(&frame);
    // Destroyed after the frame points to the new view, so that the frame does not refer to a dead
    // window in between.
    nested->DestroyWindow();
  }
  EndActivation(fresh);
}

// Replaces the frame's element by a copy of the first FRAME or FRAMESET of the nested page, in one
// recorded edit. With quiet set, no edit group is opened around it. Returns false when the frame
// has no nested page with such an element or when the edit cannot begin. On success the caller
// must drop its nodes, since the tree is rebuilt.
bool CorvelFramesetView::FlattenNestedFrameset(CorvelFramesetManager* node, bool quiet) {
  auto* nested = node ? dynamic_cast<CorvelFramesetView*>(node->GetFrameView()) : nullptr;
  CorvelDoc* nestedDoc = nested ? nested->GetListenedDocument() : nullptr;
  Run* element = node ? node->GetElement() : nullptr;
  Run* first = nestedDoc ? FirstElementWithTag(nestedDoc->GetRootRun(), {TAG_FRAME, TAG_FRAMESET}) : nullptr;
  if (!first || !element || !element->GetParent() || !listened_) return false;
  RunFactory& factory = listened_->GetRunFactory();
  Run* copy = nullptr;
  // Made by this page's factory because the copy is linked into this page. Until it is inserted
  // the copy belongs to this method, which frees it if the edit cannot begin.
  if (FAILED(factory.Clone(first, &copy, TRUE)) || !copy) return false;
  // The nested tree gives up its views first, and the parked ones are then moved here. That way
  // the merged frames can show the same views instead of opening their files again.
  if (CorvelFramesetManager* nestedRoot = nested->GetRootNode()) nestedRoot->Clear(true);
  TakeParkedViewsFrom(nested);
  if (!quiet) listened_->BeginEditGroup();
  RunRange range;
  range.SetRunSpan(element, element);
  if (FAILED(listened_->BeginEdit(range, EditDescriptor(kOpcodeFlattenFrameset)))) {
    factory.Free(copy);
    if (!quiet) listened_->EndEditGroup();
    return false;
  }
  listened_->BeginRangeEdit(range);
  // The old element marks the place, so the copy goes in before that element is unlinked and
  // freed.
  copy->InsertBeforeSibling(element);
  element->Unlink();
  factory.Free(element);
  RunRange changed;
  changed.SetRunSpan(copy, copy);
  // Links of the merged frames resolved from the nested page's folder.
  LinkRewriteContext relink;
  relink.newDocument = FolderURLOf(listened_);
  relink.oldDocument = FolderURLOf(nestedDoc);
  relink.oldSiteRoot = nestedDoc->GetSiteRootURL();
  relink.newSiteRoot = listened_->GetSiteRootURL();
  // For an outer page one level above the folder "frames", "nav.html" in the copy becomes
  // "frames/nav.html". This runs inside the edit, so a single undo takes back the merge and the
  // new links together.
  LinkFinder::FixLinks(listened_, copy, copy, relink);
  listened_->MarkRangeChanged(changed);
  listened_->EndEdit();
  if (!quiet) listened_->EndEditGroup();
  listened_->SetModifiedFlag(TRUE);
  EndActivation(this);
  return true;
}

// Moves the parked views of another frameset view into this one. The swap empties the other list
// at once, so no view is held by both.
void CorvelFramesetView::TakeParkedViewsFrom(CorvelFramesetView* other) {
  if (!other || other == this) return;
  std::vector<std::pair<CString, CWnd*>> taken;
  taken.swap(other->parked_);
  for (auto& [text, view] : taken) {
    // Named absolutely: the other view's document no longer explains it.
    CString path;
    // A source that does not resolve to a path keeps its text as the key.
    const CString key = ResolveFrameSource(other->GetListenedDocument(), text, path) && !path.IsEmpty() ? path : text;
    // A child window is destroyed with its parent, so the view must change parents before the
    // other frameset view goes away.
    if (::IsWindow(view->m_hWnd)) {
      ::SetParent(view->m_hWnd, m_hWnd);
      view->SetWindowText(key);
    }
    parked_.emplace_back(key, view);
  }
}

// Appends to what the caller already has and skips documents found there, so the same vector can
// be passed for several views.
void CorvelFramesetView::CollectDocuments(std::vector<CorvelDoc*>& out) const {
  for (CWnd* view : CollectFrameViews()) {
    auto* editing = CorvelView::CastToCorvelView(view);
    CorvelDoc* doc = editing ? editing->GetCorvelDocument() : nullptr;
    if (doc && std::find(out.begin(), out.end(), doc) == out.end()) out.push_back(doc);
  }
}

// Turns a frame that holds a nested frameset page back into a plain FRAME element with a link to
// that page. The answer is 0 on each path, so the sender cannot tell a refusal from success by it.
LRESULT CorvelFramesetView::OnUnnestFramesetMessage(WPARAM framePointer, LPARAM nestedRootPointer) {
  auto* frame = reinterpret_cast<CorvelFramesetManager*>(framePointer);
  auto* nestedRoot = reinterpret_cast<CorvelFramesetManager*>(nestedRootPointer);
  // Only a frame of this view holding that nested view is answered.
  if (!frame || !nestedRoot || !root_ || !listened_ || !root_->Contains(frame, false) || !frame->GetElement()) return 0;
  auto* nested = dynamic_cast<CorvelFramesetView*>(frame->GetFrameView());
  if (!nested || nested->GetRootNode() != nestedRoot) return 0;
  CorvelDoc* nestedDoc = nested->GetListenedDocument();
  if (!nestedDoc) return 0;
  // The user is asked while the frame is highlighted, before anything is changed. A cancelled save
  // therefore leaves both pages as they were.
  if (nestedDoc->IsModified()) {
    HighlightFrame(frame, true);
    const bool saved = nestedDoc->SaveModified() != FALSE;
    HighlightFrame(frame, false);
    if (!saved) return 0;
  }
  Run* element = frame->GetElement();
  CString source;
  element->GetAttributeInto(ATTR_SRC, u"", source, false);
  CString decoded;
  UnescapeURL(source, decoded, nullptr, 65001);
  CString lower(decoded);
  lower.MakeLower();
  CString link;
  // Tested on a lower-case copy so that the spelling of the scheme does not matter, while the link
  // keeps its own case. Other sources are built anew from the document's path, which drops a
  // query: "frames/inner.html?v=2" becomes "frames/inner.html".
  if (lower.Left(6) == u"ftp://" || lower.Left(7) == u"http://") {
    link = decoded;
  } else {
    link = FolderLinkTo(nestedDoc->GetPathName());
  }
  // The selection may be a node of the nested tree that is cleared next.
  SetSelectedNode(nullptr);
  nestedRoot->Clear(true);
  TakeParkedViewsFrom(nested);
  RunFactory& factory = listened_->GetRunFactory();
  // Starts with the old element's attributes, so that the frame keeps its name and the rest; SRC
  // alone is then set.
  Run* replacement = factory.CreateElement(TAG_FRAME, &element->attrs, nullptr);
  if (!replacement) return 0;
  CString escaped;
  EscapeURL(link, escaped, false, 65001);
  replacement->SetAttribute(ATTR_SRC, escaped, nullptr);
  RunRange range;
  range.SetRunSpan(element, element);
  if (FAILED(listened_->BeginEdit(range, EditDescriptor(kOpcodeUnnestFrameset)))) {
    factory.Free(replacement);
    return 0;
  }
  listened_->BeginRangeEdit(range);
  replacement->InsertBeforeSibling(element);
  element->Unlink();
  factory.Free(element);
  RunRange changed;
  // The range has to name the replacement, because the old element is already freed.
  changed.SetRunSpan(replacement, replacement);
  listened_->MarkRangeChanged(changed);
  listened_->EndEdit();
  listened_->SetModifiedFlag(TRUE);
  return 0;
}

// Gives the link from this page's folder to the file, or the file's full URL if no relative link
// can be made. A page not yet saved has no folder, so the folder for new documents is used if that
// service is installed. listened_ must be set, which the caller checks.
CString CorvelFramesetView::FolderLinkTo(const CString& path) const {
  CString folder = listened_->GetPathName();
  const int cut = std::max(folder.ReverseFind(u'\\'), folder.ReverseFind(u'/'));
  folder = cut < 0 ? CString() : folder.Left(cut + 1);
  if (folder.IsEmpty()) {
    if (auto newDocuments = GetFramesetServices().newDocumentsFolder) folder = newDocuments();
  }
  CString folderURL;
  CString target;
  PathToFileURL(folder.GetString(), folderURL);
  PathToFileURL(path.GetString(), target);
  CString link;
  const int made = NeighbourMakeRelativeLinkPath(folderURL, listened_->GetSiteRootURL(), target, link, 1, 0);
  return made != 0 && !link.IsEmpty() ? link : target;
}

// Puts a frameset view in place of the frame's editing view, on the same document. If the view
// cannot be created, the frame keeps what it shows.
void CorvelFramesetView::NestFramesetView(CorvelFramesetManager& frame, CorvelDoc* shown) {
  auto* nested = new CZCorvelFramesetView;
  CCreateContext context;
  context.m_pCurrentDoc = shown;
  context.m_pNewDocTemplate = frameTemplate_;
  context.m_pNewViewClass = frameViewClass_;
  if (!nested->CreateAsPane(this, &context, true)) {
    if (!nested->m_hWnd) delete nested;
    return;
  }
  // Links the nested tree to the frame around it; IsAncestorDocument climbs by this link.
  nested->GetRootNode()->SetParent(&frame);
  CWnd* old = frame.GetFrameView();
  CString key;
  old->GetWindowText(key);
  nested->SetWindowText(key);
  frame.SetFrameView(nested);
  DestroyFrameView(old);
  // Sent once the parent link is in place, so that a walk up from the nested nodes reaches the
  // pages around them.
  nested->SendMessage(WM_INITIALUPDATE, 0, 0);
}

// Shows a text with the page's file name where the page would otherwise contain itself.
void CorvelFramesetView::ShowRecursionPlaceholder(CorvelFramesetManager& frame, CorvelDoc* shown) {
  const CString name = FrameFileNameOf(shown->GetPathName());
  // A document other views show keeps its page; a new one takes the text.
  CorvelDoc* target = shown->GetViews().size() > 1 ? OpenFrameDocument(nullptr) : shown;
  if (!target) return;
  SetPlaceholderText(CString(LookupNumberedString(kFrameRecursionText)) + name, target);
  CWnd* old = frame.GetFrameView();
  CWnd* fresh = CreateFrameView(target);
  if (!fresh) return;
  CString key;
  old->GetWindowText(key);
  fresh->SetWindowText(key);
  frame.SetFrameView(fresh);
  // Taken from the target, which may be a newly opened document and not the one the frame showed
  // before.
  frame.recordedPath = target->GetPathName();
  frame.recordedTitle = target->GetTitle();
  DestroyFrameView(old);
}
