// The configuration-file services of the host callback table: every path
// goes through the per-user configuration overlay, so an extension changes
// configuration files for the current user only. Failures are results,
// never messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "script/extensions/qv_extension_api.h"

QVObject QV_ListConfigFolderNarrow(JSContext* cx, const char* url, const char* constraint);
int QV_ConfigFileExistsNarrow(const char* url);
std::intptr_t QV_OpenConfigFileNarrow(const char* url, const char* mode);
int QV_GetConfigFileAttrsNarrow(const char* url, std::uint32_t* attributes, std::uint32_t* size,
                                std::uint32_t* modified, std::uint32_t* created);
int QV_SetConfigFileAttrsNarrow(const char* url, std::uint32_t attributes);
int QV_MakeConfigFolderNarrow(const char* url);
int QV_RemoveConfigFolderNarrow(const char* url);
int QV_DeleteConfigFileNarrow(const char* url);
QVObject QV_ListConfigFolder(JSContext* cx, const char16_t* url, const char16_t* constraint);
int QV_ConfigFileExists(const char16_t* url);
std::intptr_t QV_OpenConfigFile(const char16_t* url, const char16_t* mode);
int QV_GetConfigFileAttrs(const char16_t* url, std::uint32_t* attributes, std::uint64_t* size, std::int64_t* modified,
                          std::int64_t* created);
int QV_SetConfigFileAttrs(const char16_t* url, std::uint32_t attributes);
int QV_MakeConfigFolder(const char16_t* url);
int QV_RemoveConfigFolder(const char16_t* url);
int QV_DeleteConfigFile(const char16_t* url);
int QV_ReadConfigText(JSContext* cx, const char16_t* url, const char16_t* charset, QVValue* result);
int QV_WriteConfigText(const char16_t* url, const char16_t* mode, const char16_t* text, const char16_t* charset,
                       QVValue* result);
int QV_GetUserConfigPath(const char16_t* path, char16_t* buffer, std::size_t size);

// Names matched case-insensitively; "?" is any one character, "*" any run
// (with backtracking). An empty pattern matches nothing.
bool MatchConfigNamePattern(const CString& name, const CString& pattern);
