/*
 * Collects the images under a run and sets their alternate texts as one edit. The single-text
 * dialog and the list dialog both end in SetAltTexts, the first with one text for each image
 * found, the second with a text per row. The dialog for a dropped file changes no document: its
 * answers stay in its public members for the caller. Runs and documents are held as plain
 * pointers, so they must outlive the dialogs.
 */
#include "dialogs/images/alt_text_dialogs.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The topic follows the template's number: 0x20000 is 131072, and 1018 more makes 132090.
constexpr DWORD kSingleAltHelpTopic = 0x20000 + CZSingleImageAccessibilityDialog::kTemplate;
constexpr DWORD kAltListHelpTopic = 132088;
constexpr int kAltTextEditOpcode = 236;
constexpr int kLongDescriptionBrowseKind = 4;

// Takes a run before its children and the children in sibling order, which gives the document
// order that SetAltTexts relies on for its span.
void CollectImagesUnder(Run* run, std::vector<Run*>& images) {
  if (run->tag == TAG_IMG) images.push_back(run);
  if (!run->IsContainer()) return;
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) CollectImagesUnder(child, images);
}

}  // namespace

std::vector<Run*> ImagesInRun(Run* run) {
  std::vector<Run*> images;
  if (run) CollectImagesUnder(run, images);
  return images;
}

int SetAltTexts(CorvelDoc& doc, const std::vector<ImageAltText>& texts) {
  // An empty list has no front or back to build the span from.
  if (texts.empty()) return 0;
  RunRange span;
  // The span reaches from the first entry's image to the last one's, so the entries must be in
  // document order for it to cover them all; a single image is both ends.
  span.SetRunSpan(texts.front().image, texts.back().image);
  // When the edit cannot begin, no ALT is set, the page is not marked as changed and the answer is
  // 0.
  if (FAILED(doc.BeginEdit(span, EditDescriptor(kAltTextEditOpcode)))) return 0;
  // The range edit lies inside the edit begun above, so it is committed before EndEdit.
  doc.BeginRangeEdit(span);
  for (const ImageAltText& text : texts) text.image->SetAttribute(ATTR_ALT, text.alt, nullptr);
  doc.CommitRangeEdit(span, 1, 0);
  doc.EndEdit();
  // The edit records no change of its own that would mark the page.
  doc.SetModifiedFlag(TRUE);
  return static_cast<int>(texts.size());
}

int SetAltOfImagesIn(CorvelDoc& doc, Run* run, const CString& alt) {
  std::vector<ImageAltText> texts;
  for (Run* image : ImagesInRun(run)) texts.push_back({image, alt});
  return SetAltTexts(doc, texts);
}

BEGIN_MESSAGE_MAP(CZSingleImageAccessibilityDialog, CorvelDialog)
ON_CONTROL(EN_CHANGE, CZSingleImageAccessibilityDialog::kText, OnTextChanged)
ON_COMMAND(CZSingleImageAccessibilityDialog::kHelp, OnHelpButton)
END_MESSAGE_MAP()

CZSingleImageAccessibilityDialog::CZSingleImageAccessibilityDialog(CWnd* parent, Run* run, CorvelDoc* doc)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), run_(run), doc_(doc) {}

// A caller may fill alt before running the dialog, so OK starts enabled just when there is a text.
BOOL CZSingleImageAccessibilityDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  GetDlgItem(IDOK)->EnableWindow(!alt.IsEmpty());
  GetDlgItem(kText)->SetFocus();
  // FALSE tells Windows that the focus has been set here; TRUE would move it to the default
  // control.
  return FALSE;
}

void CZSingleImageAccessibilityDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kText, alt);
}

void CZSingleImageAccessibilityDialog::OnTextChanged() {
  CString typed;
  // Read from the control because alt is not updated while typing, only by a data exchange.
  GetDlgItemText(kText, typed);
  if (!typed.IsEmpty()) SetDefID(IDOK);
  GetDlgItem(IDOK)->EnableWindow(!typed.IsEmpty());
}

void CZSingleImageAccessibilityDialog::OnOK() {
  // UpdateData moves the typed text into alt; if that fails or the text is empty, the dialog stays
  // open and no image is changed.
  if (!UpdateData(TRUE) || alt.IsEmpty()) return;
  if (run_ && doc_) SetAltOfImagesIn(*doc_, run_, alt);
  CorvelDialog::OnOK();
}

void CZSingleImageAccessibilityDialog::OnHelpButton() { ShowDialogHelp(kSingleAltHelpTopic, kHelpContextCommand); }

