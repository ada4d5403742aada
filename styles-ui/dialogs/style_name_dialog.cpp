/*
 * Runs the dialog that names a new style and picks its sheet, together with the rules for checking
 * names and listing sheets. Opening settles the kind from the proposed name, then fills the name
 * list and, once, the sheet list; button and list commands update the members; the data exchange
 * on OK checks the name. Kind, sheet text and the choice of this document live in one static
 * memory that later dialogs start from. The target folder is asked for after OK, as that step may
 * open a file browser and attach a sheet.
 */
#include "styles-ui/dialogs/style_name_dialog.h"

#include <algorithm>
#include <array>

#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_selector.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/dialog_manager.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "styles-ui/dialogs/style_dialog_page.h"
#include "styles-ui/fields/css_value_text.h"
#include "styles-ui/panel/style_palette.h"
#include "styles-ui/panel/style_rule_tree.h"

namespace {

// Serves both as the list for the tag kind and as the test for class names that look like tags.
// The size must equal the number of entries: a larger one would leave null pointers at the end for
// the loops to read.
constexpr std::array<const char16_t*, 91> kStyleNameTags = {
    u"a",        u"abbr",   u"acronym",    u"address",  u"applet",   u"area",   u"b",        u"base",     u"basefont",
    u"bdo",      u"big",    u"blockquote", u"body",     u"br",       u"button", u"caption",  u"center",   u"cite",
    u"code",     u"col",    u"colgroup",   u"dd",       u"del",      u"dfn",    u"dir",      u"div",      u"dl",
    u"dt",       u"em",     u"fieldset",   u"font",     u"form",     u"frame",  u"frameset", u"h1",       u"h2",
    u"h3",       u"h4",     u"h5",         u"h6",       u"head",     u"hr",     u"html",     u"i",        u"iframe",
    u"img",      u"input",  u"ins",        u"isindex",  u"kbd",      u"label",  u"legend",   u"li",       u"link",
    u"map",      u"menu",   u"meta",       u"noframes", u"noscript", u"object", u"ol",       u"optgroup", u"option",
    u"p",        u"param",  u"pre",        u"q",        u"s",        u"samp",   u"script",   u"select",   u"small",
    u"span",     u"strike", u"strong",     u"style",    u"sub",      u"sup",    u"table",    u"tbody",    u"td",
    u"textarea", u"tfoot",  u"th",         u"thead",    u"title",    u"tr",     u"tt",       u"u",        u"ul",
    u"var"};
constexpr const char16_t* kStyleNameLinkStates[] = {u"a:link", u"a:visited", u"a:hover", u"a:active"};

// The tags the tag kind offers are the names a class is not silently given.
bool IsOfferedTagName(const CString& name) {
  return std::ranges::any_of(kStyleNameTags, [&](const char16_t* tag) { return EqualsAsciiNoCase(name.View(), tag); });
}

struct StyleNameMemory {
  int kind = kStyleNameClass;
  bool thisDocumentOnly = false;
  // Kept as row text and not as a folder pointer, so it can be looked up in a list built for
  // another folder. Empty means no sheet is preferred.
  CString sheetText;
};

StyleNameMemory& RememberedStyleName() {
  static StyleNameMemory memory;
  return memory;
}

// Strips spaces and tabs only; other characters stay for the selector check to judge.
CString TrimmedStyleName(const CString& name) {
  std::u16string_view text = name.View();
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return CString(text);
}

// True for a class name that lacks only its dot, such as "note". A name that starts with a dot is
// left to the plain check, so a second dot is never tried.
bool IsValidDottedClass(const CString& name, int kind) {
  return kind == kStyleNameClass && !name.IsEmpty() && name.View().front() != u'.' &&
         IsValidSelectorText(u"." + name, kSelectorClassOnly);
}

bool IsValidOfKind(const CString& name, int kind) {
  return IsValidSelectorText(name, kind) || IsValidDottedClass(name, kind);
}

// The seen list is shared through the whole recursion. It ends cycles of sheets that import each
// other and gives a sheet reached by two ways a single row.
void AddSheetChoices(StyleFolder& folder, std::vector<StyleSheetChoice>& out, std::vector<const StyleFolder*>& seen) {
  for (int i = 0; i < folder.GetChildCount(); ++i) {
    StyleFolder* child = folder.GetChild(i);
    if (!child || std::ranges::find(seen, child) != seen.end()) continue;
    seen.push_back(child);
    CString path;
    if (!child->GetURL().IsEmpty()) FileURLToPath(child->GetURL().GetString(), path);
    // A child with a parent is listed even without a local path, as a STYLE block is; one without
    // a parent needs an address that converts to a path. An unlisted child is still searched for
    // its own sheets.
    const bool listed = child->GetParent() != nullptr || !path.IsEmpty();
    if (listed) {
      StyleSheetChoice choice{StyleSheetRowName(folder, i), child};
      // A configuration sheet keeps its row, marked by the added text, but loses its folder so
      // that no style can be put into it.
      if (IsConfigurationSheetURL(child->GetURL())) {
        choice.text += u" \"" + CString(LookupLocalizedString(u"cssPanel/tree/internal")) + u"\"";
        choice.folder = nullptr;
      }
      out.push_back(choice);
    }
    AddSheetChoices(*child, out, seen);
  }
}

bool IsStyleSheetDocumentFolder(const StyleFolder& folder) {
  const IStyleDocument* document = folder.GetPageDocument();
  if (!document) return false;
  // The path is held in a local because the view below points into it.
  const CString held = const_cast<IStyleDocument*>(document)->GetDocumentPath();
  const std::u16string_view path = held.View();
  // The length test comes first, since the subtraction would wrap around for a path shorter than
  // four characters.
  return path.size() >= 4 && EqualsAsciiNoCase(path.substr(path.size() - 4), u".css");
}

}  // namespace

