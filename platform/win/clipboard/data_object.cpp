/*
 * Holds blocks of data by clipboard format and moves them to and from the clipboard. A format is
 * either a finished block, which the object owns and frees, or a renderer that is called on first
 * request and then replaced by its block. Blocks are copied in both directions, so the object and
 * the clipboard never own the same one. Drags are passed to a single installed function.
 */
#include "platform/win/clipboard/data_object.h"

#include <cstring>

#include "platform/win/clipboard/clipboard.h"

namespace {

// The caller owns the result. A size of zero skips the copy, so data may then be null.
HGLOBAL CopyOf(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  if (size) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

std::string BytesOf(HGLOBAL block) {
  if (!block) return {};
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  std::string copy(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

// One pointer for the whole process, null until a loop is installed.
DragLoop& InstalledDragLoop() {
  static DragLoop loop = nullptr;
  return loop;
}

}  // namespace

DataObject::~DataObject() { Clear(); }

void DataObject::Clear() {
  for (auto& [format, block] : blocks_) GlobalFree(block);
  blocks_.clear();
  delayed_.clear();
}

void DataObject::SetData(UINT format, HGLOBAL block) {
  if (!block) return;
  auto [at, added] = blocks_.emplace(format, block);
  // Setting the same handle again must not free it, as the map would be left holding a dead block.
  if (!added && at->second != block) {
    GlobalFree(at->second);
    at->second = block;
  }
}

bool DataObject::SetBytes(UINT format, const void* data, size_t size) {
  HGLOBAL block = CopyOf(data, size);
  if (!block) return false;
  SetData(format, block);
  return true;
}

void DataObject::SetDelayed(UINT format, DelayedRenderer render) {
  if (!render) return;
  // The finished block has to go, because GetData looks at blocks first and would never reach the
  // renderer.
  if (const auto at = blocks_.find(format); at != blocks_.end()) {
    GlobalFree(at->second);
    blocks_.erase(at);
  }
  delayed_[format] = std::move(render);
}

// Const although it may render: both maps are mutable and serve as a cache. The returned block
// stays the object's own and must not be freed by the caller.
HGLOBAL DataObject::GetData(UINT format) const {
  if (const auto at = blocks_.find(format); at != blocks_.end()) return at->second;
  const auto delayed = delayed_.find(format);
  if (delayed == delayed_.end()) return nullptr;
  HGLOBAL block = delayed->second(format);
  // The renderer stays registered after a null, so the next request tries again.
  if (!block) return nullptr;
  delayed_.erase(delayed);
  blocks_.emplace(format, block);
  return block;
}

std::string DataObject::GetBytes(UINT format) const { return BytesOf(GetData(format)); }

std::vector<UINT> DataObject::Formats() const {
  std::vector<UINT> formats;
  for (const auto& entry : blocks_) formats.push_back(entry.first);
  for (const auto& entry : delayed_) formats.push_back(entry.first);
  return formats;
}

bool DataObject::SetClipboard() const {
  // The clipboard keeps no renderer: delayed formats are made now.
  std::vector<UINT> delayed;
  for (const auto& entry : delayed_) delayed.push_back(entry.first);
  // Works from a copied list, since GetData erases entries of delayed_ and would invalidate an
  // iterator over it. A format whose renderer still returns null is left out and does not make the
  // result false.
  for (UINT format : delayed) GetData(format);
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool all = true;
  for (const auto& [format, block] : blocks_) {
    const std::string bytes = BytesOf(block);
    HGLOBAL copy = CopyOf(bytes.data(), bytes.size());
    if (!copy || !SetClipboardData(format, copy)) {
      // The clipboard takes over only accepted blocks, so a refused copy is freed here.
      if (copy) GlobalFree(copy);
      all = false;
      break;
    }
  }
  // Half a copy would paste as something else than was copied.
  if (!all) EmptyClipboard();
  CloseClipboard();
  return all;
}

std::unique_ptr<DataObject> DataObject::FromClipboard(const std::vector<UINT>& formats) {
  if (!OpenClipboard(nullptr)) return nullptr;
  auto data = std::make_unique<DataObject>();
  for (UINT format : formats) {
    // A format listed twice is read once.
    if (data->HasFormat(format)) continue;
    // The clipboard owns this block and frees it at a later open, so its bytes are copied.
    const std::string bytes = BytesOf(reinterpret_cast<HGLOBAL>(GetClipboardData(format)));
    if (!bytes.empty()) data->SetBytes(format, bytes.data(), bytes.size());
  }
  CloseClipboard();
  return data;
}

void SetDragLoop(DragLoop loop) { InstalledDragLoop() = loop; }

DWORD DoDragDrop(const DataObject& data, DWORD allowedEffects) {
  DragLoop loop = InstalledDragLoop();
  // Without a loop the result is the same as for a cancelled drag.
  return loop ? loop(data, allowedEffects) : DROPEFFECT_NONE;
}
