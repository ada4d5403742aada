/*
 * Keeps an insert bar button's state and opens the object document behind it on demand.
 * InitButtonState derives the name and view flags from the path and description and then evaluates
 * the conditions; UpdateButtonConditions repeats that evaluation later and tells whether a repaint
 * is due. The document is opened by the first call that needs it, is kept in objectDoc and belongs
 * to the button. A failed opening leaves its text in loadError, which CheckObjectLoaded may show.
 * TakeMenuItem resets this state, so that a menu button can stand for another item.
 */
#include "script/menus/insert_bar/pod.h"

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_packages.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/runtime/js_call.h"
#include "script/runtime/script_host.h"

namespace {

// The message shown before the error text of an object that fails to open.
constexpr const char16_t* kObjectLoadErrorKey = u"objects/cannotLoadObject";

CString PodText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Whether the keyword's first occurrence in the text follows a '!'.
bool NegatedIn(const CString& upper, const char16_t* keyword) {
  // The keyword must be given in upper case, as the text already is. Position 0 has no character
  // before it and counts as not negated.
  const int at = upper.Find(keyword);
  return at > 0 && upper[at - 1] == u'!';
}

// Adds at most one note, and the layout test comes first, whatever view has the focus.
// "!_VIEW_LAYOUT" gives the note about the standard view, "_VIEW_LAYOUT" the one about layout. The
// code note needs the focus in a text view, the design note needs it outside the document.
void AppendViewRestrictionNote(CString& text, const CString& condition) {
  CString upper = condition;
  upper.MakeUpper();
  const auto has = [&](const char16_t* keyword) { return upper.Find(keyword) >= 0; };
  const CString area = FocusAreaName();
  const char16_t* note = nullptr;
  if (has(u"_VIEW_LAYOUT")) {
    note =
        NegatedIn(upper, u"_VIEW_LAYOUT") ? u"objects/onlyAvalailableInStandard" : u"objects/onlyAvalailableInLayout";
  } else if ((area == u"textView" || area == u"html") &&
             ((has(u"_VIEW_CODE") && !NegatedIn(upper, u"_VIEW_CODE")) ||
              (has(u"_VIEW_DESIGN") && NegatedIn(upper, u"_VIEW_DESIGN")))) {
    note = u"objects/onlyAvalailableInCode";
  } else if (area != u"document" && ((has(u"_VIEW_DESIGN") && !NegatedIn(upper, u"_VIEW_DESIGN")) ||
                                     (has(u"_VIEW_CODE") && NegatedIn(upper, u"_VIEW_CODE")))) {
    note = u"objects/onlyAvalailableInDesign";
  }
  if (note) text += u" " + PodText(note);
}

}  // namespace

CPod::CPod(const CString& objectPath, std::unique_ptr<PodInfo> description)
    : path(objectPath), info(std::move(description)) {}

CPod::~CPod() {
  // The document is closed before the package's folder, where its file may lie, is removed.
  if (objectDoc) host::CloseDocument(objectDoc);
  // Only this package's own files go; other live packages keep theirs.
  if (info && info->isPackage) RemoveObjectPackageFolder(info->packagePath);
}

CString CPod::FileName() const { return LastComponent(path); }

void CPod::InitButtonState(const CString& insertObjectName) {
  isSeparator = path.CompareNoCase(u"separator") == 0;
  displayName = insertObjectName;
  if (displayName.IsEmpty()) displayName = LastComponent(WithoutExtension(path));
  if (displayName.IsEmpty() && info) displayName = info->name;
  // -1 makes the next HasIcon look at the files again.
  hasIcon = -1;
  viewFlags = 0;
  if (info) {
    // The flags of the three conditions are combined, so a view named in just one of them still
    // counts for the button.
    viewFlags = ParseViewGatingFlags(info->showIf) | ParseViewGatingFlags(info->enabled) |
                ParseViewGatingFlags(info->menuEnabled);
  }
  UpdateButtonConditions(true);
}

void CPod::TakeMenuItem(const CPod& item, const CString& objectsFolder) {
  if (!info || !item.info) return;
  if (objectDoc) host::CloseDocument(objectDoc);
  // Without this, LoadObjectDocument would return early and keep using the closed document.
  // Clearing domKind makes the new object answer isDOMRequired for itself.
  objectDoc = nullptr;
  domKind = 0;
  loadError.Empty();
  path = item.info->file.IsEmpty() ? CString() : objectsFolder + u"\\" + item.info->file;
  info->TakeCurrentItem(*item.info);
  InitButtonState(CString());
}

