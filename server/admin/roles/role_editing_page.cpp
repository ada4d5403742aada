/*
 * Moves a role's editing settings between the role record and the controls of one administration
 * page. LoadPage puts the record into the controls, OnApply writes the controls back, and
 * OnCommand routes clicks to two handlers in between. OnEditModeChanged, which LoadPage also calls
 * last, writes two of the settings into the record at once, ahead of OnApply. Without a role the
 * controls are neither filled from a record nor saved.
 */
#include "server/admin/roles/role_editing_page.h"

#include "foundation/strings/string_tables.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

constexpr UINT kEditingPageNoticeTemplate = 604;
constexpr const char16_t* kOutsideEditorWarning = u"czAdminDialog/extsourceEdit/enablewarningmessage";

}  // namespace

QuilloryGroupEditingPage::QuilloryGroupEditingPage(CZAdminSettings* settings, int roleIndex, int siteIndex)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex) {}

BOOL QuilloryGroupEditingPage::InitPage() {
  LoadPage();
  for (int i = 0; i < 3; ++i) headings_[i].SubclassDlgItem(kHeadings[i], this);
  return TRUE;
}

// The combo is filled before the role check, so it has its entries even when no role is loaded.
void QuilloryGroupEditingPage::LoadPage() {
  // Read before the base class loads, so the fill below depends on the state the page had on
  // entry.
  const bool first = !initialized;
  CZAdminListPage::LoadPage();
  const HWND combo = ::GetDlgItem(m_hWnd, kLineEndingCombo);
  if (first && ::SendMessageW(combo, CB_GETCOUNT, 0, 0) == 0) {
    // The entries' texts come with the page's template, one a line.
    CString entries;
    entries.LoadString(kTemplate);
    // An end of text counts as a line end: for "a\nb" start goes 0, 2, 4 and stops past length 3.
    // Empty lines, and an empty string, add nothing.
    for (int start = 0; start <= entries.GetLength();) {
      int end = entries.Find(u'\n', start);
      if (end < 0) end = entries.GetLength();
      const CString entry = entries.Mid(start, end - start);
      if (!entry.IsEmpty()) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.GetString()));
      start = end + 1;
    }
  }
  if (!role) return;
  Check(kFullEditingRadio, !role->edit_text_only_in_non_templates);
  Check(kTextOnlyRadio, role->edit_text_only_in_non_templates);
  Check(kProtectCodeCheck, !role->edit_allow_code_deletion);
  Check(kSharedImagesOnlyCheck, role->image_only_shared_assets);
  Check(kMultipleSpacesCheck, role->edit_allow_multiple_spaces);
  Check(kCssParagraphsRadio, role->edit_single_line_paragraphs_use_css);
  Check(kBreakParagraphsRadio, !role->edit_single_line_paragraphs_use_css);
  Check(kStrongAndEmCheck, role->edit_use_strong_and_em);
  Check(kAccessibilityCheck, role->edit_show_accessibility_options);
  // The index must match the order of the combo's lines. A value other than kLf or kCr shows as
  // entry 0, and OnApply then stores kCrLf.
  const int entry = role->edit_line_ending == kLf ? 2 : role->edit_line_ending == kCr ? 1 : 0;
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  Check(kOutsideEditorCheck, role->edit_enable_ext_source_edit);
  Check(kInsertExtensionsCheck, role->enable_third_party_insert);
  OnEditModeChanged();
}

// Reads the radio and the check box, so LoadPage must have set both before calling it.
void QuilloryGroupEditingPage::OnEditModeChanged() {
  if (!role) return;
  const bool full = Checked(kFullEditingRadio);
  Enable(kProtectCodeCheck, full);
  Enable(kSharedImagesOnlyCheck, full);
  role->image_only_shared_assets = Checked(kSharedImagesOnlyCheck);
  role->edit_text_only_in_non_templates = !full;
  // Whether images may be processed follows these two settings.
  GetRolePageMarks().reloadNewImages = true;
}

void QuilloryGroupEditingPage::OnExternalEditing() {
  // The warning belongs to turning the option on; clearing the box passes silently.
  if (!Checked(kOutsideEditorCheck)) return;
  CString text;
  GetLocalizedString(text, kOutsideEditorWarning);
  CorvelOptionalDialog warning(kOutsideEditorWarning, text, CString(), CString(), kEditingPageNoticeTemplate, this,
                               TRUE);
  warning.DoModal();
}

void QuilloryGroupEditingPage::OnApply() {
  if (!role) return;
  role->edit_allow_multiple_spaces = Checked(kMultipleSpacesCheck);
  role->edit_single_line_paragraphs_use_css = Checked(kCssParagraphsRadio);
  role->edit_use_strong_and_em = Checked(kStrongAndEmCheck);
  role->edit_show_accessibility_options = Checked(kAccessibilityCheck);
  const int entry = static_cast<int>(::SendDlgItemMessageW(m_hWnd, kLineEndingCombo, CB_GETCURSEL, 0, 0));
  // With nothing selected CB_GETCURSEL gives -1, which falls through to kCrLf.
  role->edit_line_ending = entry == 1 ? kCr : entry == 2 ? kLf : kCrLf;
  const bool full = Checked(kFullEditingRadio);
  role->edit_text_only_in_non_templates = !full;
  // The greyed check box may still be ticked under text-only editing, so the mode is tested too.
  role->image_only_shared_assets = full && Checked(kSharedImagesOnlyCheck);
  // The box says "protect" and the record says "allow deletion", hence the negation here and in
  // LoadPage.
  role->edit_allow_code_deletion = !Checked(kProtectCodeCheck);
  role->edit_enable_ext_source_edit = Checked(kOutsideEditorCheck);
  role->enable_third_party_insert = Checked(kInsertExtensionsCheck);
}

BOOL QuilloryGroupEditingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kFullEditingRadio:
      case kTextOnlyRadio:
      case kSharedImagesOnlyCheck: OnEditModeChanged(); return TRUE;
      case kOutsideEditorCheck: OnExternalEditing(); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}
