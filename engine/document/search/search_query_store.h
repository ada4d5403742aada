// Where queries persist: the "Find And Replace" settings (the options, the
// last texts, the last query of each mode, long values kept in numbered
// pieces) and query files (UTF-8 query XML, "tlq" and "tlr").
#pragma once

#include "engine/document/search/search_query.h"
#include "platform/base/strings/cstring.h"

namespace pl {
class Profile;
}
class CFileException;

extern const char16_t kFindReplaceSection[];

// The value in pieces of at most 100 characters named "<name>_<n>", ended
// by an empty piece; false at the first write that fails.
bool WriteChunkedProfileString(const pl::Profile& profile, const CString& name, const CString& value);
// The pieces from 0 up to the first empty or missing one, joined.
CString ReadChunkedProfileString(const pl::Profile& profile, const CString& name);
// "Q_<mode>".
CString GetQueryValueName(int mode);

// The query as the last one of its mode, the last texts and the options.
// The query XML is kept as written, so that texts and tag-action parameters
// read back unchanged.
void SaveQueryToRegistry(const pl::Profile& profile, SearchQuery& query, int mode);
// The stored query of the mode, then the last texts and the options.
void LoadQueryFromRegistry(const pl::Profile& profile, SearchQuery& query, int mode);
void ReadSearchOptions(const pl::Profile& profile, SearchOptions& options);
int ReadLastQueryMode(const pl::Profile& profile);

// False with error filled when the file cannot be written or read.
bool SaveQueryFile(SearchQuery& query, const CString& path, CFileException* error);
bool LoadQueryFile(SearchQuery& query, const CString& path, CFileException* error);
