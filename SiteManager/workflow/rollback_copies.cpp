#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/locations/location_base.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "foundation/crypto/random_hex.h"
#include "foundation/files/temp_folder.h"
#include "foundation/strings/string_tables.h"

using QVVerIR::NetDirEntry;
using QVVerIR::URI;
using namespace location_call;

namespace {

constexpr int kMostRollbackCopies = 99;
// Past this a copy's number is about to outgrow four digits: renumber.
constexpr int kRenumberAbove = 9990;
constexpr char16_t kBakSuffix[] = u".bak";
constexpr char16_t kCopiesFolder[] = u"_baks/";
constexpr char16_t kUnknownUser[] = u"sitemanager/revert/unknown user";
constexpr char16_t kUnknownDate[] = u"sitemanager/revert/unknown date";

// The address's folder with name in place of the file name.
CString Beside(const CString& address, const CString& name) {
  URI item(Utf8(address));
  item.SetQuery("");
  item.SetFragment("");
  const std::string& path = item.GetPath();
  item.SetPath(path.substr(0, path.rfind('/') + 1) + Utf8(name));
  return Text(item.ToString());
}

CString FileNameOf(const CString& address) { return Text(URI(Utf8(address)).GetFilename()); }

// A server offers no copy of its own, so a file travels through a private
// scratch file.
int CopyThroughScratch(CSiteInfo* site, const CString& source, const CString& target, int location) {
  std::unique_ptr<CZLocationBase> where = CZLocationBase::MakeLocation(site, location);
  if (!where) return 0;
  const TempFolder scratch;
  where->SetTempFolder(scratch.PathWithSeparator());
  CZFile file;
  if (!where->Fetch(source, file, false)) return 0;
  file.address = target;
  return where->Store(file);
}

// Both files whole on this computer and byte for byte the same.
bool SameBytes(const CZFile& one, const CZFile& other) {
  std::ifstream a(location_call::NativePath(one.localFile), std::ios::binary);
  std::ifstream b(location_call::NativePath(other.localFile), std::ios::binary);
  if (!a || !b) return false;
  return std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
}

// Whether the file at address holds the bytes of file; one that cannot be
// read does not.
bool HoldsSameBytes(CZLocationBase& where, const CString& address, const CZFile& file) {
  CZFile held;
  try {
    return where.Fetch(address, held, false) && SameBytes(held, file);
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

// The name under which a copy of the page, or its design note, waited to
// be renamed in when the connection was cut; such a twin never became a
// copy.
bool IsCutCopyOf(const CString& name, const CString& pageName) {
  constexpr std::u16string_view kPart = kServerPartSuffix;
  constexpr std::u16string_view kNote = u".qno";
  std::u16string_view copy = name.View();
  if (!copy.ends_with(kPart)) return false;
  copy.remove_suffix(kPart.size());
  if (copy.ends_with(kNote)) copy.remove_suffix(kNote.size());
  CString fileName, tag;
  int number = 0;
  return CZSiteManager::ParseRollbackCopyName(CString(copy), fileName, number, tag) && fileName == pageName;
}

// The copy keeps the page's design note, which tells who published that
// version and when; a page without a note leaves its copy without one.
void KeepDesignNoteOfCopy(CSiteInfo* site, const CString& address, const CString& copy, int location) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CString note, copyNote;
  sites.GetDesignNoteURL(address, note);
  sites.GetDesignNoteURL(copy, copyNote);
  try {
    if (sites.ItemExists(note, location)) CopyThroughScratch(site, note, copyNote, location);
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
  }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Leading decimal digits, as the names were always read; a number too long
// for an int reads as the largest one.
int DecimalValue(const CString& text) {
  long long value = 0;
  for (const char16_t c : text.View()) {
    if (!IsDigit(c)) break;
    value = std::min<long long>(value * 10 + (c - u'0'), std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

// A preview's number part is ours only when it is all digits: a user's
// "notes.bak.v2.final.htm" is no preview.
bool IsDecimalNumber(const CString& text) {
  const std::u16string_view digits = text.View();
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
}

CString FourDigits(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return Text(digits);
}

// Splits text at its last "."; false without one.
bool SplitAtLastDot(const CString& text, CString& before, CString& after) {
  const int dot = text.ReverseFind(u'.');
  if (dot < 0) return false;
  before = text.Left(dot);
  after = text.Mid(dot + 1);
  return true;
}

}  // namespace

int CZSiteManager::GetRollbackCount(const CString& address) {
  CSiteInfo* site = GetSiteForURL(address);
  if (!site || site->m_IsTemporary || !site->hasSharedSettings) return 0;
  return std::clamp(GetSiteWorkflowSettings().RollbackCount(*site), 0, kMostRollbackCopies);
}

void CZSiteManager::ReadSubmitNotes(const CString& address, CString& user, CString& date) {
  CString note;
  GetDesignNoteURL(address, note);
  const CString page = GetLocalPath(address, kLocationLocal);
  if (!page.IsEmpty()) NotesCacheForgetFile(page);
  try {
    CopyItem(note, note, kLocationLive, kLocationLocal, false, false, false);
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != kSMNotFound) throw;
  }
  if (page.IsEmpty()) return;
  QVNotesCache scope(NotesCacheKeepCurrent);
  CString value;
  if (GetFileDesignNote(address, CString(note_keys::kLastSubmitter), value)) user = value;
  // The date as the user reads dates, never the seconds the note holds.
  if (GetFileDesignNote(address, CString(note_keys::kLastPublishDate), value)) date = value;
}

int CZSiteManager::ListRollbackCopies(const CString& address, CZFolderList& copies, bool skipNotes,
                                      CZSubmittedFile* current, NetProgressEntry* progress) {
  if (!GetSiteForURL(address)) return 0;
  const CString folder = Beside(address, CString(kCopiesFolder));
  copies.clear();
  CString unknownUser, unknownDate;
  GetLocalizedString(unknownUser, kUnknownUser);
  GetLocalizedString(unknownDate, kUnknownDate);
  if (current && !skipNotes) {
    current->user = unknownUser;
    current->date = unknownDate;
    ReadSubmitNotes(address, current->user, current->date);
  }
  std::vector<NetDirEntry> entries;
  try {
    if (!ListFolder(folder, kLocationLive, entries)) return 0;
  } catch (const CZSiteManagerException&) {
    return 0;
  }
  const CString pageName = FileNameOf(address);
  const long long count = static_cast<long long>(entries.size());
  for (long long i = 0; i < count; ++i) {
    const NetDirEntry& entry = entries[i];
    if (IsFolderEntry(entry)) continue;
    if (progress) {
      progress->SetProgress(i, count);
      if (progress->IsCancelled()) {
        throw CZSiteManagerException(CString(), kSMOpListRollbacks, kSMCancelled, kLocationLive, address,
                                     CString(u"SiteManager\\Rollback"), __LINE__);
      }
    }
    const CString name = Text(entry.name);
    CZSubmittedFile copy;
    CString tag;
    if (!ParseRollbackCopyName(name, copy.fileName, copy.number, tag) || copy.fileName != pageName) continue;
    copy.url = Beside(folder, name);
    copy.fileName = name;
    copy.user = unknownUser;
    copy.date = unknownDate;
    if (!skipNotes) ReadSubmitNotes(copy.url, copy.user, copy.date);
    copies.push_back(std::move(copy));
  }
  std::stable_sort(copies.begin(), copies.end(),
                   [](const CZSubmittedFile& a, const CZSubmittedFile& b) { return a.number > b.number; });
  return 1;
}

bool CZSiteManager::ParseRollbackCopyName(const CString& name, CString& fileName, int& number, CString& tag) {
  CString rest, suffix, numberText, page;
  if (!SplitAtLastDot(name, rest, suffix) || u"." + suffix != kBakSuffix) return false;
  if (!SplitAtLastDot(rest, page, tag)) return false;
  if (!SplitAtLastDot(page, rest, numberText)) return false;
  number = DecimalValue(numberText);
  fileName = FileNameOf(rest);
  return true;
}

int CZSiteManager::NextRollbackNumber(const CString& address) {
  CZFolderList copies;
  if (!ListRollbackCopies(address, copies, true, nullptr, nullptr)) return 0;
  return copies.empty() ? 1 : copies.front().number + 1;
}

CString& CZSiteManager::GetRollbackCopyURL(CString& copyAddress, const CString& address, int number,
                                           const CString& tag) {
  if (number < 1) number = std::max(NextRollbackNumber(address), 1);
  const CString copyTag = tag.IsEmpty() ? RandomHexString(4) : tag;
  CString name = FileNameOf(address);
  name += u".";
  name += FourDigits(number).View();
  name += u".";
  name += copyTag.View();
  name += kBakSuffix;
  copyAddress = Beside(Beside(address, CString(kCopiesFolder)), name);
  return copyAddress;
}

void CZSiteManager::ClearCutRollbackCopies(const CString& address, int location) {
  const CString pageName = FileNameOf(address);
  const CString copies = Beside(address, CString(kCopiesFolder));
  for (const CString& folder : {copies, Beside(copies, CString(u"_notes/"))}) {
    std::vector<NetDirEntry> entries;
    try {
      if (!ListFolder(folder, location, entries)) continue;
    } catch (const CZSiteManagerException&) {
      continue;
    }
    for (const NetDirEntry& entry : entries) {
      if (IsFolderEntry(entry) || !IsCutCopyOf(Text(entry.name), pageName)) continue;
      try {
        DeleteItem(Beside(folder, Text(entry.name)), location, false);
      } catch (const CZSiteManagerException&) {
        // Refused now, cleared by a later publish.
      }
    }
  }
}

int CZSiteManager::KeepRollbackCopy(const CString& address, int location) {
  CSiteInfo* site = GetSiteForURL(address);
  if (!site) return 0;
  if (!ItemExists(address, location)) return 1;
  const CString folder = Beside(address, CString(kCopiesFolder));
  try {
    const bool hadFolder = ItemExists(folder, location) != 0;
    CZFolderList copies;
    if (hadFolder) {
      // The page is locked: what a cut publish of it left is nobody's now.
      ClearCutRollbackCopies(address, location);
      ListRollbackCopies(address, copies, true, nullptr, nullptr);
    }
    std::unique_ptr<CZLocationBase> where = CZLocationBase::MakeLocation(site, location);
    if (!where) return 0;
    // Copied, never moved: the page stays under its name until its
    // replacement takes its place.
    const TempFolder scratch;
    where->SetTempFolder(scratch.PathWithSeparator());
    CZFile page;
    if (!where->Fetch(address, page, false)) return 0;
    // A publish cut off after keeping its copy left the page as that copy
    // holds it: a second copy would only push an older version out.
    if (!copies.empty() && HoldsSameBytes(*where, copies.front().url, page)) {
      CString newestNote;
      GetDesignNoteURL(copies.front().url, newestNote);
      if (!ItemExists(newestNote, location)) KeepDesignNoteOfCopy(site, address, copies.front().url, location);
      return 1;
    }
    CString copy;
    GetRollbackCopyURL(copy, address, copies.empty() ? 1 : copies.front().number + 1, CString());
    page.address = copy;
    if (!where->Store(page)) return 0;
    KeepDesignNoteOfCopy(site, address, copy, location);
    if (!hadFolder) EnsureGuardPages(folder);
    return 1;
  } catch (const CZSiteManagerException& failure) {
    if (failure.code == kSMNotFound) return 1;
    throw;
  }
}

int CZSiteManager::MoveToRollbackCopy(const CString& address, int location, CString* madeCopy) {
  if (madeCopy) madeCopy->Empty();
  CSiteInfo* site = GetSiteForURL(address);
  if (!site) return 0;
  if (!ItemExists(address, location)) return 1;
  CString copy;
  GetRollbackCopyURL(copy, address, 0, CString());
  if (madeCopy) *madeCopy = copy;
  const CString folder = Beside(address, CString(kCopiesFolder));
  const bool hadFolder = ItemExists(folder, location) != 0;
  // A rename needs its target folder; a new one on the server gets its guard.
  MakeFolders(copy, location);
  if (!hadFolder && location == kLocationLive) EnsureGuardPages(folder);
  // A WebDAV server moves no locked page, nor anything onto its name.
  if (location == kLocationLive && site->m_RemoteAccess.m_AccessType == kAccessWebDAV)
    UnlockItem(address, location, site->m_UserAlias, true);
  return MoveItem(address, copy, location);
}

int CZSiteManager::TrimRollbackCopies(const CString& address, int keep) {
  CZFolderList copies;
  if (!ListRollbackCopies(address, copies, true, nullptr, nullptr)) return 0;
  const int n = static_cast<int>(copies.size());
  if (n > 0 && copies.front().number > kRenumberAbove) {
    for (int i = 0; i < n; ++i) {
      CString target;
      GetRollbackCopyURL(target, address, n - i, CString());
      try {
        MoveOrCopyItem(copies[i].url, target, kLocationLive, kLocationLive);
        copies[i].url = target;
        copies[i].fileName = FileNameOf(target);
        copies[i].number = n - i;
      } catch (...) {
        // One copy that cannot move keeps its number; the others go on.
      }
    }
  }
  for (int i = std::max(keep, 0); i < n; ++i) {
    try {
      DeleteItem(copies[i].url, kLocationLive, true);
    } catch (...) {
      // A copy that cannot go stays; the older ones still do.
    }
  }
  return 1;
}

void CZSiteManager::GetPreviewURL(const CString& copyAddress, CString& previewAddress) {
  CString pageName, tag, base, extension;
  int number = 0;
  ParseRollbackCopyName(FileNameOf(copyAddress), pageName, number, tag);
  if (!SplitAtLastDot(pageName, base, extension)) base = pageName;
  CString name = base;
  name += kBakSuffix;
  name += u".";
  name += FourDigits(number).View();
  name += u".";
  name += tag.View();
  if (pageName.Find(u'.') >= 0) {
    name += u".";
    name += extension.View();
  }
  URI folder(Utf8(Beside(copyAddress, CString())));
  folder.ChDir("..", true);
  previewAddress = Beside(Text(folder.ToString()), name);
}

bool CZSiteManager::ParsePreviewName(const CString& name, CString& fileName, int& number, CString& tag) {
  CString rest, extension, numberText, page, ending;
  if (!SplitAtLastDot(name, rest, extension)) return false;
  if (!SplitAtLastDot(rest, page, tag)) return false;
  if (!SplitAtLastDot(page, rest, numberText)) return false;
  if (!IsDecimalNumber(numberText)) return false;
  if (!SplitAtLastDot(rest, page, ending) || u"." + ending != kBakSuffix) return false;
  number = DecimalValue(numberText);
  fileName = page;
  fileName += u".";
  fileName += extension.View();
  return true;
}

CString CZSiteManager::FetchRollbackPreview(const CString& copyAddress, const CString& previewAddress) {
  CSiteInfo* site = GetSiteForURL(copyAddress);
  std::unique_ptr<CZLocationBase> live = CZLocationBase::MakeLocation(site, kLocationLive);
  std::unique_ptr<CZLocationBase> local = CZLocationBase::MakeLocation(site, kLocationLocal);
  if (!live || !local) return CString();
  const TempFolder scratch;
  live->SetTempFolder(scratch.PathWithSeparator());
  CZFile file;
  if (!live->Fetch(copyAddress, file, false)) return CString();
  file.address = previewAddress;
  if (!local->Store(file)) return CString();
  CString shown;
  local->GetChannelAddress(previewAddress, shown);
  return shown;
}

int CZSiteManager::ReturnRollbackPreviews(const CString& address, int location) {
  if (!GetSiteForURL(address)) return 0;
  const CString folder = Beside(address, CString());
  std::vector<NetDirEntry> entries;
  if (!ListFolder(folder, location, entries)) return 0;
  for (const NetDirEntry& entry : entries) {
    CString pageName, tag;
    int number = 0;
    if (IsFolderEntry(entry) || !ParsePreviewName(Text(entry.name), pageName, number, tag)) continue;
    CString target;
    GetRollbackCopyURL(target, Beside(folder, pageName), number, tag);
    try {
      MoveItem(Beside(folder, Text(entry.name)), target, location);
    } catch (const CZSiteManagerException&) {
      // A preview that cannot go back stays; the others still do.
    }
  }
  return 1;
}
