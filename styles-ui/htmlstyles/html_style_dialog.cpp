/*
 * Loads an HStyle into the dialog's controls and builds a new one from them on OK. The constructor
 * copies the style twice: style_ stays as given until OK succeeds, while tags_ is a working copy
 * that the tag menu's commands flip. The colour has working state too, shared by the button, the
 * text field and the validation. OnOK checks name and colour first, then reads the controls, so a
 * refused entry or a cancel leaves Style() returning the original.
 */
#include "styles-ui/htmlstyles/html_style_dialog.h"

#include <iterator>

#include "extensions-ui/forms/style_lists/style_dialog_lists.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/services/window_text_safe.h"
#include "styles-ui/fields/css_value_validation.h"
#include "styles-ui/sheet/style_prop_page.h"

namespace {

constexpr int kNoneText = 4037;
constexpr int kEmptyNameText = 11222;
constexpr int kFirstMenuTag = 2;  // bold and italic have boxes of their own

// Order matters: the entry at index i belongs to tag bit i + 2, so 30002 is bit 2 and 30068, at
// index 12, is bit 14. The assertion below catches a tag added to one table but not the other,
// though not a wrong order.
constexpr UINT kTagCommands[] = {30002, 30003, 30004, 30005, 30006, 30007, 30008,
                                 30009, 30010, 30011, 30012, 30013, 30068};
static_assert(std::size(kTagCommands) + kFirstMenuTag == std::size(kHStyleInlineTags));

// The position plus one is the style's align value: left 1, centre 2, right 3. Both loops over
// this table rely on that.
constexpr int kAlignmentButtons[] = {HStyleNewDialog::kLeftButton, HStyleNewDialog::kCenterButton,
                                     HStyleNewDialog::kRightButton};

// The inverse of TagCommand; -1 tells OnCommand that the id is no tag command.
int BitOfCommand(UINT id) {
  for (int i = 0; i < static_cast<int>(std::size(kTagCommands)); ++i)
    if (kTagCommands[i] == id) return i + kFirstMenuTag;
  return -1;
}

}  // namespace

// Bits 0 and 1, and bits past the table, give 0, as they have no menu item.
UINT HStyleNewDialog::TagCommand(int bit) {
  return bit >= kFirstMenuTag && bit < static_cast<int>(std::size(kHStyleInlineTags))
             ? kTagCommands[bit - kFirstMenuTag]
             : 0;
}

HStyleNewDialog::HStyleNewDialog(CWnd* parent, const HStyle& style)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), style_(style), tags_(style.tags) {}

BOOL HStyleNewDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // Kept as members because OnOK compares the boxes' text with these same strings to recognise
  // "none".
  fontPlaceholder_ = LookupNumberedString(kNoneText);
  sizePlaceholder_ = LookupNumberedString(kNoneText);
  SetDlgItemText(kNameField, style_.name);
  FillFontListCombo(::GetDlgItem(m_hWnd, kFontBox), fontPlaceholder_);
  FillSizeCombo(::GetDlgItem(m_hWnd, kSizeBox));
  FillParagraphFormatCombo(::GetDlgItem(m_hWnd, kFormatBox));
  SelectComboItemOrSetText(::GetDlgItem(m_hWnd, kFontBox),
                           style_.font.IsEmpty() ? fontPlaceholder_.GetString() : style_.font.GetString());
  SelectComboItemOrSetText(::GetDlgItem(m_hWnd, kSizeBox),
                           style_.size.IsEmpty() ? sizePlaceholder_.GetString() : style_.size.GetString());
  ::SendMessageW(::GetDlgItem(m_hWnd, kFormatBox), CB_SETCURSEL, static_cast<WPARAM>(style_.format), 0);
  if (colorButton_.SubclassDlgItem(kColorButton, this)) InitColorButtonDefaults(&colorButton_);
  // Both start from the style's colour, so a bad entry typed first still has an earlier value to
  // go back to.
  color_ = lastGoodColor_ = style_.color;
  SetDlgItemText(kColorField, style_.color);
  StylePropPage::ShowSwatchColor(colorButton_, style_.color);
  CheckDlgButton(kBoldBox, style_.tags & 1u ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kItalicBox, style_.tags & 2u ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kReplaceBox, style_.replace ? BST_CHECKED : BST_UNCHECKED);
  ::CheckRadioButton(m_hWnd, kSelectionButton, kParagraphButton,
                     style_.selectionStyle ? kSelectionButton : kParagraphButton);
  // Align 2 checks the centre button alone; 0 and 4 match no button and leave all three unchecked.
  for (int align = 1; align <= static_cast<int>(std::size(kAlignmentButtons)); ++align)
    CheckDlgButton(kAlignmentButtons[align - 1], style_.align == align ? BST_CHECKED : BST_UNCHECKED);
  // Reads the radio buttons, so it has to come after they are set.
  EnableParagraphControls();
  if (CWnd* name = GetDlgItem(kNameField)) name->SetFocus();
  // FALSE tells the dialog manager that the focus was set here and must not be moved to the first
  // control.
  return FALSE;
}

void HStyleNewDialog::EnableParagraphControls() {
  const bool paragraph = IsDlgButtonChecked(kParagraphButton) == BST_CHECKED;
  for (const int id : {kFormatBox, kLeftButton, kCenterButton, kRightButton})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(paragraph);
}