// A name valid as typed passes at once. For the class kind, "note" passes through ".note", while
// "p" also passes that way but asks first because it is an offered tag. Otherwise a class or tag
// is refused outright, and an advanced selector may still be accepted by Yes.
StyleNameVerdict CheckStyleName(const CString& name, int kind) {
  if (IsValidSelectorText(name, kind)) return {};
  const bool startsWithDigit = !name.IsEmpty() && name.View().front() >= u'0' && name.View().front() <= u'9';
  if (IsValidDottedClass(name, kind) && !startsWithDigit) {
    if (IsOfferedTagName(name)) return {11208, true};
    return {};
  }
  switch (kind) {
    case kStyleNameClass: return {11223, false};
    case kStyleNameTag: return {11225, false};
    default: return {11224, true};
  }
}

// Text that is valid neither way is returned trimmed but otherwise unchanged, which is what an
// advanced selector accepted by Yes needs.
CString StyleSelectorText(const CString& name, int kind) {
  const CString trimmed = TrimmedStyleName(name);
  if (!IsValidSelectorText(trimmed, kind) && IsValidDottedClass(trimmed, kind)) return u"." + trimmed;
  return trimmed;
}

// The narrow kinds are tried before the general list: "h1" would pass as a list too, and testing
// that first would make it advanced.
int StyleNameKindOf(const CString& name) {
  if (IsValidSelectorText(name, kSelectorTagOnly)) return kStyleNameTag;
  if (IsValidSelectorText(name, kSelectorClassOnly)) return kStyleNameClass;
  if (IsValidSelectorText(name, kSelectorAnyList)) return kStyleNameAdvanced;
  return kStyleNameClass;
}

std::vector<StyleSheetChoice> StyleSheetChoicesFor(StyleFolder& folder) {
  std::vector<StyleSheetChoice> choices;
  // A folder with an address but no parent is a sheet opened by itself. Row 0 is then that folder
  // instead of the new file row, and the dialog relies on this meaning of index 0.
  const bool sheetFile = !folder.GetParent() && !folder.GetURL().IsEmpty();
  if (sheetFile)
    choices.push_back({folder.GetDisplayName(), &folder});
  else
    choices.push_back({CString(LookupNumberedString(11265)), nullptr});
  // A sheet of a page offers every sheet the page has, not only its own
  // imports.
  StyleFolder& top = sheetFile ? folder : *folder.GetPageFolder();
  // Starting with the top folder keeps a sheet that leads back to it from listing it again.
  std::vector<const StyleFolder*> seen{&top};
  AddSheetChoices(top, choices, seen);
  return choices;
}

CString StyleTagNameAtSelection(CorvelDoc* document) {
  RunRange range;
  if (document) document->GetSelection(&range);
  Run* element = range.start.run && range.end.run ? GetSelectedElement(range) : nullptr;
  // With no single element selected, the search climbs from the start of the selection to the
  // nearest tagged run. If there is none, or its tag has no name, the result is "body".
  for (Run* run = range.start.run; run && !element; run = run->parent)
    if (run->IsTagged()) element = run;
  const char16_t* name = element ? TagIdToWriteName(element->tag) : nullptr;
  if (!name || !*name) return u"body";
  CString lower(name);
  lower.MakeLower();
  return lower;
}

