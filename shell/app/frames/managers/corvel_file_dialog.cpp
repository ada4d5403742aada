/*
 * Adds a panel of Unicode options to the save dialog of a page in a Unicode encoding. The
 * constructor decides once whether the panel is wanted and asks for its template, OnInitDone fills
 * it from the document, and OnFileNameOK writes the choices back. The document is held by plain
 * pointer and must outlive the dialog.
 */
#include "shell/app/frames/managers/corvel_file_dialog.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/encodings/code_pages.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/dialog_manager.h"
#include "shell/app/frames/managers/page_unicode_fields.h"

namespace {

constexpr int kCorvelDialogNameBox = 1148;

}  // namespace

CorvelFileDialog::CorvelFileDialog(BOOL openDialog, const char16_t* defaultExtension, const char16_t* fileName,
                                   DWORD flags, const char16_t* filter, CWnd* owner, CorvelDoc* document)
    : CPXFileDialog(openDialog, defaultExtension, fileName, flags | OFN_ENABLESIZING, filter, owner),
      document_(document),
      unicodeOptions_(!openDialog && document != nullptr && IsUnicodeCodePage(document->GetEncoding())) {
  if (!unicodeOptions_) return;
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  m_ofn.lpTemplateName = MAKEINTRESOURCE(kUnicodeOptionsTemplate);
}

void CorvelFileDialog::OnInitDone() {
  CPXFileDialog::OnInitDone();
  if (!unicodeOptions_ || !m_hWnd) return;
  CDataExchange exchange(this, FALSE);
  panel_.Bind(&exchange);
  PageUnicodeFields fields(*document_);
  panel_.ShowDocument(&fields);
  panel_.Label().ShowWindow(SW_SHOW);
  panel_.List().ShowWindow(SW_SHOW);
  panel_.Check().ShowWindow(SW_SHOW);
  // Under the name box, as wide as it.
  if (const HWND nameBox = ::GetDlgItem(::GetParent(m_hWnd), kCorvelDialogNameBox)) {
    // The name box belongs to the parent dialog, so its screen rectangle is mapped to this child
    // window's coordinates. If no rectangle is obtained the box stays empty and the panel is not
    // moved.
    RECT box{};
    ::GetWindowRect(nameBox, &box);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    if (box.right > box.left) panel_.MoveHorizontally(box.left, box.right);
  }
}

BOOL CorvelFileDialog::OnFileNameOK() {
  // TRUE means the name was refused and the dialog stays open.
  if (CPXFileDialog::OnFileNameOK()) return TRUE;
  // Only a name the dialog keeps carries the choices to the page.
  if (unicodeOptions_ && panel_.List().m_hWnd) {
    PageUnicodeFields fields(*document_);
    panel_.Apply(&fields);
  }
  return FALSE;
}
