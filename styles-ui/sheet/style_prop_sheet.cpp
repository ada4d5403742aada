/*
 * Edits one CSS rule through eight pages and writes the result back as a single edit. The
 * constructors turn the rule into an index in its folder, build the pages and note the page's
 * selection. OnInitDialog hands the pages over and fills them, and each later load or save looks
 * the rule up again by index and wraps it in a new style set. OK and Apply validate first, then
 * let every page write into one set, and commit the folder once if anything was written. OK then
 * restores the selection and closes.
 */
#include "styles-ui/sheet/style_prop_sheet.h"

#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/base/dialog_help.h"
#include "styles-ui/fields/css_helpers.h"
#include "styles-ui/manage/style_management_dialog.h"
#include "styles-ui/sheet/style_prop_pages.h"

namespace {

constexpr int kStyleSheetTitleText = 11249;
constexpr int kStyleSheetTitleInFileText = 11250;
constexpr DWORD kStyleSheetHelpBase = 0x20000;

}  // namespace

BEGIN_MESSAGE_MAP(StylePropSheet, CListSheetDialog)
ON_COMMAND(CListSheetDialog::kExtraButton, OnApplyCommand)
ON_COMMAND(CListSheetDialog::kHelpButton, OnHelpCommand)
END_MESSAGE_MAP()

StylePropSheet::StylePropSheet(CWnd* parent, StyleManagementDialog* owner, const Rule& rule, StyleFolder& folder,
                               const RunRange* range)
    : CListSheetDialog(parent, false, kTemplate, true, kSheetTemplate),
      owner_(owner),
      folder_(folder),
      held_(folder.weak_from_this().lock()),
      savedRange_(range ? *range : RunRange()) {
  // Only the index is kept, so no Rule pointer has to outlive a commit.
  folder_.IndexOfRule(&rule, ruleIndex_);
  CString name;
  rule.GetSelectorText(name);
  CreatePages(name);
}

// In both constructors weak_from_this().lock() yields an empty held_, not an exception, when no
// shared_ptr owns the folder; the caller must then keep the folder alive.
StylePropSheet::StylePropSheet(CWnd* parent, StyleManagementDialog* owner, StyleFolder& folder, int styleSetIndex,
                               const RunRange* range)
    : CListSheetDialog(parent, false, kTemplate, true, kSheetTemplate),
      owner_(owner),
      folder_(folder),
      held_(folder.weak_from_this().lock()),
      savedRange_(range ? *range : RunRange()),
      styleSetIndex_(styleSetIndex) {
  CString name;
  if (Rule* rule = RuleAt(styleSetIndex_)) rule->GetSelectorText(name);
  CreatePages(name);
}

StylePropSheet::~StylePropSheet() {
  // Pages never handed to the sheet are still ours.
  if (!pagesHanded_)
    for (StylePropPage* page : pages_) delete page;
}

void StylePropSheet::CreatePages(const CString& name) {
  CString title;
  // A folder with a parent, or one without an address, is titled by the rule's name alone;
  // otherwise the file's name is added.
  if (folder_.GetParent() || folder_.GetURL().IsEmpty())
    FormatNumberedString(title, kStyleSheetTitleText, name);
  else
    FormatNumberedString(title, kStyleSheetTitleInFileText, name, folder_.GetDisplayName());
  SetTitle(title);
  // This order is the index Page() takes and the order in which pages load and save.
  pages_ = {new StylePropPageType(folder_),        new StylePropPageBackground(folder_),
            new StylePropPageBlock(folder_),       new StylePropPageBox(folder_),
            new StylePropPageBorder(folder_),      new StylePropPageList(folder_),
            new StylePropPagePositioning(folder_), new StylePropPageExtensions(folder_)};
  changed_ = false;
  CorvelDoc* page = SheetPage();
  if (!page) return;
  // Type 0 means the caller gave no range, so the current selection is taken.
  if (savedRange_.type == 0) page->GetSelection(&savedRange_);
  // A selection outside the body (in the head, or none) is the whole page.
  if (!savedRange_.start.run || !savedRange_.start.run->FindAncestorWithTag(TAG_BODY))
    if (Run* root = page->GetRootRun()) savedRange_.Set(root, kOffsetInsideStart, root, kOffsetInsideStart, 2);
}

CorvelDoc* StylePropSheet::SheetPage() const {
  // A sheet file opened as a document has no page selection to keep.
  CorvelDoc* page = PageOfFolder(folder_);
  return page && !IsStyleSheetDocument(*page) ? page : nullptr;
}

