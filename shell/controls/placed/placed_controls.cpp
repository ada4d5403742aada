/*
 * Swaps a dialog's template controls for the program's own. Both Place functions go through
 * TakePlaceholder, which hands back the old control's rectangle and destroys it, and then create
 * the replacement there as a child of the dialog. A link made this way starts empty and gets its
 * words through ShowPlainLinkText.
 */
#include "shell/controls/placed/placed_controls.h"

#include "foundation/drawing/ui_font_table.h"
#include "images/store/url_object_store.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/texts/link_markup.h"
#include "shell/controls/texts/static_hyperlink.h"

namespace {

constexpr int kChooseButtonStyle = 5;

}  // namespace

bool TakePlaceholder(CWnd& dialog, int id, RECT& place, DWORD* style) {
  CWnd* placeholder = dialog.GetDlgItem(id);
  if (placeholder == nullptr) return false;
  // Place and style must be read before DestroyWindow. GetWindowRect answers in screen
  // coordinates, so both corners are then mapped into the dialog.
  placeholder->GetWindowRect(&place);
  ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  if (style) *style = placeholder->GetStyle();
  placeholder->DestroyWindow();
  return true;
}

bool PlaceChooseButton(CWnd& dialog, int id, CButtonBitmapMasked& button, const CString& caption, int image,
                       COLORREF imageKey) {
  RECT place;
  DWORD style = 0;
  // The old control is gone before Create runs, so its id is free again; if Create then fails, the
  // dialog has neither control.
  if (!TakePlaceholder(dialog, id, place, &style) || !button.Create(caption, style, place, &dialog, id)) return false;
  button.SetCaption(caption, 0);
  if (CorvelURLObjectStore* store = GetURLObjectStore())
    if (StoredURLObject* picture = store->GetResourceImage(image, imageKey)) {
      button.SetImages(picture, nullptr, nullptr, nullptr);
      picture->Release();
    }
  button.SetButtonStyle(kChooseButtonStyle);
  button.SetStateValue(1);
  button.SetMargins(3, 0, 0, 0);
  return true;
}

std::unique_ptr<CStaticHyperlink> PlaceLinkText(CWnd& dialog, int placeholderId, int id) {
  RECT place;
  if (!TakePlaceholder(dialog, placeholderId, place)) return nullptr;
  auto link = std::make_unique<CStaticHyperlink>(false, true);
  if (!link->Create(u"", WS_CHILD | WS_VISIBLE, place, &dialog, id)) return nullptr;
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    link->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  return link;
}

void ShowPlainLinkText(CStaticHyperlink* link, const CString& text) {
  if (link == nullptr) return;
  link->SetWindowText(text);
  // The link text takes markup, so plain text is escaped for it.
  link->SetLinkText(EscapeLinkText(text));
}
