/*
 * Turns a document's script block list into a string for the file cache and back. Encoding writes
 * the blocks to a memory archive and packs its bytes into 16-bit units; decoding unpacks them and
 * reads the fields in the same order, so both sides must change together. Paths are compacted on
 * the way in and expanded on the way out.
 */
#include "script/documents/document_script_blocks.h"

#include "foundation/config/app_folders.h"
#include "platform/base/objects/archive.h"
#include "platform/fs/mem_file.h"

const char16_t kDocumentScriptCacheKind[] = u"Document JavaScript";

namespace {

constexpr char16_t kConfigurationMark = u'\1';
// More blocks than a document could hold SCRIPT elements: a corrupt entry.
constexpr LONG kMaxBlocks = 1 << 20;

}  // namespace

CString CompactCacheKey(const CString& path) {
  const CString folder = GetAppConfigurationFolder();
  // The folder is matched without regard to case, so a path in other letter case comes back with
  // the folder's own spelling.
  if (folder.IsEmpty() || path.GetLength() < folder.GetLength() ||
      path.Left(folder.GetLength()).CompareNoCase(folder) != 0) {
    return path;
  }
  return CString(kConfigurationMark) + path.Mid(folder.GetLength());
}

CString ExpandCacheKey(const CString& key) {
  if (key.IsEmpty() || key[0] != kConfigurationMark) return key;
  return GetAppConfigurationFolder() + key.Mid(1);
}

CString EncodeScriptBlocks(const DocJavaScriptBlockList& blocks) {
  CMemFile memory(1024);
  {
    CArchive archive(&memory, CArchive::store);
    archive << static_cast<LONG>(blocks.size());
    for (const DocJavaScriptBlock& block : blocks) archive << CompactCacheKey(block.sourcePath) << block.compiledInline;
    // Closing flushes the archive's buffer into the memory file, which must happen before its
    // length is taken.
    archive.Close();
  }
  const auto byteCount = static_cast<UINT>(memory.GetLength());
  // The spare zero byte fills the high half of the last unit when the count is odd: 7 bytes make 4
  // units, and the eighth byte read is this zero.
  std::vector<BYTE> bytes(byteCount + 1, 0);
  memory.SeekToBegin();
  memory.Read(bytes.data(), byteCount);
  CString encoded;
  const int units = static_cast<int>((byteCount + 1) / 2);
  char16_t* out = encoded.GetBuffer(units);
  for (int i = 0; i < units; ++i) out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  encoded.ReleaseBuffer(units);
  return encoded;
}

bool DecodeScriptBlocks(const CString& encoded, DocJavaScriptBlockList& blocks) {
  blocks.clear();
  std::vector<BYTE> bytes;
  bytes.reserve(static_cast<size_t>(encoded.GetLength()) * 2);
  // Low byte first, as the encoder packed them. A padding byte at the end does no harm, since
  // reading stops after the counted blocks.
  for (int i = 0; i < encoded.GetLength(); ++i) {
    bytes.push_back(static_cast<BYTE>(encoded[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(encoded[i] >> 8));
  }
  CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive archive(&memory, CArchive::load);
    LONG count = 0;
    archive >> count;
    // Checked before the loop so that a damaged count cannot drive it; blocks is still empty here.
    if (count < 0 || count > kMaxBlocks) return false;
    for (LONG i = 0; i < count; ++i) {
      DocJavaScriptBlock block;
      CString path;
      archive >> path >> block.compiledInline;
      block.sourcePath = ExpandCacheKey(path);
      blocks.push_back(std::move(block));
    }
  } catch (CException* e) {
    // Blocks read before the failure are dropped too, so the caller does not get a partial list.
    e->Delete();
    blocks.clear();
    return false;
  }
  return true;
}
