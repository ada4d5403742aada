/*
 * Lists, for each group of general preferences, the section, name and member of the values it
 * stores. The visitor passed to Visit decides whether they are read or written, so statements
 * placed between the calls run on loading and on saving alike; that is where values are converted,
 * clamped or derived. Window sizes stand apart, with a Load of their own and no saving, and the
 * spelling group fills in its defaults before the shared load.
 */
#include "shell/app/prefs/store/general_prefs.h"

#include "foundation/config/app_folders.h"
#include "platform/reg/profile.h"

namespace {

// These section names and the value names in the Visit methods are the stored format: after a
// rename, existing settings are no longer found and read as defaults.
constexpr const char16_t* kGeneral = u"General Preferences";
constexpr const char16_t* kHTML = u"HTML Preferences";
constexpr const char16_t* kSettings = u"Settings";
constexpr const char16_t* kUnicode = u"Unicode Preferences";
constexpr const char16_t* kAccessibility = u"Accessibility";
constexpr const char16_t* kNewDocument = u"New Document Preferences";
constexpr const char16_t* kWindowSizes = u"Window Sizes";
constexpr const char16_t* kSecurity = u"Security Preferences";
constexpr const char16_t* kSpelling = u"Spelling Preferences";

// Integers stored in a range; anything outside it is the default.
void ClampChoice(int& value) {
  // Values are not moved to the nearest bound: -1 and 7 both become 2, while 0 and 1 stay.
  if (value < 0 || value > 2) value = 2;
}

}  // namespace

// Reverses NormalizationFormName for each of the five forms; "None" has no test of its own and
// reaches the last return, as does empty text.
int ParseNormalizationForm(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  if (lower == u"d") return kNormalizationD;
  if (lower == u"c") return kNormalizationC;
  if (lower == u"kd") return kNormalizationKD;
  if (lower == u"kc") return kNormalizationKC;
  return kNormalizationNone;
}

// A number outside the enum is named "None", so it loads back as kNormalizationNone.
CString NormalizationFormName(int form) {
  switch (form) {
    case kNormalizationD: return u"D";
    case kNormalizationC: return u"C";
    case kNormalizationKD: return u"KD";
    case kNormalizationKC: return u"KC";
    default: return u"None";
  }
}

void EditorPrefsValues::Visit(PrefVisitor& v) {
  v.Bool(kGeneral, u"Show Dialog", showDialog);
  v.Bool(kGeneral, u"Show Accessibility Options", showAccessibilityOptions);
  v.Bool(kGeneral, u"Work Offline", workOffline);
  v.Bool(kGeneral, u"Send Draft is Default", sendDraftIsDefault);
  v.Bool(kGeneral, u"Send EMail with Draft", sendEmailWithDraft);
  v.Bool(kGeneral, u"ScreenReader Support", screenReaderSupport);
  v.Int(kGeneral, u"Update Links when file change", updateLinks);
  v.BoolFalseAtStart(kGeneral, u"Open Files in New Window", openFilesInNewWindow);
  v.Bool(kGeneral, u"Show Start Page", showStartPage);
  v.Bool(kGeneral, u"Show Last Open Documents", showLastOpenDocuments);
  v.Bool(kGeneral, u"Make Writable", makeWritable);
  v.Bool(kGeneral, u"Show Open File Message", showOpenFileMessage);
  v.Int(kGeneral, u"Max number of history steps", maxHistorySteps);
  v.Int(kHTML, u"Default URL Format", defaultURLFormat);
  v.Bool(kHTML, u"HTML inspector Autoindent", inspectorAutoindent);
  // The folder must be in place before the next call, because the loader uses the current value as
  // its default. A stored directory still replaces it, and a save writes the folder instead of
  // empty text.
  if (lastDirectory.IsEmpty()) lastDirectory = GetStandardFolder(kDocumentsFolder, false);
  v.String(kSettings, u"LastDirectory", lastDirectory);
  v.String(kGeneral, u"File Extension", fileExtension);
  v.Bool(kGeneral, u"Inline Input Enabled", inlineInputEnabled);
  v.Bool(kGeneral, u"Autorename Form Items", autorenameFormItems);
  v.Bool(kGeneral, u"Allow Blocks with no Vertical Space", allowBlocksWithoutSpace);
  v.Bool(kGeneral, u"Allow Multiple Spaces", allowMultipleSpaces);
  v.Bool(kGeneral, u"Avoid Bold and Italic", avoidBoldAndItalic);
  v.Bool(kGeneral, u"Avoid Font Tags", avoidFontTags);
  v.Bool(kSettings, u"ShowTableHeaders", showTableHeaders);
  v.Bool(kUnicode, u"Write Unicode Signature for UTF-8 Files", utf8Signature);
  v.Bool(kUnicode, u"Write Unicode Signature for UTF-16 Files", utf16Signature);
  // The form is a number in memory and a name in the registry, so it passes through a local text.
  // Loading "kd" over form 1 turns "None" into "kd" and then 4; saving 4 writes "KD" and parses
  // back to 4.
  CString form = NormalizationFormName(normalizationForm);
  v.String(kUnicode, u"Unicode Normalization Form", form);
  normalizationForm = ParseNormalizationForm(form);
  v.Int(kGeneral, u"Typing OnIdle Delay", typingIdleDelay);
  v.Bool(kGeneral, u"Migrated Prefs", migratedPrefs);
}

