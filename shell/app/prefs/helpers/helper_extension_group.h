// One group of the helper-application preferences: file extensions tied to
// the outside programs that edit them, one of which is the primary editor.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct EditorItem {
  // The path with its %NAME% variables expanded; kept as typed when the
  // expansion would not fit a path. The name is worked out again.
  void SetPath(const CString& newPath);
  // The program's desktop name, else its file name without the extension
  // (a leading dot is no extension); worked out once.
  const CString& GetDisplayName();

  CString path;
  CString name;
  bool nameKnown = false;

  bool operator==(const EditorItem&) const = default;
};

struct HelperExtensionGroup {
  HelperExtensionGroup() = default;
  HelperExtensionGroup(bool isDefault, int defaultType) : isDefault(isDefault), defaultType(defaultType) {}

  // Extensions are ended by ';', ',', ' ' or a '.' after other characters;
  // each gets a leading dot.
  void SetExtensionsText(const CString& text);
  void AddExtensionsFromText(const CString& text);
  // The group of web page sources shows its label, others their extensions
  // joined by single spaces.
  CString GetExtensionsText() const;

  const std::vector<EditorItem>& GetEditors() const { return editors; }
  int GetPrimaryEditor() const { return primaryEditor; }
  // Any non-negative index of an empty group is kept; otherwise one outside
  // the editors becomes -1.
  void SetPrimaryEditor(int index);
  bool GetEditor(int index, EditorItem& item) const;
  int AddEditor(const EditorItem& item);
  // A non-empty name is taken as the shown name.
  int AddEditor(const CString& path, const CString& shownName);
  // The primary index is left to the caller.
  void RemoveEditor(int index);

  std::vector<CString> extensions;  // with the leading dot
  std::vector<EditorItem> editors;
  int primaryEditor = -1;
  bool isDefault = false;
  int defaultType = 1;

  bool operator==(const HelperExtensionGroup&) const = default;
};
