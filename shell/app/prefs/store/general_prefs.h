// The general editing and workflow options, Unicode and HTML output, and
// the smaller groups of the preferences model: accessibility, the
// new-document dialog's memory, the window sizes offered for the editing
// window, invisible elements, the external editor, printing, the start-up
// login's security values and the spelling lexicons.
#pragma once

#include <vector>

#include "shell/app/prefs/store/pref_values.h"

// Unicode normalisation applied to text.
enum UnicodeNormalizationForm {
  kNormalizationNone = 1,
  kNormalizationD = 2,
  kNormalizationC = 3,
  kNormalizationKD = 4,
  kNormalizationKC = 5
};

struct EditorPrefsValues {
  bool showDialog = true;
  bool showAccessibilityOptions = false;
  bool workOffline = false;
  bool sendDraftIsDefault = true;
  bool sendEmailWithDraft = false;
  bool screenReaderSupport = false;
  int updateLinks = 2;
  bool openFilesInNewWindow = false;
  bool showStartPage = true;
  bool showLastOpenDocuments = false;
  bool makeWritable = true;
  bool showOpenFileMessage = true;
  int maxHistorySteps = 50;
  int defaultURLFormat = 1;
  bool inspectorAutoindent = false;
  CString lastDirectory;  // the user's documents folder when never stored
  CString fileExtension = u"htm";
  bool inlineInputEnabled = true;
  bool autorenameFormItems = false;
  bool allowBlocksWithoutSpace = true;
  bool allowMultipleSpaces = true;
  bool avoidBoldAndItalic = false;
  bool avoidFontTags = false;
  bool showTableHeaders = false;
  bool utf8Signature = false;
  bool utf16Signature = true;
  int normalizationForm = kNormalizationNone;
  int typingIdleDelay = 333;
  bool migratedPrefs = false;
  // Kept for the run, never stored. Links are rewritten on every save to
  // another folder, not only for pages never saved.
  bool fixLinksOnEverySave = true;
  int runValue = 0;

  void Visit(PrefVisitor& v);
  bool operator==(const EditorPrefsValues&) const = default;
};
using EditorPrefsBlock = PrefRecord<EditorPrefsValues>;

// "D", "C", "KD", "KC" in any case; anything else is none.
int ParseNormalizationForm(const CString& text);
CString NormalizationFormName(int form);

struct AccessibilityValues {
  bool imageOptions = false;
  bool formOptions = false;
  bool frameOptions = false;
  bool mediaOptions = false;
  bool useLargeFont = false;
  bool offscreenRendering = true;

  void Visit(PrefVisitor& v);
  bool operator==(const AccessibilityValues&) const = default;
};
using AccessibilityPrefs = PrefRecord<AccessibilityValues>;

struct NewDocumentValues {
  CString defaultDocumentType = u"HTML";
  bool showDialog = true;
  bool defaultXHTML = false;
  int lastTab = 0;
  int lastCategory = 0;
  int lastItem = 0;
  bool createDocument = true;
  bool updatePageWhenTemplateChanges = true;

  void Visit(PrefVisitor& v);
  bool operator==(const NewDocumentValues&) const = default;
};
using NewDocumentPrefs = PrefRecord<NewDocumentValues>;

// The sizes offered for the editing window: the stored list (at most 20
// entries), else the built-in one. Only read.
struct WindowSizePrefs {
  struct Entry {
    int width = 200;
    int height = 300;  // -1: not fixed
    CString description;
  };
  static constexpr int kMaxEntries = 20;

  void Load();

  std::vector<Entry> entries;
  uint32_t changed = 1;
};

struct InvisiblesValues {
  int show = 0x405001;  // bits 0, 12, 14 and 22
  CString dynamicTextFormat;
  bool translateSSIs = true;

  void Visit(PrefVisitor& v);
  bool operator==(const InvisiblesValues&) const = default;
};
using InvisiblesPrefs = PrefRecord<InvisiblesValues>;

struct ExternalSyncValues {
  int synchType = 2;

  void Visit(PrefVisitor& v);
  bool operator==(const ExternalSyncValues&) const = default;
};
using ExternalSyncPrefs = PrefRecord<ExternalSyncValues>;

struct ExternalEditorValues {
  CString path;
  int saveOnLaunch = 2;
  // Whether the path names the maker's HTML code editor; not stored.
  bool isLodgeline = false;

  void Visit(PrefVisitor& v);
  bool operator==(const ExternalEditorValues&) const = default;
};
using ExternalEditorPrefs = PrefRecord<ExternalEditorValues>;

// The file name after the last backslash begins with "Lodgeline" followed by
// a digit from 3 to 9 or "+", and ends with ".exe" (no case).
bool IsLodgelineVersion3OrLater(const CString& path);

struct ReturnKeyValues {
  bool swapParagraphAndBreak = false;

  void Visit(PrefVisitor& v);
  bool operator==(const ReturnKeyValues&) const = default;
};
using ReturnKeyPrefs = PrefRecord<ReturnKeyValues>;

struct PrintingValues {
  bool selectionOnly = false;
  // The printer settings chosen during the run; cleared at load, not stored.
  std::vector<unsigned char> runSettings;

  void Visit(PrefVisitor& v);
  bool operator==(const PrintingValues&) const = default;
};
using PrintingPrefs = PrefRecord<PrintingValues>;

struct SecurityValues {
  int requirePassword = 0;
  int alwaysPrompt = 0;
  CString hashedPassword;

  void Visit(PrefVisitor& v);
  bool operator==(const SecurityValues&) const = default;
};
using SecurityPrefs = PrefRecord<SecurityValues>;

struct SpellingValues {
  CString lexicons[4];

  void Visit(PrefVisitor& v);
  bool operator==(const SpellingValues&) const = default;
};
// The first three lexicons default to the numbered texts of the shipped
// dictionaries, supplied at load.
struct SpellingPrefs : PrefRecord<SpellingValues> {
  void Load();
};