void AccessibilityValues::Visit(PrefVisitor& v) {
  v.Bool(kAccessibility, u"Accessibility Image Options", imageOptions);
  v.Bool(kAccessibility, u"Accessibility Form Options", formOptions);
  v.Bool(kAccessibility, u"Accessibility Frame Options", frameOptions);
  v.Bool(kAccessibility, u"Accessibility Media Options", mediaOptions);
  v.Bool(kAccessibility, u"Use Large Font", useLargeFont);
  v.Bool(kAccessibility, u"Offscreen Rendering", offscreenRendering);
}

void NewDocumentValues::Visit(PrefVisitor& v) {
  v.String(kNewDocument, u"Default Document Type", defaultDocumentType);
  v.Bool(kNewDocument, u"Show Dialog", showDialog);
  v.Bool(kNewDocument, u"Default XHTML Option", defaultXHTML);
  v.Int(kNewDocument, u"Last Tab Selected", lastTab);
  v.Int(kNewDocument, u"Last Category Selected", lastCategory);
  v.Int(kNewDocument, u"Last Item Selected", lastItem);
  v.Bool(kNewDocument, u"Create Document", createDocument);
  v.Bool(kNewDocument, u"Update Page When Template Changes", updatePageWhenTemplateChanges);
}

// The built-in list is used only when no count is stored; a stored count of 0 gives an empty list.
void WindowSizePrefs::Load() {
  const pl::Profile& profile = pl::AppProfile();
  // The profile returns an unsigned number, so the cast is needed to get the -1 fallback back.
  const int count = static_cast<int>(profile.GetProfileInt(kWindowSizes, u"Count", -1));
  entries.clear();
  if (count == -1) {
    static const struct {
      int width, height;
      UINT description;
    } kBuiltIn[] = {{592, -1, 0},      {536, 196, 11566}, {600, 300, 11565}, {760, 420, 11567},
                    {795, 470, 11568}, {955, 600, 11564}, {544, 378, 11569}};
    for (const auto& size : kBuiltIn) {
      Entry entry{size.width, size.height, CString()};
      // Description 0 means there is no numbered text, so the 592-wide entry keeps an empty
      // description.
      if (size.description) entry.description.LoadString(size.description);
      entries.push_back(entry);
    }
    changed = 1;
  } else {
    // A stored count of 25 reads the first 20 entries, and a negative one other than -1 reads
    // none.
    for (int i = 0; i < std::min(count, kMaxEntries); ++i) {
      CString subgroup;
      // The dash belongs to the key: the first entry is under "Window Sizes\-Size0".
      subgroup.Format(u"%s\\-Size%d", kWindowSizes, i);
      Entry entry;
      entry.width = static_cast<int>(profile.GetProfileInt(subgroup, u"Width", 200));
      entry.height = static_cast<int>(profile.GetProfileInt(subgroup, u"Height", 300));
      entry.description = profile.GetProfileString(subgroup, u"Description", u"");
      entries.push_back(entry);
    }
  }
  changed = 0;
}

