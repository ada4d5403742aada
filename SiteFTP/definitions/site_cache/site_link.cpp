/*
 * Keeps a link's two ends, its written form and its place in the target's incoming list in step.
 * Resolve classifies the written path once, and GetLinkText later rebuilds the text from where the
 * files are now. Loading takes two steps: Serialize reads the ends as indices, then Fixup turns
 * them into nodes when the manager can map them. Until then GetSource and GetTarget give null.
 */
#include "SiteFTP/definitions/site_cache/site_link.h"

#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "platform/base/objects/archive.h"

IMPLEMENT_SERIAL(SiteLink, CObject, 2)

namespace {

CountedStringPtr Interned(std::u16string_view text) {
  CountedStringPtr out;
  SiteStringPool().Intern(out, text);
  return out;
}

const std::u16string& TextOf(const CountedStringPtr& string) {
  static const std::u16string empty;
  return string ? string->Text() : empty;
}

}  // namespace

SiteLink::SiteLink() : m_Text(Interned(u"")), m_Tail(Interned(u"")) {}

SiteLink::SiteLink(SiteFile* source, SiteFile* target)
    : m_pSource(source), m_Text(Interned(u"")), m_Tail(Interned(u"")), m_pTarget(target) {}

SiteLink::~SiteLink() {
  // While a cache is loading, the manager's set must not keep a pointer to a link that is gone.
  if (SiteMgr* loading = SiteMgr::s_Loading) loading->m_LoadedLinks.erase(this);
  if ((m_Flags & kEndsArePointers) && m_pTarget) m_pTarget->RemoveIncomingLink(this);
}

void SiteLink::SetTarget(SiteFile* target, bool keepOld) {
  // With keepOld the link stays in the old target's incoming list, so the caller has to take care
  // of that entry.
  if (!keepOld && m_pTarget) m_pTarget->RemoveIncomingLink(this);
  m_pTarget = target;
  if (target) target->AddIncomingLink(this);
  m_ViewState = 0;
}

void SiteLink::Resolve(const CString& writtenPath) {
  m_Flags &= ~kFormMask;
  m_Text = Interned(u"");
  CString relative;
  SiteMgr* manager = m_pSource ? m_pSource->GetManager() : nullptr;
  const CString targetPath = m_pTarget ? m_pTarget->GetPath() : CString();
  // For a page "a/p.htm" and target "a/q.htm", "q.htm" is relative, "a/q.htm" is the site path,
  // and "./q.htm" is kept as text. Relative is tried first, so it wins for a page in the root,
  // where both spellings are equal.
  if (manager && m_pTarget && manager->MakeRelativeLink(m_pSource->GetPath(), targetPath, relative) &&
      writtenPath == relative) {
    m_Flags |= kFormRelative;
  } else if (!m_pTarget || writtenPath != targetPath) {
    m_Text = Interned(writtenPath.View());
    m_Flags |= kFormOther;
  } else {
    m_Flags |= kFormSitePath;
  }
}

void SiteLink::GetLinkText(CString& out) const {
  const SiteFile* target = GetTarget();
  const SiteFile* source = GetSource();
  switch (GetForm()) {
    case kFormRelative:
      if (target && source && source->GetManager() &&
          source->GetManager()->MakeRelativeLink(source->GetPath(), target->GetPath(), out)) {
        return;
      }
      break;
    case kFormSitePath:
      if (target) {
        out = target->GetPath();
        return;
      }
      break;
    default: break;
  }
  // Also reached by the first two forms when an end is missing; Resolve left their text empty, so
  // the result is then empty.
  out = CString(TextOf(m_Text));
}

void SiteLink::SetAttributeKind(const char16_t* attributeName) {
  if (!attributeName) return;
  const CString name(attributeName);
  if (name.CompareNoCase(u"codebehind") == 0) {
    m_Flags |= kFromCodeBehind;
  } else if (name.CompareNoCase(u"src") == 0) {
    m_Flags |= kFromSource;
  }
}

void SiteLink::SetTail(const CString& tail) {
  m_HasTail = 1;
  m_Tail = Interned(tail.View());
}

void SiteLink::Fixup(const SiteMgr& manager) {
  if (m_Flags & kEndsArePointers) return;
  m_pSource = manager.FileAtIndex(m_SourceIndex);
  m_pTarget = manager.FileAtIndex(m_TargetIndex);
  m_Flags |= kEndsArePointers;
}

void SiteLink::ClearEnds() {
  // The pointer flag stays set, so the destructor finds a null target and leaves the incoming
  // lists alone.
  m_pTarget = nullptr;
  m_pSource = nullptr;
}

void SiteLink::SetEnds(SiteFile* target, SiteFile* source) {
  m_pTarget = target;
  m_pSource = source;
}

void SiteLink::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const SiteMgr* manager = GetSource() ? GetSource()->GetManager() : nullptr;
    const LONG source = manager ? manager->IndexOfFile(GetSource()) : -1;
    const LONG target = manager && GetTarget() ? manager->IndexOfFile(GetTarget()) : -1;
    ar << static_cast<LONG>(m_Flags) << source;
    ar << CString(TextOf(m_Text)) << CString(TextOf(m_Tail));
    ar << target << m_HasTail << m_Occurrence << m_ParserKind << m_ViewState;
    return;
  }
  // Registered before the first read, so the set knows the link even if reading breaks off.
  if (SiteMgr* loading = SiteMgr::s_Loading) loading->m_LoadedLinks.insert(this);
  LONG flags = 0;
  CString text;
  CString tail;
  // The order must match the storing branch above field by field.
  ar >> flags >> m_SourceIndex >> text >> tail >> m_TargetIndex >> m_HasTail >> m_Occurrence >> m_ParserKind >>
      m_ViewState;
  // The stored flags usually carry the pointer bit, but the ends are only indices now; left set,
  // it would make Fixup skip the link.
  m_Flags = static_cast<DWORD>(flags) & ~kEndsArePointers;
  m_pSource = nullptr;
  m_pTarget = nullptr;
  m_Text = Interned(text.View());
  m_Tail = Interned(tail.View());
}

bool LinkIterator::Next(SiteLink*& out) {
  if (position_ >= list_.size()) {
    out = nullptr;
    return false;
  }
  // Walks by index over the caller's own list, so links appended meanwhile are still reached, but
  // the list must outlive the iterator.
  out = list_[position_++];
  return true;
}
