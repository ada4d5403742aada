// The template of a page preview: it keeps the one document its view made
// and loads files into it (or starts it afresh) in place, asking nothing,
// as a preview is never saved.
#pragma once

#include "platform/afx/doc_template.h"

class PreviewDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(PreviewDocTemplate)

 public:
  using CSingleDocTemplate::CSingleDocTemplate;
  // Null path: a new empty page. Null when the template has no document or
  // the file cannot be read.
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};
