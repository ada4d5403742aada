// Keeping a form control's content in step with its element: the options of
// lists and drop-downs, the rows of a tree, the element's later changes and
// the caption a check box takes from the text beside it.
#include <algorithm>

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_tree.h"
#include "engine/layout/forms/form_tree_nodes.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/desktop/html_color.h"
#include "foundation/encodings/code_pages.h"

// Rebuilds the control's rows from the OPTION elements under the form element. With redraw false
// the caller handles repainting itself: the list box case in RefreshFromDocument does so to
// restore its scroll position before the list repaints. optionCount restarts at zero on a refill,
// while widestOption keeps the largest width seen so far.
void ViewItemForm::FillOptions(bool redraw) {
  if (!control || !control->m_hWnd) return;
  if (redraw) control->SetRedraw(false);
  const bool scriptForm = IsInScriptForm();
  const bool keepWidth = run->GetAttributeByName(u"initialWidth", nullptr) != nullptr;
  control->ResetContent();
  optionCount = 0;
  CString widestText;
  int widest = 0;
  bool inOption = false;
  CString option;
  // Runs when the walk leaves an option, because its text is complete only after its children have
  // been visited. The selected state is read here too, from the presence of the attribute and not
  // from its value.
  auto leave = [&](Run* element) {
    const CString text = FormCollapseWhiteSpace(option);
    const bool selected = element->GetAttribute(ATTR_SELECTED, nullptr, false) != nullptr;
    const int width = ControlExtent(control->GetFont(), text).cx;
    if (width > widest) {
      widest = width;
      widestText = text;
    }
    const bool dropDown = kind == kFormDropDown || kind == kFormEditableDropDown;
    // Outside a script form a drop-down gets rows only for selected options; the others are just
    // measured and counted. With options "a" and "Longest option", neither selected, the walk adds
    // no row and still ends with optionCount 2.
    if (scriptForm || !dropDown || selected) {
      const int index = control->AddString(text);
      // A parameter list carries the number in the option's selected attribute as item data, with
      // 0 when the attribute is absent.
      if (kind == kFormParameterList) control->SetItemData(index, FormAttrInt(element, ATTR_SELECTED, 0));
      if (selected) {
        if (kind == kFormMultiListBox)
          control->SetSel(index, true);
        else
          control->SetCurSel(index);
      }
    }
    // An element with an initialWidth attribute leaves widestOption alone, so its options do not
    // widen the control when it is measured.
    if (!keepWidth) widestOption = std::max(widestOption, width);
    ++optionCount;
  };
  // Depth-first walk with enter and leave, skipping the content of custom
  // tags that do not show it.
  Run* at = run->GetFirstChild();
  while (at) {
    bool descend = false;
    if (at->IsTagged()) {
      const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(at->tag);
      descend = !(spec && !SpecPassesThrough(*spec));
      if (at->tag == TAG_OPTION) {
        inOption = true;
        option.Empty();
      }
    } else if (inOption && at->IsText()) {
      // The entity joins the text as a plain space, so it goes through the same white space
      // collapsing as typed spaces when the option ends.
      if (at->IsEntity(u"&nbsp;")) {
        option += u' ';
      } else {
        CString part;
        at->GetText(part);
        option += part;
      }
    }
    // Going down skips the leave step below; a run with children is left later, when the climb
    // from its last child reaches it.
    if (descend && at->GetFirstChild()) {
      at = at->GetFirstChild();
      continue;
    }
    // Leave this run and every ancestor that ends with it.
    for (;;) {
      if (at->IsTagged() && at->tag == TAG_OPTION && inOption) {
        leave(at);
        inOption = false;
      }
      if (Run* next = at->GetNextSibling()) {
        at = next;
        break;
      }
      at = at->GetParent();
      if (!at || at == run) {
        at = nullptr;
        break;
      }
    }
  }
  if (!scriptForm && (kind == kFormDropDown || kind == kFormEditableDropDown) && !widestText.IsEmpty()) {
    // The list of a page's drop-down is as wide as its widest option.
    const int current = control->GetCurSel();
    control->AddString(widestText);
    control->SetCurSel(current);
  }
  if (redraw) control->SetRedraw(true);
}

