/*
 * Loads one role's image settings into a dialog page, keeps the greying of the controls in step
 * with the choices, and writes them back on apply. The fields are filled from the role on the
 * first load only; a later load, run when the page is shown with its reload mark set, just decides
 * again whether processing is offered, so numbers typed but not applied survive. Clicks pass
 * through OnCommand to the enabling methods, and OnApply stores nothing unless CheckValues accepts
 * the numbers.
 */
#include "server/admin/roles/role_new_images_page.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"

namespace {

// The state of the processing checkbox while the role cannot process images.
bool rememberedImageProcessing = false;

}  // namespace

QuilloryGroupNewImagesPage::QuilloryGroupNewImagesPage(CZAdminSettings* settings, int roleIndex, int siteIndex)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex) {}

BOOL QuilloryGroupNewImagesPage::InitPage() {
  LoadPage();
  return TRUE;
}

void QuilloryGroupNewImagesPage::LoadPage() {
  // Read before the base call, which sets initialized; read afterwards it would be false and the
  // controls would stay unfilled.
  const bool first = !initialized;
  CZAdminListPage::LoadPage();
  if (!role) return;
  if (first) {
    const HWND quality = ::GetDlgItem(m_hWnd, kQualityCombo);
    CString entries;
    entries.LoadString(kTemplate);
    // Splits the string at line feeds and skips empty parts. With two characters, a line feed and
    // two more, start 0 gives the first pair, start 3 the second, and start 6 ends the loop.
    for (int start = 0; start <= entries.GetLength();) {
      int end = entries.Find(u'\n', start);
      if (end < 0) end = entries.GetLength();
      const CString entry = entries.Mid(start, end - start);
      if (!entry.IsEmpty()) ::SendMessageW(quality, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.GetString()));
      start = end + 1;
    }
    Check(kProcessCheck, role->image_enable_img_processing);
    Check(kResizeRadio, !role->limit_image_size);
    Check(kLimitSizeRadio, role->limit_image_size);
    SetDlgItemInt(kWidthEdit, static_cast<UINT>(role->image_width), FALSE);
    SetDlgItemInt(kHeightEdit, static_cast<UINT>(role->image_height), FALSE);
    SetDlgItemInt(kSizeEdit, static_cast<UINT>(role->new_max_image_size_k), FALSE);
    const CString wanted(pl::FromUtf8(std::to_string(role->image_jpeg_quality)));
    // CB_FINDSTRING matches by prefix, so 80 selects an entry that merely begins with "80". With
    // no match it returns -1, and CB_SETCURSEL then clears the selection.
    const LRESULT found = ::SendMessageW(quality, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(wanted.GetString()));
    ::SendMessageW(quality, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    processingNote_.CreateFromPlaceholder(this, kProcessingNote);
    noProcessingNote_.CreateFromPlaceholder(this, kNoProcessingNote);
  }
  const bool unavailable = role->edit_text_only_in_non_templates || role->image_only_shared_assets;
  const HWND process = ::GetDlgItem(m_hWnd, kProcessCheck);
  if (unavailable) {
    // The tick is saved only while the box is still enabled; a second load with processing
    // unavailable would otherwise overwrite it with the false set below.
    if (::IsWindowEnabled(process)) rememberedImageProcessing = Checked(kProcessCheck);
    Check(kProcessCheck, false);
    Enable(kProcessCheck, false);
  } else {
    // A disabled box gets the saved tick back; an enabled one keeps its present tick.
    if (!::IsWindowEnabled(process)) Check(kProcessCheck, rememberedImageProcessing);
    Enable(kProcessCheck, true);
  }
  if (processingNote_.m_hWnd) processingNote_.ShowWindow(unavailable ? SW_HIDE : SW_SHOW);
  if (noProcessingNote_.m_hWnd) noProcessingNote_.ShowWindow(unavailable ? SW_SHOW : SW_HIDE);
  OnProcessingChanged();
}

void QuilloryGroupNewImagesPage::OnShowPage(bool shown) {
  if (!shown || !GetRolePageMarks().reloadNewImages) return;
  GetRolePageMarks().reloadNewImages = false;
  LoadPage();
}

