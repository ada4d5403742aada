// The template of the New Document and sample style sheet previews: it
// keeps the one preview document its view made, loads pages into it in
// place, and gives an empty page, template or library item a short notice
// in the preview's small style instead of a blank picture.
#pragma once

#include "platform/afx/doc_template.h"

inline constexpr UINT kEmptyPageNoticeText = 8845;
inline constexpr UINT kEmptyLibraryItemNoticeText = 10404;
inline constexpr UINT kEmptyTemplateNoticeText = 10405;

class RepeatingDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(RepeatingDocTemplate)

 public:
  using CSingleDocTemplate::CSingleDocTemplate;
  // Null path or a picture: the document starts anew as an empty page
  // (null when it was empty already). Null when there is no document or
  // the file cannot be read.
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// The notice an empty preview of the file shows.
UINT EmptyPreviewNoticeText(const CString& path);
