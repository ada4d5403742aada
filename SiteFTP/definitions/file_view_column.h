// One column of a site's file views, and what it shows for a file.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct FileViewColumn;

// A file of a site view as the columns read it.
class FileViewItem {
 public:
  // The item's text for one of the built-in columns.
  virtual CString GetColumnText(const FileViewColumn& column) const = 0;
  // The item's built-in state question (checked out, for the notes column).
  virtual bool GetStateFlag() const = 0;
  // The value of a design-note key; empty when the item has none.
  virtual CString GetNoteValue(const CString& key) const = 0;

 protected:
  ~FileViewItem() = default;
};

using FileViewTextFunction = CString (*)(const FileViewColumn& column, const FileViewItem& item);
using FileViewImageFunction = int (*)(const FileViewColumn& column, const FileViewItem& item);

// The numbered texts of the built-in columns' names.
constexpr int kColumnNameText = 7112;
constexpr int kColumnCheckedOutText = 7176;
constexpr int kColumnModifiedText = 7177;
constexpr int kColumnSizeText = 7181;
constexpr int kColumnTypeText = 7186;
constexpr int kColumnNotesText = 7265;
// The picture the notes column shows for an item that answers yes.
constexpr int kColumnStatePicture = 752;

struct FileViewColumn {
  FileViewColumn() = default;
  // A column read by its name and key: without a key, the key is the
  // stored name of the name (which outside the English interface may be a
  // stored name itself). Only the notes column shows a picture.
  FileViewColumn(const CString& columnName, const CString& columnKey);

  int localWidth = 50;
  int remoteWidth = 50;
  // How many columns the list held when this one was appended.
  int index = 0;
  CString name;
  CString key;
  // Comes from, or is confirmed by, the shared column file.
  bool shared = false;
  bool shown = true;
  // One of the program's own columns, not a design-note value.
  bool builtIn = false;
  // 0 left, 1 right, 2 center.
  int align = 0;
  // The design-note key whose value the column shows.
  CString note;
  // What the views call for each item; null shows nothing.
  FileViewTextFunction textFunction = nullptr;
  FileViewImageFunction imageFunction = nullptr;

  // A new key (compared with case) chooses the text function anew.
  void SetNote(const CString& noteKey);
  // The note's value with a note; the item's own text for the modified
  // column; else nothing.
  void ChooseTextFunction();
  static CString NoteValueText(const FileViewColumn& column, const FileViewItem& item);
  static CString ItemText(const FileViewColumn& column, const FileViewItem& item);
  static int ItemImage(const FileViewColumn& column, const FileViewItem& item);
  // The language-independent name a built-in column is stored under; empty
  // for any other name.
  static CString ToStoredName(const CString& name);
  // The shown name of a stored one; any other name comes back unchanged,
  // but for the Korean names of the type and modified columns ("kor").
  static CString FromStoredName(const CString& name, const CString& languageCode);
};

// Appends the file views' own columns, the name column first, each marked
// built in and at the default width.
void AddBuiltInFileViewColumns(std::vector<FileViewColumn>& columns);
