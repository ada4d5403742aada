// The application's view of frames and documents: which frame was active,
// which page is being edited, and whether an editing command may run now.
#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/afx/doc_template.h"
#include "platform/win/windows/window_pos.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"

// Ignores null and the frame that is already active, so a repeated activation cannot make
// previousFrame equal activeFrame. lastEditorFrame takes the frame being left, and only if that is
// a CorvelFrame. Going from editor frame A to a plain frame B and then to C leaves previousFrame
// at B and lastEditorFrame at A.
void CorvelApp::SetActiveFrame(CFrameWnd* frame) {
  if (frame == nullptr || frame == activeFrame) return;
  CFrameWnd* old = activeFrame;
  previousFrame = old;
  activeFrame = frame;
  if (dynamic_cast<CorvelFrame*>(old) != nullptr) lastEditorFrame = old;
}

// Must run before the frame is destroyed, since GetActiveDocument casts activeFrame and a dead
// pointer there would crash. No other frame moves up: activeFrame stays null until the next
// SetActiveFrame.
void CorvelApp::ForgetFrame(CFrameWnd* frame) {
  if (activeFrame == frame) activeFrame = nullptr;
  if (previousFrame == frame) previousFrame = nullptr;
  if (lastEditorFrame == frame) lastEditorFrame = nullptr;
}

namespace {

// The active, non-hidden editor frame; null without one.
CorvelFrame* VisibleEditorFrame(AppServices& services) {
  CorvelFrame* frame = services.GetActiveCorvelFrame();
  return frame != nullptr && !frame->IsHidden() ? frame : nullptr;
}

}  // namespace

// With alsoNonEditingViews false, only an active editing view gives a document; with it true, the
// frame's other document view does too. A frameset view, no view or a hidden frame gives null in
// both cases.
CZCorvelDoc* CorvelApp::GetActiveDocument(BOOL alsoNonEditingViews) {
  CorvelFrame* frame = Services().GetActiveCorvelFrame();
  // The remembered frame only stands in when the service has none, and the cast turns a frame that
  // is not an editor frame into null.
  if (frame == nullptr) frame = dynamic_cast<CorvelFrame*>(activeFrame);
  if (frame == nullptr || frame->IsHidden()) return nullptr;
  const FrameViewKind kind = frame->ActiveViewKind();
  if (kind == FrameViewKind::Editing || (alsoNonEditingViews && kind == FrameViewKind::OtherDocument)) {
    return frame->ActiveViewDocument();
  }
  return nullptr;
}

void CorvelApp::ForwardToFrame(CZCorvelDoc* document) {
  if (CorvelFrame* frame = Services().GetActiveCorvelFrame()) frame->ShowDocumentInHeadViews(document);
}

CZCorvelDoc* CorvelApp::FindOpenDocument(const CString& path) {
  // Untitled documents (the placeholder behind every design pane among
  // them) have no path to be found by.
  if (path.IsEmpty()) return nullptr;
  // The first match in template order wins. Paths are compared as text without regard to case, so
  // another spelling of the same file, such as one with "..", is not found.
  for (CDocTemplate* docTemplate : GetDocTemplates()) {
    if (docTemplate == nullptr) continue;
    for (CDocument* document : docTemplate->GetDocuments()) {
      auto* page = dynamic_cast<CZCorvelDoc*>(document);
      if (page != nullptr && page->GetPathName().CompareNoCase(path) == 0) return page;
    }
  }
  return nullptr;
}

BOOL CorvelApp::HasVisibleEditorFrame() { return VisibleEditorFrame(Services()) != nullptr; }

BOOL CorvelApp::IsFrameInSpecialView() {
  CorvelFrame* frame = Services().GetActiveCorvelFrame();
  return frame != nullptr && frame->HasAuxiliaryView() && frame->AuxiliaryViewIsSpecial();
}