void StylePropSheet::RestoreSelection() {
  CorvelDoc* page = SheetPage();
  if (!page || !savedRange_.start.run || !savedRange_.end.run) return;
  RunRange current;
  page->GetSelection(&current);
  // An unmoved selection adds no step, which keeps a plain OK at one undo step.
  if (current == savedRange_) return;
  if (FAILED(page->BeginEdit(savedRange_, EditDescriptor(kStyleRestoreSelection)))) return;
  page->CommitSelection(savedRange_);
  page->EndEdit();
}

Rule* StylePropSheet::RuleAt(int index) const {
  // A sheet that cannot be read counts as having no rule, so callers test only for null.
  try {
    return index >= 0 ? folder_.GetRuleAt(index) : nullptr;
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
}

StyleSet* StylePropSheet::GetEditedStyleSet() {
  // The folder keeps a style set as its rule's declarations: either index
  // reaches the same list.
  Rule* rule = RuleAt(ruleIndex_ >= 0 ? ruleIndex_ : styleSetIndex_);
  if (!rule || !folder_.GetSharedSheet()) return nullptr;
  // The caller owns the new set; LoadPages and SavePages each put it in a SmartPointer.
  return new StyleSet(folder_.GetSharedSheet(), *rule);
}

void StylePropSheet::LoadPages() {
  SmartPointer<StyleSet> set(GetEditedStyleSet());
  // When the rule is gone the set is null and the pages are still called, so LoadFromStyleSet has
  // to accept null.
  for (StylePropPage* page : pages_) page->LoadFromStyleSet(set.Get());
}

BOOL StylePropSheet::OnInitDialog() {
  for (StylePropPage* page : pages_) AddPage(page);
  // From here on the destructor must leave the pages alone.
  pagesHanded_ = true;
  // The texts are loaded before the base's OnInitDialog runs, so the pages hold the rule's values
  // by then.
  LoadPages();
  const BOOL result = CListSheetDialog::OnInitDialog();
  if (owner_ && owner_->m_hWnd) {
    RECT ownerRect{};
    RECT own{};
    owner_->GetWindowRect(&ownerRect);
    GetWindowRect(&own);
    MoveWindow(ownerRect.left + 25, ownerRect.top + 25, own.right - own.left, own.bottom - own.top);
  }
  return result;
}

bool StylePropSheet::SavePages() {
  if (folder_.IsInLockedRegion()) {
    LocalizedMessageBox(u"locker/lockedRegionChanged", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SmartPointer<StyleSet> set(GetEditedStyleSet());
  if (!set) return false;
  bool wrote = false;
  // The call stands left of ||, because after the first page that wrote, the other order would
  // skip saving the rest.
  for (StylePropPage* page : pages_) wrote = page->SaveToStyleSet(set.Get(), folder_) || wrote;
  if (!CommitToFolder(wrote)) {
    changed_ = false;
    return false;
  }
  changed_ = changed_ || wrote;
  return wrote;
}

bool StylePropSheet::CommitToFolder(bool changed) {
  // Nothing to write is not a failure; SavePages then returns false through wrote.
  if (!changed) return true;
  try {
    folder_.WriteBackToDocument(kStyleEditDefinition);
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, folder_.GetDisplayName());
    return false;
  }
  if (IStyleDocument* page = folder_.GetPageDocument()) RefreshDocumentStyles(*page);
  return true;
}

bool StylePropSheet::Apply() {
  const bool wrote = SavePages();
  for (StylePropPage* page : pages_) page->ClearModified();
  if (wrote && owner_) owner_->MarkChanged();
  return wrote;
}

bool StylePropSheet::ValidatePages() {
  for (int i = 0; i < Sheet().PageCount(); ++i) {
    CListPage* page = Sheet().PageAt(i);
    // A page without a window has no controls to read, hence the m_hWnd test before the other two.
    if (page->m_hWnd && page->IsWindowVisible() && !page->UpdateData(TRUE)) return false;
  }
  return true;
}

void StylePropSheet::OnOK() {
  // Nothing is written while a field is refused.
  if (!ValidatePages()) return;
  // The selection is restored only after a write, but the sheet closes either way, even when the
  // style block is locked.
  if (Apply()) RestoreSelection();
  EndDialog(IDOK);
}

void StylePropSheet::OnApplyCommand() {
  if (!ValidatePages()) return;
  // An Apply that wrote nothing ends the sheet as a cancel, whether no field had changed or the
  // write was refused.
  if (!Apply()) EndDialog(IDCANCEL);
}

void StylePropSheet::OnHelpCommand() {
  CListPage* page = GetCurrentPage();
  // With no current page the id is 0 and the bare help base is asked for.
  ShowDialogHelp(kStyleSheetHelpBase + static_cast<DWORD>(page ? page->GetPageId() : 0), kHelpContextCommand);
}
