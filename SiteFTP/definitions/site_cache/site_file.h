// One file of a site's cache: a page, a picture, a style sheet or a link
// target outside the site, named by its site path (below the local root,
// "/"-separated, URL-escaped, no leading "/"). A page's node owns the links
// it makes to every file it names; each target lists the links that reach
// it. Nodes whose path leaves the local root, or names an address, are
// external: never probed, read or rewritten.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/strings/counted_string.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class SiteLink;
class SiteMgr;

class SiteFile : public CObject {
  DECLARE_SERIAL(SiteFile)

 public:
  // The node stands for an existing file, an external link or an excluded file.
  static constexpr DWORD kLive = 0x1;
  static constexpr DWORD kExternal = 0x2;
  // Bits 2-4 hold the file's type (Type below).
  static constexpr DWORD kTypeShift = 2;
  static constexpr DWORD kTypeMask = 0x7 << kTypeShift;
  // The file changed since the node's last update, or was never looked at.
  static constexpr DWORD kChanged = 0x40;
  static constexpr DWORD kStale = 0x80;
  // Cloaked by the site.
  static constexpr DWORD kExcluded = 0x100;
  // Set by the site views.
  static constexpr DWORD kMarked = 0x200;

  enum Type : DWORD { kPage = 0, kPlainFile = 1, kFolder = 2, kServerPage = 3, kMissing = 4, kRemote = 5 };

  SiteFile();
  SiteFile(SiteMgr* manager, bool external, const CString& path);
  ~SiteFile() override;
  SiteFile(const SiteFile&) = delete;
  SiteFile& operator=(const SiteFile&) = delete;

  SiteMgr* GetManager() const { return m_pMgr; }
  void SetManager(SiteMgr* manager) { m_pMgr = manager; }
  const CString& GetPath() const { return m_Path; }
  // A new spelling of the same file (a rename in letter case only).
  void SetPath(const CString& path) { m_Path = path; }
  // Empty without a site, and for a node whose path leaves the local root.
  CString GetLocalPath() const;
  DWORD GetFlags() const { return m_Flags; }
  void SetFlags(DWORD set, DWORD clear) { m_Flags = (m_Flags & ~clear) | set; }
  bool IsExternal() const { return (m_Flags & kExternal) != 0; }
  bool IsExcluded() const { return (m_Flags & kExcluded) != 0; }
  // 0 page, 1 plain file, 3 folder, 4 server page, 5 missing, 2 remote, 6
  // unknown; kinds 0, 1 and 4 have a local file.
  int GetLinkKind() const;
  // Updates a stale node lightly first.
  bool IsLive();
  LONGLONG GetTime() const { return m_Time; }
  LONG GetSize() const { return m_Size; }

  // Called by the manager right after it maps a new node.
  void Register();
  const std::vector<SiteLink*>& Outgoing() const { return m_Outgoing; }
  const std::vector<SiteLink*>& Incoming() const { return m_Incoming; }
  void AddIncomingLink(SiteLink* link);
  void RemoveIncomingLink(SiteLink* link);
  // A new link to what the written text names, as the page wrote it.
  SiteLink* MakeLink(const CString& written, const CString& attributeName, LONG occurrence, LONG parserKind);
  void FixupAfterLoad();
  // With neither reRead nor reParse only the file's facts are refreshed;
  // reRead reads a page again when its file changed since its links were
  // read, reParse reads it anyway.
  void Update(bool reRead, bool reParse, LPARAM arg, int reserved, bool refreshing);

  void Serialize(CArchive& ar) override;

  // Insertion order of the manager's map, which the cache file keeps.
  uint64_t GetOrder() const { return m_Order; }
  void SetOrder(uint64_t order) { m_Order = order; }
  const CountedStringPtr& GetKey() const { return m_Key; }
  void SetKey(const CountedStringPtr& key) { m_Key = key; }
  // Forgets both link lists without touching the links (a failed load
  // frees them itself).
  void DropLinkLists();

 private:
  void ReadFacts();
  void Parse();
  void DeleteOutgoing();

  SiteMgr* m_pMgr = nullptr;
  DWORD m_Flags = kStale;
  LONGLONG m_Time = 0;
  CString m_TimeText;
  LONG m_Size = -1;
  CString m_Path;
  CString m_Extra;
  WORD m_Value = 0;
  CountedStringList m_Strings;
  std::vector<SiteLink*> m_Outgoing;
  std::vector<SiteLink*> m_Incoming;
  // The file's facts when its links were last read; a size of -2 when never.
  LONGLONG m_ParsedTime = 0;
  LONG m_ParsedSize = -2;
  uint64_t m_Order = 0;
  CountedStringPtr m_Key;
};
