// The framework's private profile file: "[section]" headers and "key=value"
// lines in a UTF-8 text file. The application keeps its settings there only
// while no registry key is set, before start-up names one. Sections and
// keys compare without regard to case; every change rewrites the file
// through a temporary file, so a crash leaves the old or the new settings.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"

class PrivateProfile {
 public:
  explicit PrivateProfile(CString path) : path_(std::move(path)) {}

  const CString& Path() const { return path_; }

  // The value cut to 4095 characters; a null default is empty.
  CString GetString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue) const;
  // The leading decimal digits of the value (with a sign); the default when
  // the value is missing or has none.
  int GetInt(LPCTSTR section, LPCTSTR key, int defaultValue) const;
  // The names of the sections, and of a section's keys, in file order; a
  // name met again (case aside) is listed once.
  std::vector<CString> SectionNames() const;
  std::vector<CString> KeyNames(LPCTSTR section) const;
  // A null key deletes the section, a null value the key. FALSE when the
  // file cannot be written.
  BOOL WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR value) const;

 private:
  struct Section {
    CString name;
    std::vector<std::pair<CString, CString>> entries;
  };
  std::vector<Section> Load() const;
  BOOL Save(const std::vector<Section>& sections) const;
  static const CString* Find(const std::vector<Section>& sections, LPCTSTR section, LPCTSTR key);

  CString path_;
};