BEGIN_MESSAGE_MAP(DragDropImgAccessibleDlg, CorvelDialog)
ON_COMMAND(DragDropImgAccessibleDlg::kBrowse, OnBrowse)
END_MESSAGE_MAP()

DragDropImgAccessibleDlg::DragDropImgAccessibleDlg(CWnd* parent, CorvelDoc* doc)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), doc_(doc) {}

BOOL DragDropImgAccessibleDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SendDlgItemMessage(kText, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(LookupLocalizedString(u"accessibilityString/Empty Alt Field")));
  // Fills the controls after the list has its entry, so that an alt equal to the entry can be
  // found there.
  UpdateData(FALSE);
  GetDlgItem(kText)->SetFocus();
  // From 0 to -1 selects the whole text, so typing replaces it.
  SendDlgItemMessage(kText, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  return FALSE;
}

void DragDropImgAccessibleDlg::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_CBString(pDX, kText, alt);
  DDX_Text(pDX, kLongDescription, longDescription);
}

void DragDropImgAccessibleDlg::OnBrowse() {
  CString address;
  GetDlgItemText(kLongDescription, address);
  // Without a document, page and root are passed on empty.
  const CString page = doc_ ? doc_->GetDocumentURL() : CString();
  const CString root = doc_ ? doc_->GetSiteRootURL() : CString();
  // The browse starts from the address in the field, which is replaced only on an answer of 1.
  if (BrowseForFileURL(this, kLongDescriptionBrowseKind, page, root, CString(), address, 0, kBrowseUseLastFolder, 0,
                       nullptr, FALSE, FALSE, FALSE, 0, FALSE) == 1)
    SetDlgItemText(kLongDescription, address);
}

CZImageAccessibilityDialog::CZImageAccessibilityDialog(CWnd* parent, Run* run, CorvelDoc* doc)
    : MultiPropsDialog(parent), doc_(doc), images_(ImagesInRun(run)) {}

void CZImageAccessibilityDialog::SetupColumns() {
  // Shares the width 65 to 35, less 2 for each column: a width of 400 gives 258 and 138.
  const int width = ListWidth();
  List().InsertColumn(kAddressColumn, LookupLocalizedString(u"ccImageAccessibilityDialog/ImageName"), LVCFMT_LEFT,
                      static_cast<int>(width * 0.65) - 2);
  List().InsertColumn(kTextColumn, LookupLocalizedString(u"ccImageAccessibilityDialog/Description"), LVCFMT_LEFT,
                      static_cast<int>(width * 0.35) - 2);
  List().SetColumnFlags(kAddressColumn, TRUE, FALSE);
  MultiPropsDialog::SetupColumns();
}

// Row numbers are indexes into images_, and CheckRows and StoreRows count on that. The address is
// unescaped for display only, as no column but the text is stored.
void CZImageAccessibilityDialog::FillRows() {
  for (int row = 0; row < static_cast<int>(images_.size()); ++row) {
    CString address, alt, shown;
    images_[row]->GetAttributeInto(ATTR_SRC, u"", address, false);
    images_[row]->GetAttributeInto(ATTR_ALT, u"", alt, false);
    UnescapeURL(address, shown, nullptr, -1);
    List().InsertRow(row, shown);
    List().SetItemText(row, kTextColumn, alt);
  }
}

bool CZImageAccessibilityDialog::CheckRows(int& badRow) {
  for (int row = 0; row < static_cast<int>(images_.size()); ++row) {
    // Stops at the first row whose text is blank after trimming, so one message is shown at a
    // time, and hands that row back in badRow. When every row has a text, badRow is left
    // untouched.
    if (!TrimmedCell(row, kTextColumn).IsEmpty()) continue;
    AppMessageBox(this, LookupLocalizedString(u"imagePropDialog/CZrequireAltTagStr"), MB_OK | MB_ICONEXCLAMATION, 0);
    badRow = row;
    return false;
  }
  return true;
}

void CZImageAccessibilityDialog::StoreRows() {
  if (!doc_) return;
  std::vector<ImageAltText> texts;
  // Trims as CheckRows does, so the text stored is the one checked, and keeps the order of
  // images_, which SetAltTexts needs.
  for (int row = 0; row < static_cast<int>(images_.size()); ++row)
    texts.push_back({images_[row], TrimmedCell(row, kTextColumn)});
  SetAltTexts(*doc_, texts);
}

void CZImageAccessibilityDialog::ShowHelp() { ShowDialogHelp(kAltListHelpTopic, kHelpContextCommand); }
