/*
 * Treats the file as the only store: each read parses it afresh through Load, and a write loads
 * it, edits the parsed copy and passes that to Save. Find and WriteString both take the first
 * section of a name, so a value just written is the one read next. A write that would change
 * nothing because its target is already absent returns TRUE without touching the disk. Since only
 * sections and entries are parsed, a rewritten file holds no comment or blank lines.
 */
#include "shell/app/prefs/store/private_profile.h"

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr int kMaxValueLength = 4095;

bool SameName(const CString& a, LPCTSTR b) { return a.CompareNoCase(b) == 0; }

// The first spelling wins: "Settings" followed by "SETTINGS" lists just "Settings".
void AppendNameOnce(std::vector<CString>& names, const CString& name) {
  for (const CString& held : names)
    if (SameName(held, name)) return;
  names.push_back(name);
}

}  // namespace

std::vector<PrivateProfile::Section> PrivateProfile::Load() const {
  std::vector<Section> sections;
  std::string bytes;
  try {
    CFile file(path_, CFile::modeRead | CFile::shareDenyWrite);
    bytes.resize(static_cast<size_t>(file.GetLength()));
    // Read may deliver less than the length asked for; the second resize cuts the buffer to what
    // came.
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  } catch (CFileException* e) {
    // The exception arrives by pointer and the catcher must free it. A missing file thus reads as
    // no sections, which lets the first write create it.
    e->Delete();
    return sections;
  }
  const CString text(pl::FromUtf8(bytes));
  int start = 0;
  while (start < text.GetLength()) {
    int end = text.Find(u'\n', start);
    if (end < 0) end = text.GetLength();
    CString line = text.Mid(start, end - start);
    start = end + 1;
    line.Trim();
    if (line.IsEmpty() || line[0] == u';') continue;
    if (line[0] == u'[' && line[line.GetLength() - 1] == u']') {
      // For "[Settings]", 10 characters, Mid(1, 8) leaves "Settings".
      sections.push_back({line.Mid(1, line.GetLength() - 2), {}});
      continue;
    }
    const int equals = line.Find(u'=');
    // A line is dropped when nothing stands before the equals sign or no header has come yet, as
    // back() needs a section. The first equals sign splits, so "a=b=c" is key "a" with value
    // "b=c".
    if (equals <= 0 || sections.empty()) continue;
    CString key = line.Left(equals);
    CString value = line.Mid(equals + 1);
    sections.back().entries.emplace_back(key.Trim(), value.Trim());
  }
  return sections;
}

BOOL PrivateProfile::Save(const std::vector<Section>& sections) const {
  CString text;
  for (const Section& section : sections) {
    text += u"[" + section.name + u"]\n";
    for (const auto& [key, value] : section.entries) text += key + u"=" + value + u"\n";
  }
  const std::string bytes = pl::ToUtf8(text.View());
  // The new text is written in full beside the old file, which stays untouched until the move
  // replaces it.
  const CString temporary = path_ + u".new";
  try {
    CFile file(temporary, CFile::modeCreate | CFile::modeWrite);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  } catch (CFileException* e) {
    e->Delete();
    ::DeleteFile(temporary);
    return FALSE;
  }
  return ::MoveFileEx(temporary, path_, MOVEFILE_REPLACE_EXISTING);
}

// The result points into the caller's sections, so they must outlive it. When a matching section
// lacks the key, the search goes on to later sections of the same name.
const CString* PrivateProfile::Find(const std::vector<Section>& sections, LPCTSTR section, LPCTSTR key) {
  if (section == nullptr || key == nullptr) return nullptr;
  for (const Section& candidate : sections) {
    if (!SameName(candidate.name, section)) continue;
    for (const auto& [name, value] : candidate.entries) {
      if (SameName(name, key)) return &value;
    }
  }
  return nullptr;
}

CString PrivateProfile::GetString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue) const {
  const std::vector<Section> sections = Load();
  const CString* value = Find(sections, section, key);
  // A key stored with an empty value returns empty text, not the default.
  CString result = value ? *value : CString(defaultValue ? defaultValue : u"");
  return result.Left(kMaxValueLength);
}

std::vector<CString> PrivateProfile::SectionNames() const {
  std::vector<CString> names;
  for (const Section& section : Load()) AppendNameOnce(names, section.name);
  return names;
}

std::vector<CString> PrivateProfile::KeyNames(LPCTSTR section) const {
  std::vector<CString> names;
  for (const Section& held : Load()) {
    if (!SameName(held.name, section)) continue;
    for (const auto& entry : held.entries) AppendNameOnce(names, entry.first);
  }
  return names;
}

int PrivateProfile::GetInt(LPCTSTR section, LPCTSTR key, int defaultValue) const {
  const std::vector<Section> sections = Load();
  const CString* value = Find(sections, section, key);
  if (value == nullptr) return defaultValue;
  int at = 0;
  const bool negative = !value->IsEmpty() && (*value)[0] == u'-';
  if (negative || (!value->IsEmpty() && (*value)[0] == u'+')) at = 1;
  long long number = 0;
  int digits = 0;
  // At most ten digits are taken, which a long long holds easily. "-12abc" gives -12; "abc" has no
  // digit and gives the default.
  for (; at < value->GetLength() && (*value)[at] >= u'0' && (*value)[at] <= u'9' && digits < 10; ++at, ++digits) {
    number = number * 10 + ((*value)[at] - u'0');
  }
  if (digits == 0) return defaultValue;
  return static_cast<int>(negative ? -number : number);
}

BOOL PrivateProfile::WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR value) const {
  if (section == nullptr) return FALSE;
  std::vector<Section> sections = Load();
  auto found = sections.begin();
  while (found != sections.end() && !SameName(found->name, section)) ++found;
  if (key == nullptr) {
    if (found == sections.end()) return TRUE;
    sections.erase(found);
    return Save(sections);
  }
  // A section is created only to hold a value. push_back may move the vector's storage, so the
  // iterator is taken again afterwards.
  if (found == sections.end()) {
    if (value == nullptr) return TRUE;
    sections.push_back({section, {}});
    found = sections.end() - 1;
  }
  auto& entries = found->entries;
  auto entry = entries.begin();
  while (entry != entries.end() && !SameName(entry->first, key)) ++entry;
  if (value == nullptr) {
    if (entry == entries.end()) return TRUE;
    entries.erase(entry);
  } else if (entry == entries.end()) {
    entries.emplace_back(key, value);
  } else {
    // Only the value changes; the key keeps its stored spelling and its place in the file.
    entry->second = value;
  }
  return Save(sections);
}
