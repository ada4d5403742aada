// Style folders: the style sheets of a page (or of a sheet file) as a tree.
// A page's root folder holds the page; its children are the page's STYLE
// blocks (kind 1) and LINKed sheets (kind 3); a sheet's @imports are its
// folder's children (kind 2). Sheets from files are shared between pages
// through a registry keyed by their path, so an edit made through one page
// is seen by every page that links the file. Edits are made on the sheet's
// token model and written back from it, so text nobody touched is kept as
// it was.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/model/positions/run_pos.h"

class IStyleDocument;
struct Run;

enum StyleFolderKind : int {
  kStyleFolderRoot = 0,
  kStyleFolderEmbedded = 1,  // a STYLE element
  kStyleFolderImport = 2,    // an @import rule
  kStyleFolderLink = 3,      // a LINK element
};

// Opcodes that label the undoable edits of the page.
enum StyleEditOpcode : int {
  kStyleEditWriteStyles = 124,
  kStyleEditNewStyle = 245,
  kStyleEditAttachImport = 246,
  kStyleEditAttachLink = 247,
  kStyleEditDeleteStyle = 249,
  kStyleEditRemoveImport = 250,
  kStyleEditRemoveElement = 251,
};

class StyleFolder : public std::enable_shared_from_this<StyleFolder> {
 public:
  class Exception {
   public:
    enum Code : int {
      kCannotRead = 1,         // the sheet's file could not be read
      kUnloadableAddress = 2,  // not a file or program address: never fetched
      kReadOnlySheet = 3,      // a program sheet ("qvres:"), never changed
      kCannotWrite = 4,        // the file could not be replaced
      kLockedRegion = 5,       // the STYLE element lies in a locked region
      kCannotGetOrCreateSheet = 18,
    };
    explicit Exception(int code) : code_(code) {}
    int GetCode() const { return code_; }

   private:
    int code_;
  };

  // The root folder of a page, with a child for each STYLE and LINK; nothing
  // is read until a sheet is asked for.
  static std::shared_ptr<StyleFolder> ForDocument(IStyleDocument& document);
  // The shared folder of a sheet file or program sheet, loaded now; throws
  // Exception when it cannot be loaded.
  static std::shared_ptr<StyleFolder> ForFile(const CString& address, int codePage = 65001);

  StyleFolder(int kind, CString url);
  ~StyleFolder();
  StyleFolder(const StyleFolder&) = delete;
  StyleFolder& operator=(const StyleFolder&) = delete;

  int GetKind() const { return kind_; }
  // The sheet's file path, or a "qvres:" address; empty inside the page.
  const CString& GetURL() const { return url_; }
  IStyleDocument* GetDocument() const { return document_; }
  StyleFolder* GetParent() const { return parent_; }
  Run* GetRun() const { return run_; }
  bool IsEmbedded() const { return !document_ && url_.IsEmpty(); }
  bool IsProgramSheet() const;
  // The page whose STYLE, LINK or @import chain leads here; null for a
  // folder loaded for a file alone.
  IStyleDocument* GetPageDocument() const;
  // The root folder of the page.
  StyleFolder* GetPageFolder();
  // The last segment of the address, or the UI text for a page's own STYLE.
  CString GetDisplayName() const;

  int GetChildCount() const { return static_cast<int>(children_.size()); }
  StyleFolder* GetChild(int index) const;
  int GetChildKind(int index) const;
  Run* GetChildRun(int index) const;
  // The child made for a STYLE or LINK run, -1 when none.
  int FindChildForRun(const Run* run) const;
  // The first child whose address is path (exact text), -1 when none.
  int FindChildByURL(const CString& path) const;
  // Drops the child made for a STYLE or LINK run that goes away.
  bool RemoveFolderForRun(const Run* run);
  // Drops every child.
  void ReleaseChildren();

  // The folder's sheet, read from its source the first time (throws
  // Exception); null for a root folder.
  StyleSheet* GetSheet();
  // As GetSheet, but a STYLE element without text gets an empty sheet.
  StyleSheet* GetOrCreateSheet();
  // The loaded sheet shared, for style sets that outlive a reload.
  std::shared_ptr<StyleSheet> GetSharedSheet() const { return sheet_; }
  const StyleSheetEncoding& GetEncoding() const { return encoding_; }
  // Reads the sheet again from its source, dropping unsaved changes.
  void Reload();

