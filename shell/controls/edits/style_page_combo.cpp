/*
 * Shows just the display half of list items written as display~value, while callers set, read and
 * search by the value half. Items are split late, when a text or search request comes in, so a
 * caller can fill the list in the ordinary way first. The halves live in pairs_, through which
 * ValueOf and DisplayOf translate.
 */
#include "shell/controls/edits/style_page_combo.h"

#include <algorithm>

#include "platform/dlg/control_styles.h"

IMPLEMENT_DYNCREATE(CStylePageCombo, CComboBox)

BEGIN_MESSAGE_MAP(CStylePageCombo, CComboBox)
ON_MESSAGE(CB_FINDSTRINGEXACT, OnFindStringExact)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

void CStylePageCombo::SplitItems() {
  bool first = true;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString item;
    GetLBText(i, item);
    // The first '~' separates: "Bold~b" shows "Bold" and stands for "b", while "a~b~c" gives the
    // value "b~c".
    const int separator = item.Find(u'~');
    if (separator < 0) continue;
    // Items added after an earlier split replace the pairs it made.
    if (first) pairs_.clear();
    first = false;
    pairs_.push_back({item.Left(separator), item.Mid(separator + 1)});
    DeleteString(i);
    if (!pairs_.back().display.IsEmpty()) {
      // Back at the same index, so the item keeps its place in the list.
      InsertString(i, pairs_.back().display);
    }
  }
}

// The toolkit's combo box has no edit child of its own: an editable box's
// window text is what its edit field holds.
bool CStylePageCombo::HasEditField() const { return (GetStyle() & 0x3) != CBS_DROPDOWNLIST; }

CString CStylePageCombo::CurrentText() {
  CString text;
  if (HasEditField()) {
    // Asks the default procedure directly: a sent WM_GETTEXT or WM_GETTEXTLENGTH would come back
    // through this class's handlers, which call this method, and never end.
    const int length = static_cast<int>(DefWindowProc(WM_GETTEXTLENGTH, 0, 0));
    // One more than the length, for the terminating null.
    LPTSTR buffer = text.GetBuffer(length + 1);
    const int copied = static_cast<int>(DefWindowProc(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(buffer)));
    text.ReleaseBuffer(std::max(copied, 0));
    return text;
  }
  const int selected = GetCurSel();
  // With nothing selected the text stays empty.
  if (selected >= 0) GetLBText(selected, text);
  return text;
}

CString CStylePageCombo::ValueOf(const CString& display) const {
  for (const ValuePair& pair : pairs_) {
    if (pair.display == display) return pair.value;
  }
  // Text without a pair stands for itself, so plain items and free typing pass through unchanged.
  // Of equal displays the first pair wins.
  return display;
}

CString CStylePageCombo::DisplayOf(const CString& value) const {
  for (const ValuePair& pair : pairs_) {
    if (pair.value == value) return pair.display;
  }
  return value;
}

CString CStylePageCombo::DisplayToValue(const CString& display) {
  SplitItems();
  return ValueOf(display);
}

CString CStylePageCombo::ValueToDisplay(const CString& value) {
  SplitItems();
  return DisplayOf(value);
}

LRESULT CStylePageCombo::OnFindStringExact(WPARAM start, LPARAM value) {
  SplitItems();
  const CString wanted = DisplayOf(reinterpret_cast<LPCTSTR>(value));
  const int count = GetCount();
  // The cast through a signed type keeps -1, the usual start for a whole search, negative, so that
  // it becomes 0.
  for (int i = std::max(static_cast<int>(static_cast<LONG_PTR>(start)), 0); i < count; ++i) {
    CString item;
    GetLBText(i, item);
    if (item == wanted) return i;
  }
  return CB_ERR;
}

LRESULT CStylePageCombo::OnSetText(WPARAM, LPARAM value) {
  SplitItems();
  // A drop-down list has no edit field to write to, and its selection stays as it is.
  if (!HasEditField()) return 0;
  const CString display = DisplayOf(reinterpret_cast<LPCTSTR>(value));
  DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(display.GetString()));
  return 0;
}

LRESULT CStylePageCombo::OnGetText(WPARAM size, LPARAM buffer) {
  SplitItems();
  const int room = static_cast<int>(size);
  auto* out = reinterpret_cast<LPTSTR>(buffer);
  if (room < 1 || !out) return 0;
  const CString value = ValueOf(CurrentText());
  // The room includes the terminating null: with room for 4, "12345" is cut to "123" and 3 is
  // returned.
  const int copied = std::min(value.GetLength(), room - 1);
  std::copy_n(value.GetString(), copied, out);
  out[copied] = 0;
  return copied;
}

// Measures the value and not the shown text, to agree with what OnGetText copies.
LRESULT CStylePageCombo::OnGetTextLength(WPARAM, LPARAM) { return ValueOf(CurrentText()).GetLength(); }
