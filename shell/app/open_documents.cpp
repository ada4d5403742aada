#include "shell/app/open_documents.h"

#include "engine/document/core/corvel_doc.h"
#include "platform/afx/doc_template.h"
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
