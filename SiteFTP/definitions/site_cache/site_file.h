// One node of a site's file and link graph: a page, style sheet, XML file,
// image, movie, other file or outside address, named by its site path
// (below the local root, "/"-separated, URL-escaped, no leading "/") or by
// the whole address. A node knows whether its file is present, its size and
// time, its kind (from its extension), whether it is cloaked, the page's
// title and anchors, the links that leave it (owned) and those that reach
// it, and watches the editor's open document of its file. Outside
// addresses and names holding server markup have no local file: they are
// present, never checked on disk, parsed or cloaked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/strings/counted_string.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CView;
class DocWatcher;
class SiteLink;
class SiteMgr;
struct DocWatchEvent;

class SiteFile : public CObject {
  DECLARE_SERIAL(SiteFile)

 public:
  static constexpr DWORD kPresent = 0x001;
  static constexpr DWORD kOutsideAddress = 0x002;
  static constexpr DWORD kKindMask = 0x01C;
  static constexpr DWORD kLinksParsed = 0x020;
  static constexpr DWORD kLinksStale = 0x040;
  static constexpr DWORD kNotChecked = 0x080;
  static constexpr DWORD kServerMarkupName = 0x100;
  static constexpr DWORD kCloaked = 0x200;

  // Sent (wParam the node) to the registered windows around a change of a
  // node's outgoing links.
  static constexpr UINT kLinksChangedMessage = 8000;
  static constexpr UINT kLinksChangingMessage = 8001;

  // The archive's creator: no owner, kind "other" until read.
  SiteFile();
  SiteFile(SiteMgr* owner, bool outsideAddress, const CString& name);
  ~SiteFile() override;
  SiteFile(const SiteFile&) = delete;
  SiteFile& operator=(const SiteFile&) = delete;

  SiteMgr* GetManager() const { return m_pMgr; }
  void SetManager(SiteMgr* manager) { m_pMgr = manager; }
  const CString& GetPath() const { return m_Name; }
  // A copy of the node's name.
  CString& GetName(CString& out) const {
    out = m_Name;
    return out;
  }
  // A new name (a rename in letter case only, for one); its server-markup
  // mark follows it.
  void SetName(const CString& name);
  DWORD GetFlags() const { return m_Flags; }

  // Refreshes a node never checked, or whose links went stale, first.
  bool Exists();
  // 0 page, 1 style sheet, 2 XML file, 3 image, 4 movie, 5 animation, 6 other.
  int GetLinkKind() const;
  bool CanHaveLinks() const;
  bool IsExternalOrDynamic() const { return (m_Flags & (kOutsideAddress | kServerMarkupName)) != 0; }
  bool IsCloaked() const { return (m_Flags & kCloaked) != 0; }
  // Parses a page whose links were never read first.
  CString& GetTitle(CString& out);
  // Empty without an owner or site, and for a node without a local file.
  CString GetLocalPath() const;
  CString& GetLocalURL(CString& out) const;
  // The resource icon of the node's kind, after a refresh like Exists'.
  int GetIconId(bool variant, bool firstSet);
  LONGLONG GetTime() const { return m_ModTime; }
  LONG GetSize() const { return m_Size; }
  const CString& GetDateText() const { return m_DateText; }
  WORD GetScanValue() const { return m_ScanValue; }
  const std::vector<CountedStringPtr>& GetAnchors() const { return m_Anchors.Strings(); }

  // Refreshes the node from the editor and the disk and, with parseLinks,
  // reads the links of a file not parsed since it changed. extra is not
  // read. The parse's result; 0 when none ran.
  int Update(bool parseLinks, int extra, bool skipDiskCheck, bool parseFromDisk, bool skipDocumentWatch);
  // The file's links are read again at the next Update that parses.
  void MarkLinksStale() { m_Flags |= kLinksStale; }
  void SetCloaked(bool cloaked);
  void UpdateCloaked();
  int ParseLinks(bool fromDisk);
  // Forgets everything learnt from the file.
  void Reset();

  const std::vector<SiteLink*>& Outgoing() const { return m_Outgoing; }
  const std::vector<SiteLink*>& Incoming() const { return m_Incoming; }
  void AddIncomingLink(SiteLink* link);
  void RemoveIncomingLink(SiteLink* link);
  int DeleteOutgoingLinks();
  // After the cache file was read: the links' stored node numbers become
  // nodes of the owner.
  void ResolveLinks();

  // What the page scan reports. attributeName is where the link stands
  // ("href", "src", "codebehind").
  SiteLink* AddLink(const CString& url, const CString& attributeName, LONG occurrence, LONG parserKind);
  void AddAnchor(const CString& name);
  void SetTitleText(const CString& text);
  void ReportColor(const CString& text);
  void SetScanValue(WORD value) { m_ScanValue = value; }

  // Link-processor runs on this file. ChangeLink gives the link's
  // occurrence the new text; ReplaceLinks every link written as oldUrl;
  // RetargetLinks points this file's links to the link's target at newText
  // (see SiteFileLinkProcessor); movedPath is the target's site path as the
  // move spelt it. SetTitle writes the page's title and keeps
  // it. False when the file could not be changed.
  bool ChangeLink(const SiteLink& link, const CString& newText, bool keepLinkForm);
  bool ReplaceLinks(const CString& oldUrl, const CString& newUrl);
  bool RetargetLinks(const SiteLink& link, const CString& newText, bool keepLinkForm, bool matchFragment,
                     const CString& movedPath = CString());
  bool SetTitle(const CString& text);
  // The link's element goes from this page (its source), its contents kept
  // in place unless removeContents; a link to url with the text is put at
  // the end of the body.
  bool RemoveLink(const SiteLink& link, bool removeContents);
  bool AppendLink(const CString& url, const CString& text);

  // The windows told of link changes (the site map views).
  static void AddLinkObserver(HWND window);
  static void RemoveLinkObserver(HWND window);
  void NotifyLinksChanging();
  void NotifyLinksChanged();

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
  static int OnWatchedDocument(DWORD_PTR node, CView* view, int closing, const DocWatchEvent& event);
  void Classify();
  void UpdateServerMarkupMark();
  bool WatchOpenDocument();
  void CheckDisk(bool& stale);

  SiteMgr* m_pMgr = nullptr;
  DWORD m_Flags = kNotChecked;
  LONGLONG m_ModTime = 0;
  LONG m_Size = -1;
  CString m_DateText;
  CString m_Name;
  CString m_Title;
  CountedStringList m_Anchors;
  WORD m_ScanValue = 0;
  std::vector<SiteLink*> m_Outgoing;
  std::vector<SiteLink*> m_Incoming;
  std::unique_ptr<DocWatcher> m_pWatcher;
  uint64_t m_Order = 0;
  CountedStringPtr m_Key;
};
