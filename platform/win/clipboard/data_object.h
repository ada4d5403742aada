// A data object: blocks of data under clipboard format numbers, as copy and
// drag hand them over. It can be put on the clipboard whole, made from what
// the clipboard offers, and handed to the drag loop that the editing view
// installs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/system/global_memory.h"
#include "platform/base/system/windef.h"

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;

class DataObject {
 public:
  DataObject() = default;
  ~DataObject();
  DataObject(const DataObject&) = delete;
  DataObject& operator=(const DataObject&) = delete;

  // Takes the block over; a block set earlier for the format is freed.
  void SetData(UINT format, HGLOBAL block);
  // A moveable block holding a copy of the bytes; false when it cannot be
  // had.
  bool SetBytes(UINT format, const void* data, size_t size);
  // Offers the format now; the renderer makes its block (taken over) when
  // the format is first asked for. A null block is asked for again.
  using DelayedRenderer = std::function<HGLOBAL(UINT format)>;
  void SetDelayed(UINT format, DelayedRenderer render);
  bool HasFormat(UINT format) const { return blocks_.count(format) != 0 || delayed_.count(format) != 0; }
  // The object's own block (null when the format is missing), a delayed
  // format rendered now.
  HGLOBAL GetData(UINT format) const;
  // A copy of the block's bytes; empty when the format is missing.
  std::string GetBytes(UINT format) const;
  std::vector<UINT> Formats() const;
  // Frees every block.
  void Clear();

  // Empties the clipboard and puts a copy of every block on it; false when
  // the clipboard cannot be opened or refused a block (it is then left
  // empty).
  bool SetClipboard() const;
  // What the clipboard offers of the formats; null when it cannot be
  // opened.
  static std::unique_ptr<DataObject> FromClipboard(const std::vector<UINT>& formats);

 private:
  mutable std::map<UINT, HGLOBAL> blocks_;
  mutable std::map<UINT, DelayedRenderer> delayed_;
};

// The system's drag loop, run until the drop or its cancelling: the effect
// that the drop target chose (DROPEFFECT_NONE when cancelled). The editing
// view installs it; until then no drag happens.
using DragLoop = DWORD (*)(const DataObject& data, DWORD allowedEffects);
void SetDragLoop(DragLoop loop);
DWORD DoDragDrop(const DataObject& data, DWORD allowedEffects);
