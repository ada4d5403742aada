// File URLs as the program writes them: "file:///C|/folder/a%20b.htm" for
// C:\folder\a b.htm, the drive colon as "|", names percent-escaped as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pl {

// A path (Windows or POSIX form, relative to the current folder) to its file
// URL; a UNC path gives "file://server/share/...". A folder path keeps its
// trailing slash.
std::u16string PathToFileURL(std::u16string_view path);

// The file URL another program resolves for a path: its native path
// ("file:///home/me/a%20b.htm"); empty when the path has no native form.
std::u16string PathToNativeFileURL(std::u16string_view path);

// A "file:" URL (any case; "file:///Z|/", "file:///Z:/", "file://localhost/",
// "file:///home/..." and "file://server/share/" forms) to its Windows-form
// path; escapes are decoded and a query or fragment is dropped. Any other
// text gives the empty text.
std::u16string FileURLToPath(std::u16string_view url);

}  // namespace pl
