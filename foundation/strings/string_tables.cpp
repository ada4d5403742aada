/*
 * Answers lookups of user-interface texts and fills the tables behind them. The first lookup loads
 * the string files of the configuration folder, an all-digit key goes on to the numbered lookup,
 * and a miss gives the empty text. LoadStringFile tries the file cache first, then the forms of
 * texts already parsed in this process, and only then runs the parser. One pointer holds all
 * tables, and while it is null nothing is loaded.
 */
#include "foundation/strings/string_tables.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/config/file_cache.h"
#include "foundation/files/file_walker.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/string_cache_form.h"
#include "foundation/strings/string_parser_context.h"

namespace {

constexpr DWORD kLastResourceId = 0xFFFF;
constexpr DWORD kAnyFileType = 0x2A2A2A2A;  // "****"
constexpr DWORD kWalkFiles = 129;

using TableMap = std::unordered_map<std::u16string, std::unique_ptr<StringTable>>;

std::unique_ptr<TableMap>& Tables() {
  static std::unique_ptr<TableMap> tables;
  return tables;
}

void EnsureLoaded() {
  // LoadStringTables makes the map before it loads a file, so the EnsureLoaded call inside
  // LoadStringFile finds it and does not start the loading again.
  if (!Tables()) LoadStringTables();
}

// The cached form of each string file text parsed in this process, keyed on
// the whole text: the form depends on nothing else, and a program started
// again over a fresh copy of the same files reads them without parsing.
std::unordered_map<std::u16string, std::u16string>& ParsedTexts() {
  static std::unordered_map<std::u16string, std::u16string> parsed;
  return parsed;
}

}  // namespace

const char16_t* LookupLocalizedString(const char16_t* key) { return LookupLocalizedStringIn(key, kDefaultStringTable); }

const char16_t* LookupLocalizedStringIn(const char16_t* key, const char16_t* tableName) {
  if (!key) return u"";
  EnsureLoaded();
  DWORD id = 0;
  // A digit key is looked up in the default table whatever tableName says.
  if (ParseNumericStringKey(key, id)) return LookupNumberedString(static_cast<int>(id), kDefaultStringTable);
  const StringTable* table = GetStringTable(tableName);
  const char16_t* text = table ? table->FindKey(key) : nullptr;
  return text ? text : u"";
}

const char16_t* LookupNumberedString(int id, const char16_t* tableName) {
  EnsureLoaded();
  StringTable* table = GetStringTable(tableName);
  if (!table) return u"";
  // Ids above 0x7FFFFFFF arrive as negative numbers; the cast restores them, so -1 becomes
  // 4294967295.
  const DWORD number = static_cast<DWORD>(id);
  if (number > kLastResourceId) {
    const char16_t* text = table->FindNumber(number);
    return text ? text : u"";
  }
  // Resource texts always win over string files; the copy made the last time
  // is handed out again while the resource text is the same.
  CString resource;
  resource.LoadString(number);
  const char16_t* stored = table->FindNumber(number);
  // The table's heap does not free replaced copies, so reusing this one keeps repeated lookups
  // from using more memory.
  if (stored && resource.View() == stored) return stored;
  // This also replaces a text that a string file stored under the same number.
  const char16_t* text = table->StoreNumber(number, resource.View());
  return text ? text : u"";
}

CString& GetLocalizedString(CString& out, const char16_t* key) {
  out = LookupLocalizedString(key);
  return out;
}

int LocalizedMessageBox(const char16_t* key, UINT type) { return AfxMessageBox(LookupLocalizedString(key), type, 0); }

void LoadStringTables() {
  // Loading again keeps the tables: texts handed out stay valid until exit.
  if (!Tables()) Tables() = std::make_unique<TableMap>();
  const CString folder = GetConfigurationSubfolder(u"Strings");
  FileWalker walker(true, u".xml", kWalkFiles);
  for (int found = walker.Walk(folder + u"*", kAnyFileType, kAnyFileType, 0); found; found = walker.WalkNext()) {
    const CString name(walker.Entry().cFileName);
    // Storing replaces, so when two files define the same id the one walked later wins.
    LoadStringFile(folder + name, name, kDefaultStringTable);
  }
}

void LoadStringFile(const CString& path, const CString& displayName, const char16_t* tableName) {
  EnsureLoaded();
  StringTable* table = GetStringTable(tableName);
  if (!table) return;
  ULONGLONG modified = 0;
  // Without a file time the cache is neither read nor written.
  const bool timed = GetFileTimeValues(path, nullptr, nullptr, &modified);
  CString cached;
  if (timed && ReadFileCacheEntry(path, modified, kFileCacheStrings, cached)) {
    ReadStringCacheForm(cached.View(), *table);
    return;
  }
  CString text;
  try {
    ConfigFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    file.ReadText(text, GetConfigurationFileCodePage(file.GetOpenedPath()));
  } catch (CFileException* e) {
    // MFC throws this exception as a pointer, and the handler must delete it. The file is then
    // left out without a message.
    e->Delete();
    return;
  }
  auto& parsed = ParsedTexts();
  auto known = parsed.find(std::u16string(text.View()));
  if (known == parsed.end()) {
    EntityEncoder encoder(nullptr, -1);
    StringParserContext context(*table, &encoder);
    context.ParseText(text, displayName);
    // Parsing has already put the texts into the table; the form is kept for the next load of an
    // identical text.
    known = parsed.emplace(text.View(), context.CacheForm()).first;
  } else {
    // The form gives the table the same texts as a parse would, but without the parser's reports.
    ReadStringCacheForm(known->second, *table);
  }
  // The time was taken before the text was read. If the file changes in between, the entry carries
  // the older time and does not match the file at the next load.
  if (timed) WriteFileCacheEntry(path, modified, kFileCacheStrings, CString(known->second));
}

void ReadStringCache(std::u16string_view cacheForm, const char16_t* tableName) {
  if (StringTable* table = GetStringTable(tableName)) ReadStringCacheForm(cacheForm, *table);
}

StringTable* GetStringTable(const char16_t* tableName) {
  // The name is checked because a string key cannot be built from a null pointer.
  if (!Tables() || !tableName) return nullptr;
  std::unique_ptr<StringTable>& table = (*Tables())[tableName];
  if (!table) table = std::make_unique<StringTable>();
  return table.get();
}

// Ends the life of each text pointer handed out so far. The null pointer left behind makes the
// next lookup load again, while the forms in ParsedTexts remain.
void FreeStringTables() { Tables().reset(); }
