// The user-interface texts: keyed texts from the XML string files of the
// configuration folder "Strings" and numbered texts, ids 0 to 65535 from the
// resource library and higher ids from the string files. A missing text is
// the empty text, never an error. The string files load on the first lookup
// that needs them; texts stay valid until FreeStringTables at exit.
#pragma once

#include <string_view>

#include "foundation/strings/string_table.h"
#include "foundation/strings/ui_text_format.h"
#include "platform/base/strings/cstring.h"
#include "platform/win/system/message_box.h"

// The table every string file loads into.
constexpr const char16_t* kDefaultStringTable = u"resource_strings";

// The text of a key ("area/topic/name"; an all-digit key is a numbered
// text), never null.
const char16_t* LookupLocalizedString(const char16_t* key);
const char16_t* LookupLocalizedStringIn(const char16_t* key, const char16_t* tableName);
// A numbered text of the named table (ids 0 to 65535: always the resource
// library's), never null.
const char16_t* LookupNumberedString(int id, const char16_t* tableName = kDefaultStringTable);
// The text of a key into out; returns out.
CString& GetLocalizedString(CString& out, const char16_t* key);

template <typename... Args>
CString& FormatLocalizedString(CString& out, const char16_t* key, const Args&... args) {
  FormatUIText(out, LookupLocalizedString(key), args...);
  return out;
}
template <typename... Args>
CString& FormatNumberedString(CString& out, int id, const Args&... args) {
  FormatUIText(out, LookupNumberedString(id), args...);
  return out;
}

// Shows the text of a key in the framework's message box; returns the
// button pressed.
int LocalizedMessageBox(const char16_t* key, UINT type);
template <typename... Args>
int LocalizedMessageBoxFormat(const char16_t* key, UINT type, const Args&... args) {
  CString text;
  FormatLocalizedString(text, key, args...);
  return AfxMessageBox(text, type, 0);
}

// Loads every string file of the configuration folder "Strings" as this
// user sees it (his copies replacing the shipped files), in listing order.
void LoadStringTables();
// Loads one file into a table: from its cached form when the file is
// unchanged, else parsed (and cached).
void LoadStringFile(const CString& path, const CString& displayName, const char16_t* tableName);
// Fills a table from a cached form, up to any damage in it.
void ReadStringCache(std::u16string_view cacheForm, const char16_t* tableName);
// The named table, made empty on first request; null until the string files
// have been loaded.
StringTable* GetStringTable(const char16_t* tableName);
void FreeStringTables();