  // Rules of the folder's own sheet (style rules and @media blocks).
  int GetRuleCount();
  Rule* GetRuleAt(int index);
  bool IndexOfRule(const Rule* rule, int& index);
  // The last rule whose selector list prints as text.
  Rule* FindRule(const CString& selectorText);
  // Own rules last to first, then the imported folders last to first (for a
  // page's root, its STYLE and LINK sheets); the first selector of each rule
  // is compared without case. Outputs are left alone when no rule matches.
  bool FindRuleForSelector(const CString& selectorText, StyleFolder** folder, int* index, Rule** rule = nullptr);
  // The last class rule (other than excludedClass) whose declarations are
  // the same properties and values as list.
  Rule* FindClassRuleWithDeclarations(const DeclarationList& list, const CString* excludedClass);

  // Parses "selector { declarations }" and puts it right after the rule
  // after when that is a rule of this folder's sheet, else at the end; null
  // when the text is no rule or the sheet cannot take one.
  Rule* CreateRule(const CString& selectorText, const CString& declarationsText, const Rule* after = nullptr);
  // The rule "selector {\n<declarations>\n}\n" as it would stand in a
  // sheet; null when the text is no rule with a selector.
  static std::unique_ptr<Rule> ParseRuleText(const CString& selectorText, std::u16string_view declarations);
  Rule* AddRule(std::unique_ptr<Rule> rule, const Rule* after = nullptr);
  // A page's root folder: the rule goes into the page's last STYLE that is
  // not locked, or into a new STYLE at the end of the head, written back as
  // one edit; the folder of that STYLE. Throws when the head cannot change.
  StyleFolder* AddPageRule(std::unique_ptr<Rule> rule, int opcode);
  // Removes a rule of the sheet, one in an @media block too.
  bool RemoveRule(const Rule* rule);
  // The rule is in this folder's sheet (in an @media block too).
  bool HoldsRule(const Rule* rule);

  // Auto-created class names: prefix followed by the first number from 1
  // that no selector of the folder's sheets uses and that is above the
  // marked counter.
  CString GetNextClassName(const CString& prefix);
  Rule* MakeAutoClassRule(const CString& prefix, const CString& declarationsText);
  // Notes the counter before an edit, so that numbers given out during it
  // are not handed out twice...
  void MarkAutoClassCounter(const CString& prefix);
  // ...and afterwards lowers it past the highest numbers whose rules are gone.
  void ReclaimAutoClassNumbers(const CString& prefix);

  // Sets a property of rule for the one selector selectorIndex: a rule with
  // several selectors is split first, so that only that style changes. An
  // empty text removes the property. Answers whether the sheet changed;
  // false for a rule that is not in this folder's sheet.
  bool SetDeclaration(Rule*& rule, int selectorIndex, int propertyId, const CString& text);

  // Adds an @import of path to this folder's sheet, or a LINK to the page
  // (kind 3): the index of the child, the existing one when the address is
  // already attached that way; -1, the attachment made, when its sheet
  // cannot be read (a web address, a file not there yet). Throws Exception.
  int AttachSheet(const CString& address, int kind);
  // Removes what was attached for the address in that mode; false when
  // nothing was.
  bool DetachSheet(const CString& address, int kind);
  // Removes the child at index: an @import from this folder's sheet, a
  // STYLE or LINK element from the page. Throws Exception.
  bool DetachChild(int index);

  // Sheets the page's design notes name for design time only, and sheets
  // the user hid from the panels: both compared without case.
  void SetDesignTimeNames(std::vector<CString> includes, std::vector<CString> excludes);
  bool IsDesignTimeInclude(const CString& path) const;
  bool IsDesignTimeExclude(const CString& path) const;
  void SetHidden(const CString& url, bool hidden);
  bool IsHidden(const CString& url) const;
  const std::vector<CString>& GetHiddenSheets() const { return hidden_; }

  // A STYLE element in a locked region: its text is never rewritten.
  bool IsInLockedRegion() const;
  bool IsUnloadable() const { return unloadable_; }
  // Whether the sheet can be read now; a file that is not there yet may be
  // read later.
  bool CanReadSheet();
  void SetMadeWritable(bool writable) { madeWritable_ = writable; }
  bool IsMadeWritable() const { return madeWritable_; }