// Fills the tree in one of two ways: a FormItemTree that has a tree view loads the nodes itself,
// and any other control gets them as indented text rows.
void ViewItemForm::FillTree() {
  if (!control || !control->m_hWnd) return;
  const bool multiple = run->GetAttribute(ATTR_MULTIPLE, nullptr, false) != nullptr;
  if (auto* tree = dynamic_cast<FormItemTree*>(control.get()); tree && tree->TreeView()) {
    tree->Fill(multiple);
    return;
  }
  control->SetRedraw(false);
  control->ResetContent();
  const std::vector<FormTreeRow> rows = CollectTreeRows(run);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const FormTreeRow& row = rows[static_cast<size_t>(i)];
    if (row.cells.empty() || !TreeRowShows(rows, i)) continue;
    // Depth shows as two spaces per level and cells are joined by two spaces: a node "Open|1" at
    // depth 0 gives "Open  1", and "Child" at depth 1 gives "  Child".
    CString text(u' ', 2 * row.depth);
    for (size_t c = 0; c < row.cells.size(); ++c) {
      if (c > 0) text += u"  ";
      text += row.cells[c];
    }
    // Skipped rows make the control's index differ from i, so the selection must use the index
    // AddString returns.
    const int index = control->AddString(text);
    if (!row.selected) continue;
    if (multiple)
      control->SetSel(index, true);
    else
      control->SetCurSel(index);
  }
  control->SetRedraw(true);
}

void ViewItemForm::RefreshFromDocument() {
  if (!control || !control->m_hWnd) return;
  switch (kind) {
    case kFormRadio:
    case kFormCheckBox: control->SetCheck(run->GetAttribute(ATTR_CHECKED, nullptr, false) ? 1 : 0); break;
    case kFormText:
    case kFormPassword: {
      CString value = FormAttrText(run, ATTR_VALUE);
      FormRemoveLineBreaks(value);
      control->SetWindowText(value);
      break;
    }
    case kFormTextArea:
      label = ElementText();
      control->SetWindowText(label);
      break;
    case kFormDropDown: FillOptions(true); break;
    // Refilling clears the edit field of a combo box, so text typed by the user is saved first and
    // then put back. It is also written to the element's editText attribute, which keeps the
    // element in step with what the control shows.
    case kFormEditableDropDown: {
      CString kept;
      control->GetWindowText(kept);
      FillOptions(true);
      if (!kept.IsEmpty()) {
        control->SetWindowText(kept);
        run->SetAttribute(AttrNameToIdAdding(u"editText", false), kept, nullptr);
      }
      break;
    }
    case kFormListBox:
    case kFormMultiListBox: {
      // Redraw stays off around the whole refill, because emptying the list also loses its scroll
      // position; the old top row is back before anything is painted.
      control->SetRedraw(false);
      const int top = control->GetTopIndex();
      FillOptions(false);
      control->SetTopIndex(top);
      control->SetRedraw(true);
      break;
    }
    case kFormFile: {
      auto* file = static_cast<FormItemFile*>(control.get());
      const CString value = FormAttrText(run, ATTR_VALUE);
      file->edit->SetWindowText(value);
      file->SetWindowText(value);
      break;
    }
    case kFormParameterList: FillOptions(true); break;
    case kFormTree: FillTree(); break;
    case kFormColorButton: {
      auto* button = static_cast<FormItemColorButton*>(control.get());
      CString value = FormAttrText(run, ATTR_VALUE);
      HTMLColor color{};
      // The value -1 stands for no colour and remains when the attribute is empty or does not
      // parse. In a script form an unparsable value is also emptied on the element itself.
      button->color = static_cast<COLORREF>(-1);
      if (!value.IsEmpty() && ParseHTMLColor(value, color) && !color.unset)
        button->color = RGB(color.red, color.green, color.blue);
      else if (!value.IsEmpty() && IsInScriptForm())
        run->SetAttribute(ATTR_VALUE, u"", nullptr);
      button->Invalidate();
      break;
    }
    default: break;
  }
}

// The first text item offered is remembered in labelItem_, even if its text is not used. A control
// that already has a caption keeps it, so a second call does not replace the first caption.
void ViewItemForm::ApplyLabel(ViewItem* textItem) {
  if (!control || !control->m_hWnd || !textItem || !textItem->run) return;
  if (!labelItem_) labelItem_ = textItem;
  CString caption;
  control->GetWindowText(caption);
  if (!caption.IsEmpty()) return;
  CString text;
  textItem->run->GetText(text);
  control->SetWindowText(FormLabelCaption(text, FormAttrText(run, ATTR_ACCESSKEY), IsEastAsianUI()));
}
