/*
 * Answers a request for a page's properties with the sheet, the encoding dialog or a locked
 * message, chosen from the document type, the role's CSS setting and the template locks. The sheet
 * reads the document into two value sets; its pages work on the first, and the second is handed
 * over as the original when changes are applied. OK goes through the pages' own apply step, while
 * the Apply button checks and writes here and leaves the sheet open. Both first commit the focused
 * field.
 */
#include "dialogs/pageprops/page_props_sheet.h"

#include "dialogs/pageprops/page_props_appearance_page.h"
#include "dialogs/pageprops/page_props_encoding_dialog.h"
#include "dialogs/pageprops/page_props_link_pages.h"
#include "dialogs/pageprops/page_props_title_page.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/runs/run.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/view.h"
#include "platform/win/system/message_box.h"
#include "script/api/roles/role_settings.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The template numbers the start pages ask for; 525 and 28027 are never
// pages of the sheet, so that those start on the first page.
constexpr int kPagePropsStartPageIds[5] = {525, 29085, 29086, 29087, 28027};

// Searches depth first and stops at the first editable region. A null run has no children to
// visit, so a document without a head yields false.
bool PagePropsHoldsEditableRegion(CorvelDoc& document, Run* run) {
  for (Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    if (document.IsEditableRegionRun(child)) return true;
    if (child->IsContainer() && PagePropsHoldsEditableRegion(document, child)) return true;
  }
  return false;
}

// An HTML page: its DOCTYPE says so, or, without one, its document type
// is none or an HTML one.
bool PagePropsIsHtmlPage(CorvelDoc& document) {
  const DocTypeInfo& info = document.GetDocTypeInfo();
  if (info.kind == DOCTYPE_OTHER || (info.kind >= DOCTYPE_HTML4 && info.kind <= DOCTYPE_OWNER_SET)) return true;
  // Only an unknown DOCTYPE goes on to the document type; any other kind outside the range above
  // is a definite no.
  if (info.kind != DOCTYPE_UNKNOWN) return false;
  const BlankDocumentProfile* type = info.documentType;
  return !type || type->internalType == INTERNAL_TYPE_HTML || type->internalType == INTERNAL_TYPE_HTML4;
}

void ShowPagePropsLocked() {
  AfxMessageBox(LookupLocalizedString(u"pagePropertiesDialog/propertiesLocked"), MB_OK | MB_ICONINFORMATION);
}

}  // namespace

bool PageHeadHasEditableRegion(CorvelDoc& document) {
  return PagePropsHoldsEditableRegion(document, document.GetHeadRun());
}

PagePropsOpening ChoosePagePropsOpening(CorvelDoc& document, int& mode) {
  // Set before any return, so the caller has a mode whatever opens.
  mode = GetUseCSSForCurrentRole() ? kPagePropsCSS : kPagePropsAttributes;
  const bool instance = document.IsTemplateInstance();
  if (PagePropsIsHtmlPage(document)) {
    if (!instance) return PagePropsOpening::kSheet;
    const bool headEditable = PageHeadHasEditableRegion(document);
    // A missing body counts as locked, since attribute mode would have no tag to write to.
    const bool bodyLocked = !document.GetBodyRun() || document.IsRunLocked(document.GetBodyRun());
    // An editable region in the head is enough in either mode. Without one, only attribute mode
    // goes on, and only with an unlocked BODY tag.
    if (headEditable || (mode == kPagePropsAttributes && !bodyLocked)) return PagePropsOpening::kSheet;
    return PagePropsOpening::kLocked;
  }
  // For other documents only a charset META that exists and is locked blocks an instance.
  Run* meta = document.GetCharsetMetaRun();
  if (instance && meta && document.IsRunLocked(meta)) return PagePropsOpening::kLocked;
  return PagePropsOpening::kEncodingDialog;
}

