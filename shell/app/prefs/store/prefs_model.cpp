/*
 * Holds the preference groups in memory between the registry and the rest of the program. LoadAll
 * runs the migration, then reads the groups, and sets the flag without which SaveAll returns at
 * once. In between, the assign methods copy new values into a group and can write it straight
 * away; otherwise the group's changed flag decides whether SaveAll writes it. Site list and Office
 * page work goes through a replaceable neighbours object. Migration switches the process-wide
 * profile to an older product key and back, so reads and writes depend on which key is selected at
 * that moment.
 */
#include "shell/app/prefs/store/prefs_model.h"

#include "engine/css/matching/style_media.h"
#include "engine/markup/tags/tag_library_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/prefs/store/prefs_neighbours.h"

namespace {

constexpr const char16_t* kGeneralGroup = u"General Preferences";
constexpr const char16_t* kMigratedValue = u"Migrated Prefs";

// Red goes into the low byte and blue into the third, the reverse of the #RRGGBB order. With red
// 0x00, green 0x99 and blue 0xFF the result is 0x02FF9900.
COLORREF PaletteRelative(const HTMLColor& color) {
  return 0x02000000u | (static_cast<COLORREF>(color.blue) << 16) | (static_cast<COLORREF>(color.green) << 8) |
         color.red;
}

// Points the application's settings at another product key of the maker.
void SelectProfile(const CString& profileName) {
  pl::Profile& profile = pl::AppProfile();
  // Kept as a copy, because the next call replaces the profile's key with one built from this same
  // company name.
  const CString company = profile.Company();
  profile.SetRegistryKey(company, profileName);
  // The application object keeps its own profile name, which has to follow the switch. It can be
  // absent, and then the profile alone is changed.
  if (CorvelApp* app = GetCorvelApp()) app->m_pszProfileName = profileName;
}

// Opening a key, unlike creating one, leaves the registry as it was, so probing for an older
// version adds nothing. Any failure counts as absent, a denied read included. Registry key names
// ignore case, so the lower-case "software" matches.
bool OlderKeyExists(const CString& company, const char16_t* product) {
  HKEY key = nullptr;
  const CString path = CString(u"software\\") + company + u"\\" + product;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

// The two texts are the group and value name under which the setting is stored; changing either
// would lose touch with what users already have.
void StyleSheetWindowValues::Visit(PrefVisitor& v) {
  v.Bool(u"Style Sheet Preferences", u"Open Window When Editing External", openWhenEditingExternal);
}

void HTMLOutputValues::Visit(PrefVisitor& v) {
  v.Bool(u"HTML Preferences", u"Double Byte NBSP", doubleByteNBSP);
  v.Bool(u"HTML Preferences", u"Add XML Prologue for XHTML", xmlPrologueForXHTML);
}

// The security flag is cleared here because LoadAll carries it across the load and would otherwise
// keep an undefined start.
PrefsModel::PrefsModel() : neighbours_(&DefaultPrefsNeighbours()) { security.changed = 0; }

// Null brings back the default object. The pointer is kept but not owned, so the given object must
// outlive its use by the model.
void PrefsModel::SetNeighbours(PrefsNeighbours* neighbours) {
  neighbours_ = neighbours ? neighbours : &DefaultPrefsNeighbours();
}

void PrefsModel::LoadAll() {
  // Must come first: the loads below then read what the migration has just written under the
  // current key.
  Migrate();
  sourceFormat.Load();
  grids.Load();
  layout.Load();
  layoutMode.Load();
  tagColors.Load();
  // The flag is put back after the load, so reading the group neither marks it for writing nor
  // drops a pending change mark.
  const uint32_t securityChanged = security.changed;
  security.Load();
  security.changed = securityChanged;
  helperApps.Load();
  spelling.Load();
  fonts.Load();
  browserLaunch.Load();
  general.Load();
  accessibility.Load();
  newDocument.Load();
  windowSizes.Load();
  invisibles.Load();
  externalSync.Load();
  externalEditor.Load();
  returnKey.Load();
  printing.Load();
  // Run settings start empty after every load, whatever the printing group read.
  printing.runSettings.clear();
  styleSheetWindow.Load();
  htmlOutput.Load();
  StyleSheetMediaTypePreference();
  loaded_ = true;
}

// Passing false makes each group obey its changed flag. Accessibility, window sizes, style sheet
// window and HTML output are loaded but not written here, so assigning them without saving lasts
// until exit.
void PrefsModel::SaveAll() {
  if (!loaded_) return;
  sourceFormat.Save(false);
  grids.Save(false);
  layout.Save(false);
  layoutMode.Save(false);
  tagColors.Save(false);
  security.Save(false);
  helperApps.Save(false);
  spelling.Save(false);
  fonts.Save(false);
  browserLaunch.Save(false);
  general.Save(false);
  newDocument.Save(false);
  invisibles.Save(false);
  externalSync.Save(false);
  externalEditor.Save(false);
  returnKey.Save(false);
  printing.Save(false);
}

// Works in two halves around SelectProfile: the older key's values are read into this model's own
// groups, then the current key is selected again and the same groups are written there. A missing
// flag reads as FALSE, so a first start migrates.
void PrefsModel::Migrate() {
  pl::Profile& profile = pl::AppProfile();
  if (profile.GetProfileString(kGeneralGroup, kMigratedValue, u"FALSE").CompareNoCase(u"TRUE") != 0) {
    const CString company = profile.Company();
    const CString current = profile.ProfileName();
    const char16_t* older = nullptr;
    // The newer product is tried first, so with both keys present the oldest one is ignored.
    if (OlderKeyExists(company, u"Quillory 2")) {
      older = u"Quillory 2";
    } else if (OlderKeyExists(company, u"Quillory")) {
      older = u"Quillory";
    }
    if (older) {
      SelectProfile(older);
      general.Load();
      spelling.Load();
      helperApps.LoadWith(HelperAppsEnvironment::Current(), true);
      security.Load();
      neighbours_->PrepareOfficePage();
      // Wrapping the name in a CString compares text; comparing the bare pointers would not. The
      // argument is true for the unnumbered product.
      neighbours_->ConvertOlderSiteList(CString(older) == u"Quillory");
      SelectProfile(current);
      // An older setup that required a password gets the prompt switched on as well, before the
      // group is saved.
      if (security.requirePassword) security.alwaysPrompt = 1;
      neighbours_->SaveSiteList();
      // True forces the write. These values were just loaded, not assigned, so no changed flag
      // would cause it.
      security.Save(true);
      helperApps.Save(true);
      spelling.Save(true);
      general.Save(true);
      neighbours_->ApplyOfficePage();
      // The count has to be taken before the list is released below.
      if (neighbours_->SiteCount() >= 1) {
        CString notice;
        GetLocalizedString(notice, u"app/migrateSiteInfo");
        AppMessageBox(nullptr, notice, MB_ICONINFORMATION, 0);
      }
      neighbours_->ReleaseSiteList();
    }
    SelectProfile(current);
  }
  // Written even when no older key was found, so an older version installed later is not migrated.
  // The current key must be selected by now.
  profile.WriteProfileString(kGeneralGroup, kMigratedValue, u"TRUE");
}

void PrefsModel::AssignSourceFormat(const SourceFormatPrefValues& source, bool save) {
  // Compared before the assignment overwrites the old values. The tag libraries are then given new
  // case rules only when one of the two settings differs.
  const bool caseChanged =
      source.tagsUpperCase != sourceFormat.tagsUpperCase || source.attrsUpperCase != sourceFormat.attrsUpperCase;
  sourceFormat.AssignFrom(source);
  if (save) sourceFormat.Save(false);
  if (caseChanged) GetTagLibraryRegistry().SetCaseRules(sourceFormat.tagsUpperCase, sourceFormat.attrsUpperCase);
}

void PrefsModel::AssignGrids(const GridValues& source, bool save) {
  grids.AssignFrom(source);
  if (save) grids.Save(false);
}

void PrefsModel::AssignLayoutPrefs(const LayoutValues& source, bool save) {
  layout.AssignFrom(source);
  if (save) layout.Save(false);
}

void PrefsModel::AssignLayoutMode(const LayoutModeValues& source, bool save) {
  layoutMode.values() = source;
  // No comparison is made here: even equal values mark the group, and SaveAll will write it.
  layoutMode.changed = 1;
  if (save) layoutMode.Save(false);
}

void PrefsModel::AssignSpelling(const SpellingValues& source, bool save) {
  spelling.AssignFrom(source);
  if (save) spelling.Save(false);
}

void PrefsModel::AssignEditingPrefs(const EditorPrefsValues& source, bool save) {
  general.AssignFrom(source);
  if (save) general.Save(false);
}

void PrefsModel::AssignAccessibility(const AccessibilityValues& source, bool save) {
  accessibility.AssignFrom(source);
  if (save) accessibility.Save(false);
}

void PrefsModel::AssignNewDocument(const NewDocumentValues& source, bool save) {
  newDocument.AssignFrom(source);
  if (save) newDocument.Save(false);
}

void PrefsModel::AssignInvisibles(const InvisiblesValues& source, bool save) {
  invisibles.AssignFrom(source);
  if (save) invisibles.Save(false);
}

void PrefsModel::AssignExternalEditor(const ExternalEditorValues& source, bool save) {
  externalEditor.AssignFrom(source);
  // Worked out again from the path after the copy, so the flag in the source record never counts.
  externalEditor.isLodgeline = IsLodgelineVersion3OrLater(externalEditor.path);
  if (save) externalEditor.Save(false);
}

void PrefsModel::AssignSecurity(const SecurityPrefs& source, bool save) {
  security = source;
  // Nothing is reported when a value cannot be written: the start-up login
  // goes by what is stored.
  if (save) security.Save(true);
}

void PrefsModel::AssignExternalFileSync(const ExternalSyncValues& source, bool save) {
  externalSync.AssignFrom(source);
  if (save) externalSync.Save(false);
}

void PrefsModel::AssignStyleSheetWindow(const StyleSheetWindowValues& source, bool save) {
  styleSheetWindow.AssignFrom(source);
  if (save) styleSheetWindow.Save(false);
}

void PrefsModel::AssignFonts(const FontPrefsGroup& source, bool save) {
  fonts.AssignFrom(source);
  if (save) fonts.Save(false);
}

void PrefsModel::AssignHelperApps(const HelperAppPrefs& source, bool save) {
  helperApps.AssignFrom(source);
  if (save) helperApps.Save(false);
}

void PrefsModel::AssignBrowserLaunch(BrowserList* list, bool save) {
  browserLaunch.SetList(list);
  browserLaunch.changed = 1;
  if (save) browserLaunch.Save(false);
}

COLORREF PrefsModel::GetLayoutBoxColor() const { return PaletteRelative(layoutMode.boxColor.color); }
COLORREF PrefsModel::GetLayoutGroupColor() const { return PaletteRelative(layoutMode.groupColor.color); }
COLORREF PrefsModel::GetLayoutBackgroundColor() const { return PaletteRelative(layoutMode.background.color); }

// Bit 31 keeps a wanted mask apart from 0 even when no kind of invisible is selected. A stored
// 0x405001 gives 0x80405001.
DWORD PrefsModel::GetInvisiblesMask(bool wanted) const {
  if (!wanted || invisiblesSuppressed_) return 0;
  return static_cast<DWORD>(invisibles.show) | 0x80000000u;
}

// Once a site list exists its answer is final, even an empty one; the model's own picture is no
// fallback. Without a list the path is ignored.
CString PrefsModel::GetSpacerImage(const CString& siteLocalPath) {
  if (!neighbours_->HasSiteList()) return layoutMode.spacerImage;
  return neighbours_->GetSiteSpacerImage(siteLocalPath);
}

void PrefsModel::SetSpacerImage(int siteIndex, const CString& path) {
  if (!neighbours_->HasSiteList()) {
    layoutMode.spacerImage = path;
    return;
  }
  neighbours_->SetSiteSpacerImage(siteIndex, path);
}

// Built on the first call and kept until the program ends.
PrefsModel& GetPrefsModel() {
  static PrefsModel model;
  return model;
}