bool CPod::UpdateButtonConditions(bool refresh) {
  // Reading the facts and dropping them again frame the evaluation. With refresh false the caller
  // has to take care of both, which lets one reading serve many buttons.
  if (refresh) RefreshConditionState();
  if (info) {
    // An empty condition leaves the present value alone. Only menuEnabled has a default of its
    // own: true for menu buttons, false for others.
    if (!info->showIf.IsEmpty()) shown = EvaluateCondition(info->showIf);
    if (!info->enabled.IsEmpty()) enabled = EvaluateCondition(info->enabled);
    menuEnabled = info->menuEnabled.IsEmpty() ? info->IsMenuButton() : EvaluateCondition(info->menuEnabled);
    // The painted value is set along with it, so a changed check mark alone does not make the
    // result true.
    if (!info->checked.IsEmpty()) checked = checkedPainted = EvaluateCondition(info->checked);
  }
  if (refresh) InvalidateConditionState();
  return shown != shownPainted || enabled != enabledPainted;
}

void CPod::LoadObjectDocument() {
  // An earlier failure does not stop a new attempt: only an empty path or an open document does.
  if (path.IsEmpty() || objectDoc) return;
  CorvelDoc* opened = host::NewDocumentForOpening(true);
  if (!host::OpenDocument(opened, path)) {
    // The error text is read from the document, so this must come before closing it.
    loadError = PodText(kObjectLoadErrorKey) + host::OpenErrorText(opened);
    host::CloseDocument(opened);
    return;
  }
  loadError.Empty();
  objectDoc = opened;
  if (domKind == 0) {
    CString answer;
    const int code = JSCallFunctionWithStrings(nullptr, opened, u"isDOMRequired", 0, nullptr, &answer, false, false,
                                               false, false, 0, 0);
    // Only a successful call answering exactly "true" gives 1. A failed call or another answer
    // gives 2, so the question is not asked again until domKind is reset.
    domKind = code == 0 && answer == u"true" ? 1 : 2;
  }
}

bool CPod::CheckObjectLoaded() {
  if (!objectDoc && !path.IsEmpty()) LoadObjectDocument();
  // True does not mean that a document is open: a button with a command or a tag passes in spite
  // of the load error, and so does one without a description.
  if (!loadError.IsEmpty() && info && info->command.IsEmpty() && info->tag.IsEmpty()) {
    host::MessageBox(loadError, MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

CString CPod::GetButtonName() {
  if (info && !info->name.IsEmpty()) return info->name;
  // Asking for the name can open the object document when the description has none.
  if (!objectDoc) LoadObjectDocument();
  if (JSMfcDoc* ui = objectDoc ? AsJSMfcDoc(objectDoc) : nullptr) return ui->GetTitleText();
  return CString();
}

CString CPod::GetButtonTooltip() {
  CString text;
  if (IsMenuButton()) {
    text = info->currentName;
    if (!menuEnabled) AppendViewRestrictionNote(text, info->menuEnabled);
    // A menu button shows its current item's name first. With "Table" as that name and "Grid" as
    // the button's the result is "Table : Grid"; without a current item, or with the menu
    // disabled, the second part is left out.
    if (!(info->hasCurrent && menuEnabled)) return text;
    text += u" : ";
  }
  text += GetButtonName();
  if (!enabled && info) AppendViewRestrictionNote(text, info->enabled);
  return text;
}

CString CPod::GetObjectIconPath() const {
  CString start;
  if (info && !info->image.IsEmpty()) {
    start = info->image;
  } else if (info && info->isPackage) {
    start = WithoutExtension(info->packagePath) + u".png";
  } else {
    start = path;
  }
  if (start.IsEmpty()) return start;
  const CString base = WithoutExtension(start);
  // The ".gif" path is returned without checking that the file exists, so callers have to test it.
  return ConfigurationFileExists(base + u".png") ? base + u".png" : base + u".gif";
}

bool CPod::HasIcon() {
  if (hasIcon < 0) {
    const CString icon = GetObjectIconPath();
    // A description that names an image counts as having an icon even when the file is not there.
    hasIcon = (!icon.IsEmpty() && ConfigurationFileExists(icon)) || (info && !info->image.IsEmpty()) ? 1 : 0;
  }
  return hasIcon == 1;
}
