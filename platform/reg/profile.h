// The framework application's profile settings, without the application:
// values in named sections under HKEY_CURRENT_USER\Software\<maker>\<profile>
// (set with SetRegistryKey; a section may hold backslashes, which make
// deeper subkeys). Later the application object forwards to one of these.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

namespace pl {

class Profile {
 public:
  // Settings go under Software\<company>\<profileName>.
  void SetRegistryKey(LPCTSTR company, LPCTSTR profileName);
  BOOL HasRegistryKey() const { return !company_.IsEmpty(); }
  const CString& Company() const { return company_; }
  const CString& ProfileName() const { return profileName_; }

  // The profile key and a section's key, made when missing; null without a
  // registry key. The caller closes them.
  HKEY GetAppRegistryKey() const;
  HKEY GetSectionKey(LPCTSTR section) const;
  // A section's key for reading; null when it is missing. Reading leaves
  // the settings file as it is: a first start reads a hundred settings of
  // sections that do not exist yet, and made each it wrote the file through.
  HKEY OpenSectionKey(LPCTSTR section) const;

  // A string value (REG_SZ or REG_EXPAND_SZ), else the default.
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr) const;
  // A null entry deletes the whole section with its subkeys; a null value
  // deletes the entry.
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const;
  // A REG_DWORD value, else the default.
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const;
  // *data is allocated with new[] for the caller to delete[]; FALSE (and
  // null, 0) when the entry is missing.
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) const;
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) const;

  // Booleans are the strings "TRUE" and "FALSE"; any other text reads false.
  bool GetProfileBool(LPCTSTR section, LPCTSTR entry, bool defaultValue) const;
  BOOL WriteProfileBool(LPCTSTR section, LPCTSTR entry, bool value) const;

  // Numbers kept as text, with "_DEFAULT_" (or no value) standing for the
  // caller's default. A long reads the decimal number the text starts with
  // (0 when there is none); a real number is written as the shortest text
  // that reads back as the same number.
  int GetProfileLong(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
  BOOL WriteProfileLongText(LPCTSTR section, LPCTSTR entry, int value) const;
  double GetProfileDouble(LPCTSTR section, LPCTSTR entry, double defaultValue) const;
  BOOL WriteProfileDouble(LPCTSTR section, LPCTSTR entry, double value) const;

 private:
  CString company_;
  CString profileName_;
};

// The program's one profile.
Profile& AppProfile();

}  // namespace pl
