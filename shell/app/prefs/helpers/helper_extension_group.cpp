/*
 * Turns typed text into a helper group's extensions and editors, and gives the extensions back as
 * text. An editor's variables are expanded when its path is set, while its name is looked up when
 * first asked for, in the desktop entries and then from the file name. SetPath clears nameKnown,
 * so a name given by a caller has to be stored after the path.
 */
#include "shell/app/prefs/helpers/helper_extension_group.h"

#include <cstdlib>
#include <string>

#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "shell/app/prefs/helpers/shell_editors.h"

namespace {

// The longest path the expansion may give (a path buffer less its end).
constexpr int kLongestExpandedPath = 259;

// %NAME% becomes the variable's value; an unknown name or a lone '%' stays.
CString ExpandEditorPathVariables(const CString& path) {
  CString expanded;
  int at = 0;
  while (at < path.GetLength()) {
    const int open = path.Find(u'%', at);
    const int close = open < 0 ? -1 : path.Find(u'%', open + 1);
    if (close < 0) {
      expanded += path.Mid(at);
      break;
    }
    expanded += path.Mid(at, open - at);
    const std::string name = pl::ToUtf8(path.Mid(open + 1, close - open - 1).View());
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      // The value goes straight to the output and is not scanned again, so a '%' inside it stays.
      expanded += CString(pl::FromUtf8(value).c_str());
      at = close + 1;
    } else {
      // The closing '%' is left unread because it may open the next variable. In "100%\%TOOLS%"
      // the first pair encloses only "\", which names nothing, so the scan resumes at the second
      // '%' and still expands TOOLS.
      expanded += path.Mid(open, close - open);
      at = close;
    }
  }
  return expanded;
}

bool EndsExtensionToken(char16_t c) { return c == u';' || c == u',' || c == u' '; }

}  // namespace

void EditorItem::SetPath(const CString& newPath) {
  const CString expanded = ExpandEditorPathVariables(newPath);
  path = expanded.GetLength() > kLongestExpandedPath ? newPath : expanded;
  nameKnown = false;
}

const CString& EditorItem::GetDisplayName() {
  if (!nameKnown) {
    if (!GetExecutableDisplayName(path, name)) {
      // Without a backslash ReverseFind gives -1, so Mid(0) takes the whole path.
      name = path.Mid(path.ReverseFind(u'\\') + 1);
      RemoveExtension(name);
    }
    nameKnown = true;
  }
  return name;
}

void HelperExtensionGroup::SetExtensionsText(const CString& text) {
  extensions.clear();
  AddExtensionsFromText(text);
}

void HelperExtensionGroup::AddExtensionsFromText(const CString& text) {
  // Trim takes tabs off the ends only; a tab inside the text ends no token and becomes part of the
  // extension.
  CString trimmed = text;
  trimmed.Trim();
  CString token;
  const auto keep = [&] {
    if (token.IsEmpty()) return;
    extensions.push_back(token[0] == u'.' ? token : u"." + token);
    token.Empty();
  };
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    const char16_t c = trimmed[i];
    if (EndsExtensionToken(c)) {
      keep();
    } else if (c == u'.' && !token.IsEmpty()) {
      // The dot both ends one extension and starts the next: in ".png.bmp" the second dot stores
      // ".png" and leaves "." to collect "bmp".
      keep();
      token = u".";
    } else {
      token += c;
    }
  }
  keep();
}

CString HelperExtensionGroup::GetExtensionsText() const {
  CString text;
  if (isDefault && defaultType == 0) return GetLocalizedString(text, u"preferences/external editor/web page source");
  for (const CString& extension : extensions) {
    if (!text.IsEmpty()) text += u' ';
    text += extension;
  }
  return text;
}

void HelperExtensionGroup::SetPrimaryEditor(int index) {
  // An index kept while the group is empty is not checked again when editors are added.
  const bool fits = index >= 0 && (editors.empty() || index < static_cast<int>(editors.size()));
  primaryEditor = fits ? index : -1;
}

bool HelperExtensionGroup::GetEditor(int index, EditorItem& item) const {
  if (index < 0 || index >= static_cast<int>(editors.size())) return false;
  item = editors[static_cast<size_t>(index)];
  return true;
}

int HelperExtensionGroup::AddEditor(const EditorItem& item) {
  editors.push_back(item);
  return static_cast<int>(editors.size()) - 1;
}

int HelperExtensionGroup::AddEditor(const CString& path, const CString& shownName) {
  EditorItem item;
  item.SetPath(path);
  if (!shownName.IsEmpty()) {
    item.name = shownName;
    item.nameKnown = true;
  }
  return AddEditor(item);
}

void HelperExtensionGroup::RemoveEditor(int index) {
  // Later editors move down by one: with primary 2, removing editor 0 leaves 2 pointing at what
  // was editor 3, or past the end.
  if (index >= 0 && index < static_cast<int>(editors.size()))
    editors.erase(editors.begin() + static_cast<std::ptrdiff_t>(index));
}