// The remembered kind is only a start; a usable proposed name replaces it when the dialog opens.
// The tag at the selection is read now, before the window is shown.
StyleNameDialog::StyleNameDialog(CWnd* parent, StyleFolder& folder, int titleId, const CString& initialName)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      folder_(folder),
      titleId_(titleId),
      name_(initialName),
      kind_(RememberedStyleName().kind),
      currentTag_(StyleTagNameAtSelection(StyleDialogPage())) {}

// The kind is remembered even after Cancel, unlike the sheet, which is stored on OK.
StyleNameDialog::~StyleNameDialog() { RememberedStyleName().kind = kind_; }

void StyleNameDialog::ForgetRemembered() { RememberedStyleName() = StyleNameMemory(); }

// Must stay the same test as in StyleSheetChoicesFor, because it decides what row 0 stands for.
bool StyleNameDialog::IsSheetFileFolder() const { return !folder_.GetParent() && !folder_.GetURL().IsEmpty(); }

BOOL StyleNameDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetWindowText(LookupNumberedString(titleId_));
  if (!name_.IsEmpty()) {
    const CString trimmed = TrimmedStyleName(name_);
    // A name without its dot gets through by the second test, and the kind lookup then answers
    // class for it. An unusable name is dropped, so a default takes its place.
    if (IsValidSelectorText(trimmed, kSelectorAnyList) || IsValidDottedClass(trimmed, kStyleNameClass)) {
      kind_ = StyleNameKindOf(trimmed);
    } else {
      kind_ = kStyleNameClass;
      name_.Empty();
    }
  }
  // Has to run before the radio buttons are set: it fills the sheet list, and that decides whether
  // a sheet or this document is preselected.
  RefreshForKind();
  if (CWnd* box = GetDlgItem(kNameBox)) box->SetFocus();
  ::CheckRadioButton(m_hWnd, kClassButton, kAdvancedButton,
                     kind_ == kStyleNameClass ? kClassButton : (kind_ == kStyleNameTag ? kTagButton : kAdvancedButton));
  if (defineInSheet_) {
    ChooseSheet();
  } else {
    CheckDlgButton(kThisDocumentButton, BST_CHECKED);
    CheckDlgButton(kInSheetButton, BST_UNCHECKED);
  }
  // FALSE tells the dialog manager that the focus has been set here, so it does not move it.
  return FALSE;
}

void StyleNameDialog::RefreshForKind() {
  auto* box = NameBox();
  if (box) box->ResetContent();
  // A name that does not fit the kind is cleared so the branches below can supply a default. For
  // example, ".x" under the tag kind gives way to the tag at the selection.
  if (!IsValidOfKind(name_, kind_)) name_.Empty();
  int label = 11245;
  if (kind_ == kStyleNameClass) {
    if (name_.IsEmpty()) name_ = folder_.GetNextClassName(CString(LookupNumberedString(11261)));
    if (box) box->AddString(name_.GetString());
  } else if (kind_ == kStyleNameTag) {
    label = 11246;
    if (name_.IsEmpty()) name_ = currentTag_;
    if (box)
      for (const char16_t* tag : kStyleNameTags) box->AddString(tag);
  } else {
    label = 11247;
    if (box) {
      for (const char16_t* state : kStyleNameLinkStates) box->AddString(state);
      for (int i = 0; i < StyleFolderRuleCount(folder_); ++i) {
        const Rule* rule = folder_.GetRuleAt(i);
        const SelectorList* selectors = rule ? rule->GetSelectors() : nullptr;
        if (!selectors || selectors->GetCount() < 1) continue;
        const Selector* first = selectors->GetSelector(0);
        // A rule with just one tag or one class is left out, as the other two kinds cover those.
        // "p" alone is skipped, but "p, .note" is offered.
        if (selectors->GetCount() == 1 && first && (IsSingleTagSelector(*first) || IsSingleClassSelector(*first)))
          continue;
        CString text;
        rule->GetSelectorText(text);
        // The search covers the whole list, so a selector equal to a link state above or to an
        // earlier rule is not added twice.
        if (box->FindStringExact(-1, text.GetString()) < 0) box->AddString(text.GetString());
      }
    }
  }
  SetDlgItemText(kLabel, LookupNumberedString(label));
  // Done for the first kind only, so switching kinds later does not reset the chosen sheet.
  if (fillSheetList_) FillSheetList();
  FillControls();
}

