/*
 * Lets the user pick a code page and either converts the document to it or reads the file again in
 * it. Two records are read from the document at the start: the list edits current_, while
 * original_ stays as the state to compare against. OK and Apply both run Commit, which changes the
 * encoding first and then stores the Unicode options.
 */
#include "dialogs/pageprops/page_props_encoding_dialog.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/app/frames/managers/page_unicode_fields.h"
#include "shell/dialogs/base/dialog_help.h"

BEGIN_MESSAGE_MAP(CorvelPPPagePropsEncoding, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, CorvelPPPagePropsEncoding::kEncoding, OnEncodingChanged)
ON_CONTROL(BN_CLICKED, CorvelPPPagePropsEncoding::kApplyButton, OnApplyButton)
ON_CONTROL(BN_CLICKED, CorvelPPPagePropsEncoding::kHelpButton, OnHelp)
END_MESSAGE_MAP()

CorvelPPPagePropsEncoding::CorvelPPPagePropsEncoding(CWnd* frame, CWnd* parent, CorvelDoc* document)
    : CorvelDialog(kTemplate, parent), frame_(frame), document_(document) {}

void CorvelPPPagePropsEncoding::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  // Data exchange can run many times, but a control may be attached to its window only once.
  if (bound_) return;
  DDX_Control(pDX, kEncoding, encodings_);
  unicode_.Bind(pDX);
  bound_ = true;
}

BOOL CorvelPPPagePropsEncoding::OnInitDialog() {
  // The base call has to come first, because its data exchange attaches the list and the Unicode
  // controls used below.
  const BOOL result = CorvelDialog::OnInitDialog();
  SetWindowText(LookupLocalizedString(u"pagePropertiesDialog/title"));
  current_.ReadFromDocument(document_, kPagePropsEncodingOnly, frame_);
  original_.ReadFromDocument(document_, kPagePropsEncodingOnly, frame_);
  ShowCodePage();
  PageUnicodeFields fields(*document_);
  unicode_.ShowDocument(&fields);
  unicode_.EnableForCodePage(current_.codePage);
  CheckDlgButton(kChange, BST_CHECKED);
  CheckDlgButton(kReload, BST_UNCHECKED);
  return result;
}

void CorvelPPPagePropsEncoding::ShowCodePage() {
  if (!encodings_.m_hWnd) return;
  EncodingTable& table = GetEncodingTable();
  encodings_.ResetContent();
  table.FillEncodingList(encodings_);
  table.SelectEncodingInList(current_.codePage, encodings_);
}

void CorvelPPPagePropsEncoding::OnEncodingChanged() {
  const int index = encodings_.m_hWnd ? encodings_.GetCurSel() : CB_ERR;
  if (index == CB_ERR) return;
  // The code page travels as the item data of the list entry, so the visible name is never parsed.
  current_.codePage = static_cast<int>(encodings_.GetItemData(index));
  unicode_.EnableForCodePage(current_.codePage);
}

void CorvelPPPagePropsEncoding::Commit() {
  // Moving the focus to the dialog and back makes the focused control see a loss of focus, so that
  // an edit still pending there is finished before the values are used.
  CWnd* focused = CWnd::GetFocus();
  SetFocus();
  if (focused && focused->m_hWnd && focused != this) focused->SetFocus();
  if (IsDlgButtonChecked(kReload)) {
    current_.ReloadInEncoding();
  } else if (current_.Apply(original_) == 0) {
    ShowCodePage();
    unicode_.EnableForCodePage(current_.codePage);
  }
  PageUnicodeFields fields(*document_);
  unicode_.Apply(&fields);
}

void CorvelPPPagePropsEncoding::OnOK() {
  Commit();
  EndDialog(IDOK);
}

void CorvelPPPagePropsEncoding::OnApplyButton() { Commit(); }

void CorvelPPPagePropsEncoding::OnHelp() { ShowDialogHelp(kPageHelpBase + kTemplate, kHelpContextCommand); }
