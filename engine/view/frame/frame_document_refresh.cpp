/*
 * Brings the documents a frame shows up to date and marks the views that draw them for repainting.
 * UpdateDocuments works page by page and invalidates just the views of a page that reports a
 * change. RepaintViews instead asks the URL object store about changed files and, if there are
 * some, invalidates the frame's views whatever their document.
 */
#include <algorithm>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "images/store/url_object_store.h"
#include "platform/afx/view.h"
#include "platform/win/input/activation.h"

// Two frames showing one document yield it once, in frame order; the frame's own view document
// counts only when the frameset gives none.
std::vector<CorvelDoc*> CorvelFrame::ShownDocuments() const {
  std::vector<CorvelDoc*> pages;
  if (CorvelFramesetView* frameset = GetFramesetView()) {
    for (CWnd* window : frameset->CollectFrameViews()) {
      auto* view = dynamic_cast<CView*>(window);
      auto* page = view != nullptr ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr;
      if (page != nullptr && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
  }
  if (pages.empty())
    if (CorvelDoc* page = DocumentViewDocument()) pages.push_back(page);
  return pages;
}

void CorvelFrame::UpdateDocuments() {
  for (CorvelDoc* page : ShownDocuments())
    if (GetFrameCommandServices().BringDocumentUpToDate(page)) InvalidateViews(page);
}

void CorvelFrame::RepaintViews() {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (store != nullptr && store->CheckForChangedFiles()) InvalidateViews(nullptr);
}

void CorvelFrame::InvalidateViews(const CDocument* only) {
  if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return;
  ::EnumChildWindows(
      m_hWnd,
      [](HWND window, LPARAM data) -> BOOL {
        const auto* document = reinterpret_cast<const CDocument*>(data);
        // The permanent map answers null for a window without a lasting CWnd, so such children are
        // passed over.
        auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(window));
        if (view != nullptr && (document == nullptr || view->GetDocument() == document)) view->Invalidate(TRUE);
        // TRUE keeps the enumeration going, since several views may show the document.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(only));
}
