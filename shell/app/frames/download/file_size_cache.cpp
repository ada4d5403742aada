#include "shell/app/frames/download/file_size_cache.h"

#include "platform/fs/file.h"

int64_t FileSizeCache::Lookup(const CString& path) {
  // One status read tells whether the kept size still holds: a file
  // rewritten since changes its time or its size.
  CFileStatus status;
  if (path.IsEmpty() || !CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) return -1;
  const int64_t modified = static_cast<int64_t>(status.m_mtime.GetTime());
  const int64_t size = static_cast<int64_t>(status.m_size);
  const std::u16string key(path.View());
  if (const auto found = entries_.find(key);
      found != entries_.end() && found->second.modified == modified && found->second.size == size)
    return size;
  ++measurements_;
  entries_[key] = Entry{size, modified};
  return size;
}

FileSizeCache& GetFileSizeCache() {
  static FileSizeCache cache;
  return cache;
}
