// The framework's file status record.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/base/time/datetime.h"

struct CFileStatus {
  CTime m_ctime;  // creation
  CTime m_mtime;  // last write
  CTime m_atime;  // last access
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  BYTE _m_padding = 0;
  TCHAR m_szFullName[MAX_PATH] = {};
};
