// What a dropped file is taken for, by its path: a movie (Zandor or Vyrel),
// a video, an office document, or a file that is always linked. The tests
// read a lower-case copy of the path; the path itself keeps its case.
#pragma once

#include "platform/base/strings/cstring.h"

// The preference that names the extensions (no dots, comma-separated)
// that are always inserted as links, with its default.
inline constexpr const char16_t* kAlwaysLinkPreferenceGroup = u"General Preferences";
inline constexpr const char16_t* kAlwaysLinkPreferenceKey = u"File Extensions Always Inserted As Link";
inline constexpr const char16_t* kAlwaysLinkDefault = u"exe,zip,stc,sit,lzh";

// The extension text found in the lower-cased path at a position after the
// first character.
bool PathContainsExtension(const CString& path, const char16_t* extension);
bool IsZandorMovieFile(const CString& path);
bool IsVyrelMovieFile(const CString& path);
// Either movie kind.
bool IsMovieFile(const CString& path);
bool IsVideoFile(const CString& path);
// A short extension that the program edits as a page, or that the
// preference list names.
bool IsAlwaysLinkExtension(const CString& path);
// ".doc" and ".xls": insertable, as content only where Word or Excel can;
// ".ppt" never as content.
bool IsInsertableOfficeFile(const CString& path, bool asContent);