void QuilloryGroupNewImagesPage::OnProcessingChanged() {
  const bool on = Checked(kProcessCheck);
  Enable(kResizeRadio, on);
  Enable(kLimitSizeRadio, on);
  EnableLimitControls(on);
}

// True is passed because the radios are enabled only while processing is ticked.
void QuilloryGroupNewImagesPage::OnLimitKindChanged() { EnableLimitControls(true); }

void QuilloryGroupNewImagesPage::EnableLimitControls(bool on) {
  const bool dimensions = on && Checked(kResizeRadio);
  for (int id : {kWidthEdit, kHeightEdit, kQualityCombo}) Enable(id, dimensions);
  for (int id : kDimensionLabels) Enable(id, dimensions);
  const bool size = on && Checked(kLimitSizeRadio);
  Enable(kSizeEdit, size);
  for (int id : kSizeLabels) Enable(id, size);
}

// atoi gives 0 for empty or non-numeric text, which CheckValues then refuses.
int QuilloryGroupNewImagesPage::Number(int id) const { return std::atoi(pl::ToUtf8(ItemText(id).View()).c_str()); }

bool QuilloryGroupNewImagesPage::CheckValues() {
  const int width = Number(kWidthEdit);
  const int height = Number(kHeightEdit);
  const int size = Number(kSizeEdit);
  bool valid = true;
  if (width < kSmallestDimension || height < kSmallestDimension) {
    LocalizedMessageBox(u"siteadmin/images/minwidthheight", 0);
    // Each side is corrected alone: 5 by 200 becomes 10 by 200. The text set here must equal
    // kSmallestDimension. If both are too small, the height gets the focus last, unless the size
    // check below takes it.
    for (const auto& [value, id] : {std::pair{width, kWidthEdit}, std::pair{height, kHeightEdit}}) {
      if (value >= kSmallestDimension) continue;
      SetDlgItemText(id, u"10");
      ::SetFocus(::GetDlgItem(m_hWnd, id));
    }
    valid = false;
  }
  if (size <= 0) {
    LocalizedMessageBox(u"siteadmin/images/minfilesize", 0);
    SetDlgItemText(kSizeEdit, u"1");
    ::SetFocus(::GetDlgItem(m_hWnd, kSizeEdit));
    valid = false;
  }
  return valid;
}

void QuilloryGroupNewImagesPage::OnApply() {
  if (!role) return;
  if (!CheckValues()) {
    invalid = TRUE;
    return;
  }
  role->image_enable_img_processing = Checked(kProcessCheck);
  role->image_restrict_dimensions = Checked(kResizeRadio);
  role->limit_image_size = Checked(kLimitSizeRadio);
  // With processing off the three flags above are stored, but the role keeps its earlier
  // dimensions, quality and file size.
  if (!role->image_enable_img_processing) return;
  if (Checked(kResizeRadio)) {
    role->image_width = std::abs(Number(kWidthEdit));
    role->image_height = std::abs(Number(kHeightEdit));
    const int entry = static_cast<int>(::SendDlgItemMessageW(m_hWnd, kQualityCombo, CB_GETCURSEL, 0, 0));
    CString text;
    if (entry >= 0) {
      const int length = static_cast<int>(::SendDlgItemMessageW(m_hWnd, kQualityCombo, CB_GETLBTEXTLEN, entry, 0));
      // CB_GETLBTEXTLEN leaves out the terminating null, hence the extra unit; an error result of
      // -1 counts as length 0.
      std::u16string buffer(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
      ::SendDlgItemMessageW(m_hWnd, kQualityCombo, CB_GETLBTEXT, static_cast<WPARAM>(entry),
                            reinterpret_cast<LPARAM>(buffer.data()));
      text = CString(buffer.c_str());
    }
    // atoi reads the leading digits and ignores text after them; with no entry selected the
    // quality is stored as 0.
    role->image_jpeg_quality = entry >= 0 ? std::abs(std::atoi(pl::ToUtf8(text.View()).c_str())) : 0;
  }
  if (Checked(kLimitSizeRadio)) role->new_max_image_size_k = std::abs(Number(kSizeEdit));
}

BOOL QuilloryGroupNewImagesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kProcessCheck: OnProcessingChanged(); return TRUE;
      case kResizeRadio:
      case kLimitSizeRadio: OnLimitKindChanged(); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}