// The template test looks at the active view, so a null document does not refuse: with the other
// document view active, GetActiveDocument(FALSE) is null, DocumentForbidsTemplate is skipped and
// only the special view can still say no.
BOOL CorvelApp::CanApplyTemplate() {
  CorvelFrame* frame = VisibleEditorFrame(Services());
  if (frame == nullptr || frame->ActiveViewKind() == FrameViewKind::Frameset) return FALSE;
  CZCorvelDoc* document = GetActiveDocument(FALSE);
  if (document != nullptr && Services().DocumentForbidsTemplate(document)) return FALSE;
  return !IsFrameInSpecialView();
}

BOOL CorvelApp::CanOpenInFrame() {
  CorvelFrame* frame = VisibleEditorFrame(Services());
  // Asks about the frame's document view, which need not be the active one.
  if (frame == nullptr || !frame->DocumentViewIsEditing()) return FALSE;
  return !IsFrameInSpecialView() && frame->AuxiliaryViewAllowsOpenInFrame();
}

BOOL CorvelApp::CanSaveDocument(CZCorvelDoc* document) {
  CorvelFrame* frame = VisibleEditorFrame(Services());
  if (frame == nullptr || document == nullptr) return FALSE;
  // The document passed in need not be the active one, so the frame is also asked whether one of
  // its frameset views holds it.
  if (frame->ActiveViewKind() == FrameViewKind::Frameset || frame->IsHeldByFramesetView(document)) return FALSE;
  return Services().DocumentHasOrCanGetPath(document) && !IsFrameInSpecialView();
}

BOOL CorvelApp::CanExportCSS() {
  if (VisibleEditorFrame(Services()) == nullptr) return FALSE;
  CZCorvelDoc* document = GetActiveDocument(FALSE);
  if (document == nullptr) return FALSE;
  StyleLookupTable* table = ServiceDocumentStyleLookupTable(document);
  // Without a lookup table there is nothing to count, and the command stays enabled; a folder that
  // exists but has neither children nor rules disables it.
  if (table == nullptr) return TRUE;
  try {
    std::shared_ptr<StyleFolder> folder = table->GetStyleFolder(true);
    return folder != nullptr && (folder->GetChildCount() > 0 || folder->GetRuleCount() > 0);
  } catch (const StyleFolder::Exception&) {
    // A folder that cannot be read only disables the command here; ExportCSS reports the same
    // exception to the user.
    return FALSE;
  }
}

BOOL CorvelApp::CanSaveDocumentTo(CZCorvelDoc* document, const CString& path) {
  if (VisibleEditorFrame(Services()) == nullptr || document == nullptr) return FALSE;
  return Services().DocumentCanBeSaved(document) && Services().DocumentAcceptsSavePath(document, path);
}

void CorvelApp::GetOpenFileAt(CString& out, int index) const {
  // out is overwritten in every case, so an index out of range leaves it empty.
  out = index >= 0 && index < openFiles.GetSize() ? openFiles[index] : CString();
}

int CorvelApp::NewFromTemplate(const CString& templatePath, int flags) {
  CZCorvelDoc* context = GetActiveDocument(FALSE);
  CorvelFrame* frame = nullptr;
  // Without a page being edited, the document view of the active frame supplies the context. frame
  // stays null when a page was found, which also switches off the reordering of windows at the
  // end.
  if (context == nullptr) {
    frame = Services().GetActiveCorvelFrame();
    if (frame == nullptr) return 0;
    frame->MDIActivate();
    m_pMainWnd = Services().GetMainFrame();
    context = frame->DocumentViewDocument();
  }
  int result = 0;
  {
    // The scope closes before the site window is raised, so it covers the creation alone.
    JSDocChangeScope scope;
    result = Services().CreateFromTemplate(context, templatePath, flags);
  }
  // The new page opened over a frame that stays active: the site window,
  // where the template was chosen, comes back to the top.
  if (frame != nullptr && Services().GetActiveCorvelFrame() == frame) {
    if (CWnd* site = Services().GetSiteFrame()) {
      ::SetWindowPos(site->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return result;
}
