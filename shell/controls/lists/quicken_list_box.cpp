/*
 * Completes typed text by asking the list box itself, with no state kept between calls.
 */
#include "shell/controls/lists/quicken_list_box.h"

CString CQuickenListBox::CompleteFromList(const CString& typed, void* list) {
  auto* box = static_cast<CQuickenListBox*>(list);
  if (!box) return CString();
  // With -1 the search begins at entry 0, so list order decides between matches.
  const int found = box->FindString(-1, typed.GetString());
  if (found == LB_ERR) return CString();
  box->SetTopIndex(found);
  CString text;
  box->GetText(found, text);
  return text;
}
