/*
 * Edits the encoding and the file extension that the settings keep for new documents. InitPage
 * fills the encoding list and selects the stored charset, or falls back on SelectDefaultEncoding.
 * A later selection is written to the settings at once by OnEncodingChange, while the extension is
 * written only by OnApply, once it has passed the check.
 */
#include "server/admin/site_pages/draft_defaults_page.h"

#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr int kExtensionLength = 6;

CString CharsetOf(int codePage) {
  CString name, content;
  GetEncodingTable().GetCharsetName(codePage, name, content);
  return name;
}

}  // namespace

AdminPage_DraftDefaults::AdminPage_DraftDefaults(int, CZAdminSettings* settings)
    : AdminListPage(kTemplate), settings_(settings) {}

void AdminPage_DraftDefaults::DoDataExchange(CDataExchange* pDX) {
  AdminListPage::DoDataExchange(pDX);
  DDX_Control(pDX, kEncodingList, encodings_);
}

BOOL AdminPage_DraftDefaults::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  EncodingTable& table = GetEncodingTable();
  encodings_.ResetContent();
  table.FillEncodingList(encodings_);
  const CString& named = settings_->doc_default_encoding;
  int codePage = 0;
  // Three cases lead to the default: no name stored, a name without a code page, and a code page
  // the list does not hold. The first is replaced without a message.
  if (named.IsEmpty() || !CharsetNameToCodePage(named.GetString(), named.GetLength(), codePage) ||
      !table.SelectEncodingInList(codePage, encodings_)) {
    // named refers to the very field that SelectDefaultEncoding overwrites, so the old name is
    // copied first for the message.
    const CString former = named;
    SelectDefaultEncoding();
    if (!former.IsEmpty())
      LocalizedMessageBoxFormat(u"sitewideEncoding/encodingnotexist", MB_OK | MB_ICONEXCLAMATION, former,
                                settings_->doc_default_encoding);
  }
  ::SendMessageW(::GetDlgItem(m_hWnd, kExtensionEdit), EM_LIMITTEXT, kExtensionLength, 0);
  CString extension = settings_->doc_default_extension;
  const CorvelApp* app = GetCorvelApp();
  // This suggestion only fills the edit; the settings get it through OnApply.
  if (extension.IsEmpty() && app && app->GetEditableExtensions().GetSize() > 0) {
    extension = app->GetEditableExtensions().GetAt(0);
    extension.MakeLower();
  }
  SetDlgItemText(kExtensionEdit, extension);
  return result;
}

void AdminPage_DraftDefaults::SelectDefaultEncoding() {
  EncodingTable& table = GetEncodingTable();
  const int codePage = table.GetDocumentDefaultCodePage();
  settings_->doc_default_encoding = CharsetOf(codePage);
  table.SelectEncodingInList(codePage, encodings_);
}

void AdminPage_DraftDefaults::OnEncodingChange() {
  const int item = encodings_.GetCurSel();
  // GetCurSel gives a negative value when nothing is selected, and the stored name is then kept.
  if (item >= 0) settings_->doc_default_encoding = CharsetOf(static_cast<int>(encodings_.GetItemData(item)));
}

void AdminPage_DraftDefaults::OnApply() {
  CString extension;
  GetDlgItemText(kExtensionEdit, extension);
  // The order matters: " .HTM " loses its spaces, then the leading dot, and ends as "htm".
  extension.Trim();
  extension.TrimLeft(u'.');
  extension.MakeLower();
  const CorvelApp* app = GetCorvelApp();
  if (app && app->IsEditableExtension(extension)) {
    settings_->doc_default_extension = extension;
    return;
  }
  // The settings keep their former extension here, and the whole text is selected so that typing
  // replaces it.
  LocalizedMessageBox(u"siteadmin/newpages/fileextension/notfound", MB_OK | MB_ICONSTOP);
  HWND edit = ::GetDlgItem(m_hWnd, kExtensionEdit);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  invalid = TRUE;
}

BOOL AdminPage_DraftDefaults::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEncodingList && HIWORD(wParam) == CBN_SELCHANGE) {
    OnEncodingChange();
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