// Picks the starting row in order of preference: the sheet selected in a visible style panel, the
// remembered sheet, then the last row. A sheet file's own folder skips all this and starts with
// itself.
void StyleNameDialog::FillSheetList() {
  fillSheetList_ = false;
  sheets_ = StyleSheetChoicesFor(folder_);
  auto* list = SheetList();
  if (!list) return;
  list->ResetContent();
  for (const StyleSheetChoice& choice : sheets_) list->AddString(choice.text.GetString());
  if (IsSheetFileFolder()) {
    if (CWnd* button = GetDlgItem(kThisDocumentButton)) button->EnableWindow(FALSE);
    defineInSheet_ = true;
    sheetIndex_ = 0;
    return;
  }
  int selected = -1;
  if (StylePaletteView* panel = GetStylePaletteView(); panel && panel->Tree() && panel->IsWindowVisible()) {
    StyleFolder* parent = nullptr;
    const int index = panel->Tree()->GetSelectedEntry(parent);
    // The index names a child of the parent folder; when it is out of range, the parent itself is
    // the selected sheet.
    StyleFolder* sheet = parent && index >= 0 && index < parent->GetChildCount() ? parent->GetChild(index) : parent;
    if (sheet && !sheet->IsEmbedded() && sheet->GetParent()) {
      // Starts at 1 because row 0 is the new file entry here. A match also turns on the sheet
      // choice, overriding a remembered preference for this document.
      for (std::size_t i = 1; i < sheets_.size() && selected < 0; ++i)
        if (sheets_[i].folder == sheet) selected = static_cast<int>(i);
      if (selected >= 0) defineInSheet_ = true;
    }
  }
  const StyleNameMemory& memory = RememberedStyleName();
  if (selected < 0 && !memory.sheetText.IsEmpty()) selected = list->FindStringExact(-1, memory.sheetText.GetString());
  // With three rows this selects index 2; with only the new file row it selects 0.
  if (selected < 0) selected = static_cast<int>(sheets_.size()) - 1;
  sheetIndex_ = selected;
  // Without a match from the panel, a sheet is the default unless this document was chosen last
  // time or the document is a ".css" file with no other sheets to offer.
  if (!defineInSheet_)
    defineInSheet_ = !(IsStyleSheetDocumentFolder(folder_) && sheets_.size() == 1) && !memory.thisDocumentOnly;
}

void StyleNameDialog::FillControls() {
  SetDlgItemText(kNameBox, name_.GetString());
  if (auto* list = SheetList()) list->SetCurSel(sheetIndex_);
}

// The typed text is read first, because the refresh empties the list and may replace the name with
// a default. It is then put back even if it does not fit the new kind; the check waits for OK.
void StyleNameDialog::ChooseKind(int kind) {
  CString typed;
  GetDlgItemText(kNameBox, typed);
  if (kind != kind_) {
    kind_ = kind;
    RefreshForKind();
  }
  name_ = typed;
  FillControls();
}

// Picking a row also moves the radio choice to the sheet side, so a style cannot go to this
// document while a newly picked sheet is shown. A missing selection leaves no folder.
void StyleNameDialog::ChooseSheet() {
  CheckDlgButton(kInSheetButton, BST_CHECKED);
  CheckDlgButton(kThisDocumentButton, BST_UNCHECKED);
  defineInSheet_ = true;
  auto* list = SheetList();
  sheetIndex_ = list ? list->GetCurSel() : -1;
  sheetFolder_ = sheetIndex_ >= 0 && sheetIndex_ < static_cast<int>(sheets_.size())
                     ? sheets_[static_cast<std::size_t>(sheetIndex_)].folder
                     : nullptr;
}