CString HStyleNewDialog::ComboText(int id) const {
  CString text;
  GetWindowTextSafe(::GetDlgItem(m_hWnd, id), text);
  return text;
}

void HStyleNewDialog::TakeButtonColor() {
  color_ = lastGoodColor_ = StylePropPage::PickedColor(colorButton_);
  SetDlgItemText(kColorField, color_);
}

// Returns false when the field's text is refused. A missing field counts as accepted, so it can't
// block OK.
bool HStyleNewDialog::TakeFieldColor(bool report) {
  CWnd* field = GetDlgItem(kColorField);
  return !field || ValidateColorField(field, &colorButton_, color_, lastGoodColor_, report);
}

void HStyleNewDialog::ShowTagMenu() {
  CMenu menu;
  if (!menu.LoadMenu(kTagMenu)) return;
  CMenu* popup = menu.GetSubMenu(0);
  CWnd* button = GetDlgItem(kOtherTagsButton);
  if (!popup || !button) return;
  // Screen coordinates, as TrackPopupMenu expects; the menu opens at the button's lower left
  // corner.
  RECT place{};
  button->GetWindowRect(&place);
  // The chosen tag comes back as the item's command.
  popup->TrackPopupMenu(TPM_LEFTALIGN, place.left, place.bottom, this);
}

BOOL HStyleNewDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Matched by id alone, before any notification code is looked at. Command 30007 is index 5, so
  // bit 7, and the XOR flips 0x80 in tags_. style_ is untouched, so cancelling drops the change.
  if (const int bit = BitOfCommand(id); bit >= 0) {
    tags_ ^= static_cast<uint16_t>(1u << bit);
    return TRUE;
  }
  if (code == BN_CLICKED && (id == kSelectionButton || id == kParagraphButton)) EnableParagraphControls();
  if (code == BN_CLICKED && id == kOtherTagsButton) {
    ShowTagMenu();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kColorButton) {
    TakeButtonColor();
    return TRUE;
  }
  // Checks the colour as the user leaves the field, then lets the base class see the message as
  // well.
  if (code == EN_KILLFOCUS && id == kColorField) TakeFieldColor(true);
  return CorvelDialog::OnCommand(wParam, lParam);
}

LRESULT HStyleNewDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Sent each time the menu is about to open, so the check marks are set from tags_ here and need
  // no update when a tag is toggled.
  if (message == WM_INITMENUPOPUP) {
    HMENU popup = reinterpret_cast<HMENU>(wParam);
    for (int bit = kFirstMenuTag; bit < static_cast<int>(std::size(kHStyleInlineTags)); ++bit)
      ::CheckMenuItem(popup, TagCommand(bit), MF_BYCOMMAND | ((tags_ >> bit) & 1u ? MF_CHECKED : MF_UNCHECKED));
    return 0;
  }
  return CorvelDialog::WindowProc(message, wParam, lParam);
}

void HStyleNewDialog::OnOK() {
  CString name;
  GetDlgItemText(kNameField, name);
  name.Trim();
  if (name.IsEmpty()) {
    AppMessageBox(this, LookupNumberedString(kEmptyNameText), MB_ICONEXCLAMATION, 0);
    if (CWnd* field = GetDlgItem(kNameField)) field->SetFocus();
    return;
  }
  // Checked again because pressing Enter can trigger OK while the field still has the focus, with
  // no EN_KILLFOCUS sent before.
  if (!TakeFieldColor(true)) return;
  HStyle style;
  style.name = name;
  style.font = ComboText(kFontBox);
  if (style.font == fontPlaceholder_) style.font.Empty();
  style.size = ComboText(kSizeBox);
  if (style.size == sizePlaceholder_) style.size.Empty();
  style.color = color_;
  // Bits 0 and 1 in tags_ are still those of the original style, so they are cleared and taken
  // from the boxes. With tags_ 0x402 and both boxes checked, 0x400 remains and the result is
  // 0x403.
  style.tags = static_cast<uint16_t>(tags_ & ~3u);
  if (IsDlgButtonChecked(kBoldBox) == BST_CHECKED) style.tags |= 1u;
  if (IsDlgButtonChecked(kItalicBox) == BST_CHECKED) style.tags |= 2u;
  style.selectionStyle = IsDlgButtonChecked(kSelectionButton) == BST_CHECKED;
  style.replace = IsDlgButtonChecked(kReplaceBox) == BST_CHECKED;
  // CB_GETCURSEL gives -1 when nothing is selected; that and an index past the format table become
  // 0. Format and alignment are read even when their controls are disabled.
  const LRESULT format = ::SendMessageW(::GetDlgItem(m_hWnd, kFormatBox), CB_GETCURSEL, 0, 0);
  style.format = format > 0 && format < static_cast<LRESULT>(std::size(kHStyleFormats)) ? static_cast<int>(format) : 0;
  // The dialog has no justify button: a justified style stays so unless
  // another alignment is chosen.
  style.align = style_.align == 4 ? 4 : 0;
  for (int align = 1; align <= static_cast<int>(std::size(kAlignmentButtons)); ++align)
    if (IsDlgButtonChecked(kAlignmentButtons[align - 1]) == BST_CHECKED) style.align = align;
  // Replaced in one step once everything is read, and before the base class ends the dialog.
  style_ = style;
  CorvelDialog::OnOK();
}
