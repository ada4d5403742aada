#include "platform/win/clipboard/data_object.h"

#include <cstring>

#include "platform/win/clipboard/clipboard.h"

namespace {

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

DragLoop& InstalledDragLoop() {
  static DragLoop loop = nullptr;
  return loop;
}

}  // namespace

DataObject::~DataObject() { Clear(); }

void DataObject::Clear() {
  for (auto& [format, block] : blocks_) GlobalFree(block);
  blocks_.clear();
}

void DataObject::SetData(UINT format, HGLOBAL block) {
  if (!block) return;
  auto [at, added] = blocks_.emplace(format, block);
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

HGLOBAL DataObject::GetData(UINT format) const {
  const auto at = blocks_.find(format);
  return at == blocks_.end() ? nullptr : at->second;
}

std::string DataObject::GetBytes(UINT format) const { return BytesOf(GetData(format)); }

std::vector<UINT> DataObject::Formats() const {
  std::vector<UINT> formats;
  for (const auto& entry : blocks_) formats.push_back(entry.first);
  return formats;
}

bool DataObject::SetClipboard() const {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool all = true;
  for (const auto& [format, block] : blocks_) {
    const std::string bytes = BytesOf(block);
    HGLOBAL copy = CopyOf(bytes.data(), bytes.size());
    if (!copy || !SetClipboardData(format, copy)) {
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
    if (data->HasFormat(format)) continue;
    const std::string bytes = BytesOf(reinterpret_cast<HGLOBAL>(GetClipboardData(format)));
    if (!bytes.empty()) data->SetBytes(format, bytes.data(), bytes.size());
  }
  CloseClipboard();
  return data;
}

void SetDragLoop(DragLoop loop) { InstalledDragLoop() = loop; }

DWORD DoDragDrop(const DataObject& data, DWORD allowedEffects) {
  DragLoop loop = InstalledDragLoop();
  return loop ? loop(data, allowedEffects) : DROPEFFECT_NONE;
}