BOOL StyleNameDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kClassButton) return ChooseKind(kStyleNameClass), TRUE;
  if (code == BN_CLICKED && id == kTagButton) return ChooseKind(kStyleNameTag), TRUE;
  if (code == BN_CLICKED && id == kAdvancedButton) return ChooseKind(kStyleNameAdvanced), TRUE;
  if ((code == BN_CLICKED && id == kInSheetButton) || (code == CBN_SELCHANGE && id == kSheetList))
    return ChooseSheet(), TRUE;
  if (code == BN_CLICKED && id == kThisDocumentButton) {
    // The sheet index and folder can stay as they are, since the target lookup tests this flag
    // first.
    defineInSheet_ = false;
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

void StyleNameDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  // The exchange runs more than once, so each control is attached only while it has no window yet.
  if (!nameBox_.m_hWnd) DDX_Control(pDX, kNameBox, nameBox_);
  if (!sheetList_.m_hWnd) DDX_Control(pDX, kSheetList, sheetList_);
  DDX_Text(pDX, kNameBox, name_);
  if (auto* list = SheetList()) {
    if (pDX->m_bSaveAndValidate)
      sheetIndex_ = list->GetCurSel();
    else
      list->SetCurSel(sheetIndex_);
  }
  // Loading ends here; the name is checked only when the values are saved.
  if (!pDX->m_bSaveAndValidate) return;
  const CString trimmed = TrimmedStyleName(name_);
  const StyleNameVerdict verdict = CheckStyleName(trimmed, kind_);
  if (verdict.textId == 0) return;
  CString text;
  FormatNumberedString(text, verdict.textId, trimmed);
  const UINT icon =
      verdict.askYes ? (verdict.textId == 11224 ? MB_ICONQUESTION : MB_ICONEXCLAMATION) : MB_ICONEXCLAMATION;
  const int answer = AfxMessageBox(text.GetString(), (verdict.askYes ? MB_YESNO : MB_OK) | icon, 0);
  // A plain refusal fails the exchange whatever the answer, while a question fails it unless the
  // answer is Yes.
  if (!verdict.askYes || answer != IDYES) pDX->Fail();
}

void StyleNameDialog::OnOK() {
  StyleNameMemory& memory = RememberedStyleName();
  memory.sheetText.Empty();
  auto* list = SheetList();
  const int selected = list ? list->GetCurSel() : -1;
  // Row 0 is not remembered, so after a new file is chosen the next dialog falls back to its last
  // row.
  if (selected > 0) list->GetLBText(selected, memory.sheetText);
  CWnd* inSheet = GetDlgItem(kInSheetButton);
  CWnd* thisDocument = GetDlgItem(kThisDocumentButton);
  // When either button is disabled, as for a sheet file, the user had no real choice, and the
  // earlier preference is kept.
  if (inSheet && thisDocument && inSheet->IsWindowEnabled() && thisDocument->IsWindowEnabled())
    memory.thisDocumentOnly = IsDlgButtonChecked(kThisDocumentButton) == BST_CHECKED;
  if (selected >= 0 && selected < static_cast<int>(sheets_.size()))
    sheetFolder_ = sheets_[static_cast<std::size_t>(selected)].folder;
  CorvelDialog::OnOK();
}

// Row 0 means the folder itself for a sheet file but a file still to be picked for a page. Null is
// a normal result: nothing selected, a configuration sheet chosen, browsing not allowed or
// cancelled, or the attaching failed.
StyleFolder* StyleNameDialog::GetTargetFolder(bool mayBrowse) {
  if (!defineInSheet_) return &folder_;
  if (IsSheetFileFolder()) return sheetIndex_ != 0 ? sheetFolder_ : &folder_;
  if (sheetIndex_ < 0) return nullptr;
  if (sheetIndex_ > 0) return sheetFolder_;
  if (!mayBrowse) return nullptr;
  IStyleDocument* page = folder_.GetPageDocument();
  const CString pagePath = page ? page->GetDocumentPath() : CString();
  const CString siteRoot = page ? page->GetSiteRootFolder() : CString();
  CString chosen;
  if (BrowseForFileURL(this, 15, pagePath, siteRoot, CString(), chosen, 0, 0, 0, nullptr, FALSE, FALSE, FALSE, 0,
                       FALSE) != 1)
    return nullptr;
  // A page gets the chosen file by a link, a ".css" document by an import.
  const bool sheetDocument = IsStyleSheetDocumentFolder(folder_);
  const int index = AttachStyleSheet(folder_, chosen, sheetDocument ? kStyleFolderImport : kStyleFolderLink);
  return index >= 0 ? folder_.GetChild(index) : nullptr;
}

// True means that OK was pressed, not that a target exists. The target may be null, for instance
// when the file browser was cancelled, so the caller has to test it. On Cancel neither output is
// changed.
bool ChooseStyleNameWithDialog(CWnd* parent, StyleFolder& folder, int titleTextId, const CString& proposedName,
                               StyleFolder*& target, CString& selector) {
  StyleNameDialog dialog(parent, folder, titleTextId, proposedName);
  if (dialog.DoModal() != IDOK) return false;
  selector = dialog.GetSelectorText();
  target = dialog.GetTargetFolder(true);
  return true;
}
