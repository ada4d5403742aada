// Files offered as file contents ("FileGroupDescriptor" with
// "FileContents", as mail and browser programs drag attachments): a single
// file is saved beside the page, under its base name only and never over an
// existing file, and inserted as a link, an image or a movie.
#pragma once

#include <optional>
#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class COleDataObject;
class CorvelView;

// One descriptor of the block: a count, then 592-byte descriptors whose
// name (UTF-16, up to 260 units) starts 72 bytes in.
inline constexpr size_t kFileDescriptorSize = 592;
inline constexpr size_t kFileDescriptorNameOffset = 72;
inline constexpr size_t kFileDescriptorNameUnits = 260;

// The name of the block's only file; nothing when the block is too short
// for its count, holds no file or more than one.
std::optional<CString> SingleVirtualFileName(const std::string& block);
// A name that may become a file in the page's folder: not empty, no
// separators, drive colon, "..", or control characters.
bool IsSafeVirtualFileName(const CString& name);
// The path in the folder (ending with a separator) that no entry holds:
// the name, else the name with "_001" (up to "_999") before its extension;
// empty when all are taken.
CString FreeFilePathIn(const CString& folder, const CString& name);

// The drop of the data's virtual file on the view; FALSE on any failure.
BOOL DropVirtualFile(CorvelView& view, const COleDataObject& data);
