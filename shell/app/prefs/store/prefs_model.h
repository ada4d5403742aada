// The editor's preferences between start-up and exit: one process-wide
// model of the preference groups, loaded once at start-up (after the
// one-time migration from older versions), changed in place by the
// preference pages and dialogs through its assign operations, and written
// back at exit, each group only when it changed.
#pragma once

#include "platform/base/system/windef.h"
#include "shell/app/prefs/helpers/helper_app_prefs.h"
#include "shell/app/prefs/store/browser_launch_prefs.h"
#include "shell/app/prefs/store/editing_prefs.h"
#include "shell/app/prefs/store/font_prefs.h"
#include "shell/app/prefs/store/general_prefs.h"

class PrefsNeighbours;

struct StyleSheetWindowValues {
  bool openWhenEditingExternal = true;

  void Visit(PrefVisitor& v);
  bool operator==(const StyleSheetWindowValues&) const = default;
};
using StyleSheetWindowPrefs = PrefRecord<StyleSheetWindowValues>;

struct HTMLOutputValues {
  bool doubleByteNBSP = false;
  bool xmlPrologueForXHTML = false;

  void Visit(PrefVisitor& v);
  bool operator==(const HTMLOutputValues&) const = default;
};
using HTMLOutputPrefs = PrefRecord<HTMLOutputValues>;

class PrefsModel {
 public:
  PrefsModel();

  // Migrates once, then reads every group.
  void LoadAll();
  // Writes the groups that changed; the groups written only by their
  // assign operation or by the preference pages are left out. Nothing is
  // written before LoadAll ran: the defaults would replace what is stored.
  void SaveAll();
  // The one-time carry-over of an older version's preferences and sites.
  void Migrate();

  // Each takes the record's values; those marked "save" write the group.
  void AssignSourceFormat(const SourceFormatPrefValues& source, bool save);
  void AssignGrids(const GridValues& source, bool save);
  void AssignLayoutPrefs(const LayoutValues& source, bool save);
  void AssignLayoutMode(const LayoutModeValues& source, bool save);
  void AssignSpelling(const SpellingValues& source, bool save);
  void AssignEditingPrefs(const EditorPrefsValues& source, bool save);
  void AssignAccessibility(const AccessibilityValues& source, bool save);
  void AssignNewDocument(const NewDocumentValues& source, bool save);
  void AssignInvisibles(const InvisiblesValues& source, bool save);
  void AssignExternalEditor(const ExternalEditorValues& source, bool save);
  // The record's own changed flag comes along; a failed write is ignored.
  void AssignSecurity(const SecurityPrefs& source, bool save);
  void AssignExternalFileSync(const ExternalSyncValues& source, bool save);
  void AssignStyleSheetWindow(const StyleSheetWindowValues& source, bool save);
  // Always marks the group changed.
  void AssignFonts(const FontPrefsGroup& source, bool save);
  void AssignHelperApps(const HelperAppPrefs& source, bool save);
  // Takes the given browser list as the application's; always changed.
  void AssignBrowserLaunch(BrowserList* list, bool save);

  // Palette-relative colour references (0x02000000 | blue, green, red).
  COLORREF GetLayoutBoxColor() const;
  COLORREF GetLayoutGroupColor() const;
  COLORREF GetLayoutBackgroundColor() const;

  // 0 unless wanted and the run-time switch is off; else the stored bits
  // with bit 31 set.
  DWORD GetInvisiblesMask(bool wanted) const;
  void SetInvisiblesSuppressed(bool on) { invisiblesSuppressed_ = on; }

  // The spacer picture of the site that holds the path; the model's own
  // when there is no site list.
  CString GetSpacerImage(const CString& siteLocalPath);
  void SetSpacerImage(int siteIndex, const CString& path);

  void SetNeighbours(PrefsNeighbours* neighbours);

  SourceFormatPrefs sourceFormat;
  GridPrefs grids;
  LayoutPrefs layout;
  LayoutModePrefs layoutMode;
  TPETagColors tagColors;
  SecurityPrefs security;
  SpellingPrefs spelling;
  EditorPrefsBlock general;
  AccessibilityPrefs accessibility;
  NewDocumentPrefs newDocument;
  WindowSizePrefs windowSizes;
  InvisiblesPrefs invisibles;
  ExternalSyncPrefs externalSync;
  ExternalEditorPrefs externalEditor;
  ReturnKeyPrefs returnKey;
  PrintingPrefs printing;
  StyleSheetWindowPrefs styleSheetWindow;
  HTMLOutputPrefs htmlOutput;
  FontPrefsGroup fonts;
  HelperAppPrefs helperApps;
  BrowserLaunchPrefs browserLaunch;

 private:
  bool invisiblesSuppressed_ = false;
  bool loaded_ = false;
  PrefsNeighbours* neighbours_;
};

// The program's one model.
PrefsModel& GetPrefsModel();