  // Writes the folder's sheet where it came from: a file through a file
  // beside it that then replaces it (in the encoding it was read in), a
  // STYLE into its element (an empty sheet removes the element). Only the
  // changed middle of a STYLE's text is replaced. Throws Exception.
  void WriteBack();
  // WriteBack inside one edit of the page labelled opcode.
  void WriteBackToDocument(int opcode);

  // The registry of shared folders, by path without case.
  static std::shared_ptr<StyleFolder> FindSharedFolder(const CString& url);

 private:
  struct Child {
    std::shared_ptr<StyleFolder> folder;
    int kind;
    Run* run;                     // the STYLE or LINK
    const StyleImportRule* rule;  // the @import
  };

  // The shared folder of a file (made, not yet read, when new).
  static std::shared_ptr<StyleFolder> SharedFolderFor(const CString& path, const CString& address, int codePage);
  // At the end, or at index.
  int AddChild(Child child, int index = -1);
  void RemoveChildAt(int index);
  // The address a page or sheet writes, made absolute against this folder.
  CString ResolveAddress(const CString& address) const;
  CString GetBasePath() const;
  // An address typed by the user as it is written into a page or sheet:
  // escaped as UTF-8, existing escapes kept.
  static CString EscapedAddress(const CString& address);
  void LoadImports();
  // True when target is among the sheets this one imports, at any depth.
  bool Imports(const StyleFolder* target) const;
  void WriteEmbeddedSheetBack();
  void CheckWritable() const;
  std::set<int> UsedAutoClassNumbers(const CString& prefix);
  int NextAutoClassNumber(const CString& prefix);
  bool FindRuleForSelectorIn(const CString& selectorText, StyleFolder** folder, int* index, Rule** rule,
                             std::vector<const StyleFolder*>& visited);

  int kind_;
  CString url_;
  IStyleDocument* document_ = nullptr;  // the page, for a root folder
  StyleFolder* parent_ = nullptr;       // the first folder that attached this one
  Run* run_ = nullptr;                  // the STYLE of an embedded sheet
  int codePage_ = 65001;                // for files neither marked nor UTF-8
  std::vector<Child> children_;
  std::shared_ptr<StyleSheet> sheet_;
  StyleSheetEncoding encoding_;
  bool loaded_ = false;
  bool unloadable_ = false;
  bool madeWritable_ = false;
  int autoClassCounter_ = 0;  // the highest auto-class number given out
  int markedAutoClassCounter_ = 0;
  std::vector<CString> designIncludes_;
  std::vector<CString> designExcludes_;
  std::vector<CString> hidden_;
};

inline std::shared_ptr<StyleFolder> FindSharedStyleFolder(const CString& url) {
  return StyleFolder::FindSharedFolder(url);
}

// The message of a folder error: a numbered text (formatted with the
// folder's display name), or a UI text key when textId is 0.
struct StyleFolderErrorMessage {
  int textId;
  const char16_t* key;
};
StyleFolderErrorMessage StyleFolderErrorReport(int code);
// The message text, formatted with the folder's display name.
CString FormatStyleFolderError(int code, const CString& displayName);
// Shows it in a message box with the exclamation icon.
void ShowStyleFolderError(const StyleFolder::Exception& error, const CString& displayName);

// Rewrites the STYLE elements and the STYLE attributes in range from their
// parsed models, as one edit. Locked ones are left alone; answers how many
// were rewritten.
int WriteStylesToMarkup(IStyleDocument& document, StyleFolder& root, const RunRange& range);
// Makes the page's computed styles be found again.
void RefreshDocumentStyles(IStyleDocument& document);

// The text of a sheet: a program sheet ("qvres://user_interface*.css") from
// the program's style folder, a file through reader (the page, which knows
// the sheets open for editing) or from disk. Any other address is never
// fetched: Exception kUnloadableAddress. encoding receives how the file was
// read, for writing it back.
CString LoadStyleSheetSource(const CString& address, StyleSheetEncoding* encoding = nullptr, int codePage = 65001,
                             IStyleDocument* reader = nullptr);
// Where program sheets are found (set by the program at start).
void SetProgramStyleSheetFolder(const CString& folder);
