// A link from one file of a site (its source page) to another (its target),
// and how it was written, so that it can be written again in the same form
// after the target moves: relative to the page, as the target's site path,
// or as any other text kept as written. The source's outgoing list owns the
// link; the target's incoming list holds it too.
#pragma once

#include <vector>

#include "foundation/strings/counted_string.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class SiteFile;
class SiteMgr;

class SiteLink : public CObject {
  DECLARE_SERIAL(SiteLink)

 public:
  static constexpr DWORD kFormMask = 0x3;
  static constexpr DWORD kFormRelative = 1;
  static constexpr DWORD kFormSitePath = 2;
  static constexpr DWORD kFormOther = 3;
  // The ends are node pointers; clear while they hold indices of a cache file.
  static constexpr DWORD kEndsArePointers = 0x4;
  static constexpr DWORD kFromCodeBehind = 0x8;
  static constexpr DWORD kFromSource = 0x10;

  SiteLink();
  SiteLink(SiteFile* source, SiteFile* target);
  ~SiteLink() override;
  SiteLink(const SiteLink&) = delete;
  SiteLink& operator=(const SiteLink&) = delete;

  // Unless keepOld, leaves the incoming list of the current target; the new
  // target takes the link at the end of its incoming list.
  void SetTarget(SiteFile* target, bool keepOld);
  // The form from the written path (without its tail).
  void Resolve(const CString& writtenPath);
  // The text to write now: forms 1 and 2 follow the target's current place.
  void GetLinkText(CString& out) const;
  void SetAttributeKind(const char16_t* attributeName);
  bool IsCodeBehindOrSource() const { return (m_Flags & (kFromCodeBehind | kFromSource)) != 0; }
  // Turns stored end indices into nodes of the manager (none for an index
  // out of range); a link that holds nodes already is left alone.
  void Fixup(const SiteMgr& manager);
  // Plain assignments, without any list upkeep.
  void ClearEnds();
  void SetEnds(SiteFile* target, SiteFile* source);

  void Serialize(CArchive& ar) override;

  DWORD GetFlags() const { return m_Flags; }
  int GetForm() const { return static_cast<int>(m_Flags & kFormMask); }
  SiteFile* GetSource() const { return (m_Flags & kEndsArePointers) ? m_pSource : nullptr; }
  SiteFile* GetTarget() const { return (m_Flags & kEndsArePointers) ? m_pTarget : nullptr; }
  const CountedStringPtr& GetText() const { return m_Text; }
  bool HasTail() const { return m_HasTail != 0; }
  const CountedStringPtr& GetTail() const { return m_Tail; }
  void SetTail(const CString& tail);
  LONG GetOccurrence() const { return m_Occurrence; }
  void SetOccurrence(LONG occurrence) { m_Occurrence = occurrence; }
  LONG GetParserKind() const { return m_ParserKind; }
  void SetParserKind(LONG kind) { m_ParserKind = kind; }
  WORD GetViewState() const { return m_ViewState; }
  void SetViewState(WORD state) { m_ViewState = state; }

 private:
  DWORD m_Flags = kFormMask | kEndsArePointers;
  SiteFile* m_pSource = nullptr;
  CountedStringPtr m_Text;
  LONG m_HasTail = 0;
  CountedStringPtr m_Tail;
  LONG m_Occurrence = 0;
  SiteFile* m_pTarget = nullptr;
  LONG m_ParserKind = 1;
  WORD m_ViewState = 0;
  // The ends as read from a cache file, until Fixup.
  LONG m_SourceIndex = -1;
  LONG m_TargetIndex = -1;
};

// Walks one link list of a node.
class LinkIterator {
 public:
  explicit LinkIterator(const std::vector<SiteLink*>& list) : list_(list) {}
  virtual ~LinkIterator() = default;
  virtual void Reset() { position_ = 0; }
  // The link at the position, advancing; at the end false and out null.
  virtual bool Next(SiteLink*& out);

 private:
  const std::vector<SiteLink*>& list_;
  size_t position_ = 0;
};
