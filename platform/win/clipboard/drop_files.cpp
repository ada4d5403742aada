/*
 * Answers questions about a dropped file list by decoding its memory block anew on each call, so
 * the handle stays readable until DragFinish frees it. ReadDrop does the decoding for both query
 * functions, which answer 0 or FALSE when it refuses the block. DragAcceptFiles stands apart: it
 * changes one extended style bit and, when setting it, has the window's drops watched.
 */
#include "platform/win/clipboard/drop_files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_watch.h"

namespace {

// The names of a CF_HDROP block (wide names only, as the program makes them).
bool ReadDrop(HDROP drop, DROPFILES& header, std::vector<std::u16string>& names) {
  auto block = reinterpret_cast<HGLOBAL>(drop);
  const SIZE_T size = GlobalSize(block);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return false;
  bool ok = size >= sizeof header;
  if (ok) {
    std::memcpy(&header, bytes, sizeof header);
    // pFiles may equal size: the list is then empty, and the subtraction below can't wrap around.
    ok = header.fWide && header.pFiles >= sizeof header && header.pFiles <= size;
  }
  if (ok) {
    std::u16string all((size - header.pFiles) / 2, u'\0');
    std::memcpy(all.data(), bytes + header.pFiles, all.size() * 2);
    // The units a, 0, b, c, 0, 0 give "a" (at 0, end 1) and "bc" (at 2, end 4); the zero at 5
    // stops the loop.
    for (size_t at = 0; at < all.size() && all[at] != u'\0';) {
      const size_t end = std::min(all.find(u'\0', at), all.size());
      names.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  }
  GlobalUnlock(block);
  return ok;
}

}  // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_EXSTYLE));
  SetWindowLongPtrW(hWnd, GWL_EXSTYLE,
                    static_cast<LONG_PTR>(fAccept ? exStyle | WS_EX_ACCEPTFILES : exStyle & ~WS_EX_ACCEPTFILES));
  if (fAccept) pl::WatchDrops(hWnd);
}

UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  DROPFILES header{};
  std::vector<std::u16string> names;
  if (!hDrop || !ReadDrop(hDrop, header, names)) return 0;
  if (iFile == 0xFFFFFFFF) return static_cast<UINT>(names.size());
  if (iFile >= names.size()) return 0;
  const std::u16string& name = names[iFile];
  if (!lpszFile || cch == 0) return static_cast<UINT>(name.size());
  // One unit is kept for the terminator: a 7-unit name with cch 5 copies 4 units and answers 4.
  const size_t count = std::min<size_t>(name.size(), cch - 1);
  std::copy_n(name.begin(), count, lpszFile);
  lpszFile[count] = u'\0';
  return static_cast<UINT>(count);
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt) {
  DROPFILES header{};
  std::vector<std::u16string> names;
  if (!hDrop || !ppt || !ReadDrop(hDrop, header, names)) return FALSE;
  *ppt = header.pt;
  return !header.fNC;
}

void DragFinish(HDROP hDrop) {
  if (hDrop) GlobalFree(reinterpret_cast<HGLOBAL>(hDrop));
}
