// The program's file dialog: filter texts with a third, ignored field of
// type codes per filter; in save dialogs the proposed name follows the
// filter the user picks and a confirmed name gets the right extension; the
// modal loop runs with the program's other windows disabled and the dialog
// as the owner of message boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/dlg/file_dialog.h"

// A filter text under construction: "description (patterns)|patterns|codes|"
// per filter, ended by one more "|".
struct FileFilterList {
  CString text;
  int count = 0;

  void Init();
  // patterns: "*.htm;*.html|TEXT" (the patterns and their type codes).
  void Add(const char16_t* description, const CString& patterns);
  void AddById(int textId, const CString& patterns);
  // The all-files filter, and the end of the list.
  void AddAllFiles(int textId);
};

struct FilterType {
  CString extension;  // ".gif", ".*"
  int filterIndex;    // from 0
};

class CPXFileDialog : public CFileDialog {
 public:
  CPXFileDialog(BOOL openDialog, const char16_t* defaultExtension, const char16_t* fileName, DWORD flags,
                const char16_t* filter, CWnd* parent);

  INT_PTR DoModal() override;

  // The first extension of a filter (from 0); empty when none.
  CString GetFilterExtension(int index) const;
  // The filter of the first entry with that extension (case as given); -1.
  int GetFilterIndex(const CString& extension) const;
  // The save dialog's extensions in the order the dialog consults them.
  const std::vector<FilterType>& FilterTypes() const { return filterTypes_; }
  // The filter text as the framework dialog gets it, "|" for each 0.
  CString ShownFilterText() const;

  CString typedName;

 protected:
  BOOL OnFileNameOK() override;
  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnTypeChange() override;

 private:
  CString DefaultExtensionWithDot() const;
  CString NameBoxText() const;
  void SetNameBoxText(const CString& text);
  void WriteFileBuffer(const CString& path);

  // Each dialog keeps its own table, so a save dialog opened from another
  // does not clear its parent's.
  std::vector<FilterType> filterTypes_;
  CString proposedName_;
  std::u16string shownFilter_;
  CString defaultExtension_;
};