// The flags go through Long, so they are stored as decimal text: the default 0x405001 is written
// as 4214785.
void InvisiblesValues::Visit(PrefVisitor& v) {
  v.Long(u"Invisibles Defaults", u"Show", show);
  v.String(u"Paravel Features", u"Dynamic Text Format", dynamicTextFormat);
  v.Bool(kGeneral, u"Translate SSIs", translateSSIs);
}

void ExternalSyncValues::Visit(PrefVisitor& v) {
  v.Int(u"External File Synchronization", u"Synch Type", synchType);
  // The clamp follows the visit because the value just read is the one to check: a stored 5 loads
  // as 2.
  ClampChoice(synchType);
}

void ExternalEditorValues::Visit(PrefVisitor& v) {
  v.String(u"External Editor", u"Path", path);
  v.Int(u"External Editor", u"Save on Launch", saveOnLaunch);
  ClampChoice(saveOnLaunch);
  // Derived once the path has been read, so it matches the loaded one. Changing the path in memory
  // does not update it until the next visit.
  isLodgeline = IsLodgelineVersion3OrLater(path);
}

bool IsLodgelineVersion3OrLater(const CString& path) {
  // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole text.
  const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  constexpr int kPrefix = 9;  // "Lodgeline"
  // Refusing names of nine characters or fewer also ensures that name[kPrefix] exists below.
  if (name.GetLength() <= kPrefix || name.Left(kPrefix).CompareNoCase(u"Lodgeline") != 0) return false;
  if (name.GetLength() < 4 || name.Right(4).CompareNoCase(u".exe") != 0) return false;
  // For "C:\Apps\Lodgeline5.exe" this is "5", which is accepted; "Lodgeline2.exe" fails on "2" and
  // "Lodgeline.exe" on the dot.
  const char16_t next = name[kPrefix];
  return (next >= u'3' && next <= u'9') || next == u'+';
}

void ReturnKeyValues::Visit(PrefVisitor& v) { v.Bool(u"Return Key", u"Swap <P> with <BR>", swapParagraphAndBreak); }

void PrintingValues::Visit(PrefVisitor& v) { v.Bool(u"Printing", u"Print Selection Only", selectionOnly); }

void SecurityValues::Visit(PrefVisitor& v) {
  v.Int(kSecurity, u"Require PWD", requirePassword);
  v.Int(kSecurity, u"Always Prompt For StUpPWD", alwaysPrompt);
  v.String(kSecurity, u"HCPWD", hashedPassword);
}

void SpellingValues::Visit(PrefVisitor& v) {
  // The stored names count from 1 and the array from 0, so lexicons[0] is "Lexicon1".
  static const char16_t* const kNames[] = {u"Lexicon1", u"Lexicon2", u"Lexicon3", u"Lexicon4"};
  for (int i = 0; i < 4; ++i) v.String(kSpelling, kNames[i], lexicons[i]);
}

// Hides the record's Load, which is not virtual, so a call through the base type skips these
// defaults. The fourth lexicon has none and stays empty unless stored.
void SpellingPrefs::Load() {
  static const UINT kDefaults[] = {11548, 11552, 11582};
  for (int i = 0; i < 3; ++i) {
    if (lexicons[i].IsEmpty()) lexicons[i].LoadString(kDefaults[i]);
  }
  // Comes last because the loader falls back on the current texts: a stored lexicon wins, and a
  // missing one keeps the default just set.
  PrefRecord<SpellingValues>::Load();
}
