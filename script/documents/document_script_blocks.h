// The SCRIPT elements of a document as the script layer remembers them: one
// block per element in document order, and the byte form a configuration
// document's blocks take in the local file cache, so that a document opened
// again without change needs no walk of its runs.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct DocJavaScriptBlock {
  CString sourcePath;  // empty for an inline script
  ULONGLONG sourceTime = 0;
  // The encoded compiled inline script with its flag unit; empty when there
  // is no inline script or nothing was cached.
  CString compiledInline;
};
using DocJavaScriptBlockList = std::vector<DocJavaScriptBlock>;

// The file cache kind of a document's block list.
extern const char16_t kDocumentScriptCacheKind[];

// A path inside the program's configuration folder has that folder replaced
// by U+0001, and back.
CString CompactCacheKey(const CString& path);
CString ExpandCacheKey(const CString& key);

// The blocks as archive bytes (block count, then each block's compacted
// path and compiled inline text as counted strings) packed two bytes to a
// unit. File times are not kept.
CString EncodeScriptBlocks(const DocJavaScriptBlockList& blocks);
// False (and no blocks) when the text is not such a form.
bool DecodeScriptBlocks(const CString& encoded, DocJavaScriptBlockList& blocks);