void ShowPagePropertiesDialog(CorvelFrame* frame, CWnd* parent, int startPage) {
  CView* view = frame ? frame->GetActiveView() : nullptr;
  // The view's document comes first, the frame's active document only when there is no view; null
  // or another document class ends in null, and nothing opens.
  auto* document = dynamic_cast<CorvelDoc*>(view ? view->GetDocument() : frame ? frame->GetActiveDocument() : nullptr);
  if (!document) return;
  int mode = kPagePropsCSS;
  switch (ChoosePagePropsOpening(*document, mode)) {
    case PagePropsOpening::kLocked: ShowPagePropsLocked(); return;
    case PagePropsOpening::kEncodingDialog: {
      CorvelPPPagePropsEncoding dialog(frame, parent, document);
      dialog.DoModal();
      return;
    }
    case PagePropsOpening::kSheet: {
      CorvelPPPagePropsGeneral sheet(frame, parent, mode, CorvelPPPagePropsGeneral::kTemplate, document, startPage);
      sheet.DoModal();
      return;
    }
  }
}

BEGIN_MESSAGE_MAP(CorvelPPPagePropsGeneral, CListSheetDialog)
ON_COMMAND(CorvelPPPagePropsGeneral::kExtraButton, OnApplyCommand)
ON_COMMAND(CorvelPPPagePropsGeneral::kHelpButton, OnHelp)
END_MESSAGE_MAP()

CorvelPPPagePropsGeneral::CorvelPPPagePropsGeneral(CWnd* frame, CWnd* parent, int mode, UINT templateId,
                                                   CorvelDoc* document, int startPage)
    : CListSheetDialog(parent, false, templateId, false, kSheetTemplate),
      frame_(frame),
      mode_(mode),
      startPage_(startPage >= 0 && startPage <= 4 ? startPage : 0),
      document_(document) {}

BOOL CorvelPPPagePropsGeneral::OnInitDialog() {
  SetTitle(LookupLocalizedString(u"pagePropertiesDialog/title"));
  // The pages are given pointers to both sets, so these are filled before the pages are made.
  current_.ReadFromDocument(document_, mode_, frame_);
  original_.ReadFromDocument(document_, mode_, frame_);
  // The sheet owns the pages it lists; links and headings are only listed
  // in CSS mode, so only then made.
  titlePage_ = new PagePropsTitleEncoding(this, mode_, &current_, &original_, document_);
  AddPage(titlePage_);
  AddPage(new PagePropsAppearance(this, mode_, &current_, &original_, document_));
  if (mode_ == kPagePropsCSS) {
    AddPage(new PagePropsLinks(this, mode_, &current_, &original_, document_));
    AddPage(new PagePropsHeadings(this, mode_, &current_, &original_, document_));
  }
  const BOOL result = CListSheetDialog::OnInitDialog();
  // The constructor turns a start page outside 0 to 4 into 0, so the index stays inside the table.
  // Start page 2 asks for 29086; in attribute mode no page has that number and the first one
  // stays.
  SelectPageById(kPagePropsStartPageIds[startPage_]);
  return result;
}

void CorvelPPPagePropsGeneral::CommitFocusedControl() {
  CWnd* focused = CWnd::GetFocus();
  // SetFocus returns only after the old control has been told that it lost the focus, so its text
  // is stored by the next line.
  SetFocus();
  if (focused && focused->m_hWnd && focused != this) focused->SetFocus();
}

void CorvelPPPagePropsGeneral::OnOK() {
  CommitFocusedControl();
  if (!Apply()) return;
  if (titlePage_) titlePage_->SaveUnicodeOptions();
  EndDialog(IDOK);
}

void CorvelPPPagePropsGeneral::OnApplyCommand() {
  CommitFocusedControl();
  for (int i = 0; i < Sheet().PageCount(); ++i) {
    CListPage* page = Sheet().PageAt(i);
    // Pages without a window have no fields to read. The first page that fails is brought to the
    // front, and nothing is written.
    if (page->m_hWnd && !page->UpdateData(TRUE)) {
      Sheet().SelectPage(i);
      return;
    }
  }
  const CString& image = current_.backgroundImage;
  if (image.Left(5).CompareNoCase(u"file:") == 0 && !CheckImageAllowedForRole(image, true)) return;
  // PagePropsTitleEncoding::OnApply makes the same image and title checks, but this path does not
  // call it; keep the two in step.
  if (!ValidatePageTitle(current_.title)) return;
  if (current_.Apply(original_) == 0 && titlePage_ && titlePage_->m_hWnd) titlePage_->ShowCodePage();
  if (titlePage_) titlePage_->SaveUnicodeOptions();
}

void CorvelPPPagePropsGeneral::OnHelp() { ShowPageHelp(); }
