/*
 * Searches the documents of the application's templates, either for all page documents or for the
 * first one with a given path. The pointers handed out are not owned by the caller.
 */
#include "shell/app/open_documents.h"

#include "engine/document/core/corvel_doc.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"

std::vector<CorvelDoc*> OpenPageDocuments() {
  std::vector<CorvelDoc*> open;
  const CWinApp* app = AfxGetApp();
  if (!app) return open;
  for (const CDocTemplate* docTemplate : app->GetDocTemplates()) {
    for (CDocument* document : docTemplate->GetDocuments()) {
      if (auto* page = dynamic_cast<CorvelDoc*>(document)) open.push_back(page);
    }
  }
  return open;
}

bool FindOpenDocumentAndFrame(const CString& path, CDocument*& document, CFrameWnd*& frame) {
  document = nullptr;
  frame = nullptr;
  CWinApp* app = AfxGetApp();
  // A document not yet saved has an empty path, so an empty search would match it.
  if (!app || path.IsEmpty()) return false;
  for (CDocTemplate* docTemplate : app->GetDocTemplates()) {
    for (CDocument* open : docTemplate->GetDocuments()) {
      if (open->GetPathName().CompareNoCase(path) != 0) continue;
      document = open;
      // With several views, the frame of the first is the one reported.
      if (!open->GetViews().empty()) frame = open->GetViews().front()->GetParentFrame();
      return true;
    }
  }
  return false;
}
