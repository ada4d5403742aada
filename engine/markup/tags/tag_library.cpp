#include "engine/markup/tags/tag_library.h"

#include <algorithm>

#include "engine/model/names/tag_registry.h"
#include "foundation/markup_lexing/config_markup_reader.h"

namespace {

CString CaseOf(const CString& name, bool upper) {
  CString text = name;
  return upper ? text.MakeUpper() : text.MakeLower();
}

bool IsName(const CString& name) {
  if (name.IsEmpty()) return false;
  for (char16_t ch : name.View())
    if (ch <= u' ' || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'\'' || ch == u'/' || ch == u'=') return false;
  return true;
}

bool ParseYesNo(const CString* text, bool& out) {
  if (!text) return true;
  if (text->CompareNoCase(u"yes") == 0) {
    out = true;
  } else if (text->CompareNoCase(u"no") == 0) {
    out = false;
  } else {
    return false;
  }
  return true;
}

bool ParseNewlines(const CString* text, int& out) {
  if (!text) return true;
  if (text->GetLength() != 1 || text->GetAt(0) < u'0' || text->GetAt(0) > u'9') return false;
  out = text->GetAt(0) - u'0';
  return true;
}

std::vector<CString> SplitValues(const CString& list) {
  std::vector<CString> values;
  int start = 0;
  while (start <= list.GetLength()) {
    int comma = list.Find(u',', start);
    if (comma < 0) comma = list.GetLength();
    CString value = list.Mid(start, comma - start);
    value.Trim();
    if (!value.IsEmpty()) values.push_back(value);
    start = comma + 1;
  }
  return values;
}

AttrInfo* ReadAttribute(const ConfigElement& element) {
  const CString* name = element.Attribute(u"name");
  if (!name || !IsName(*name)) return nullptr;
  auto* attr = new AttrInfo;
  SmartPointer<AttrInfo> hold(attr);
  attr->name = *name;
  attr->displayName = CaseOf(*name, false);
  const CString* type = element.Attribute(u"type");
  attr->type = type ? *type : CString(u"text");
  if (const CString* values = element.Attribute(u"values")) attr->permittedValues = SplitValues(*values);
  bool hidden = false;
  if (!ParseYesNo(element.Attribute(u"hidden"), hidden)) return nullptr;
  if (hidden) attr->flags[0] |= kAttrInfoHidden;
  attr->AddRef();
  return attr;
}

TagInfo* ReadTag(const ConfigElement& element, TagLibrary* library, int& problemLine) {
  problemLine = element.line;
  const CString* name = element.Attribute(u"name");
  if (!name || !IsName(*name)) return nullptr;
  auto* tag = new TagInfo;
  SmartPointer<TagInfo> hold(tag);
  tag->library = library;
  tag->name = *name;
  tag->displayName = CaseOf(*name, false);
  tag->tagId = TagNameToId(*name, false);
  const CString* endTag = element.Attribute(u"endtag");
  tag->endTag = endTag ? *endTag : CString(u"yes");
  static constexpr const char16_t* kEndTags[] = {u"yes", u"no", u"sometimes", u"xml"};
  if (std::none_of(std::begin(kEndTags), std::end(kEndTags),
                   [&](const char16_t* value) { return tag->endTag.CompareNoCase(value) == 0; }))
    return nullptr;
  if (tag->endTag.CompareNoCase(u"no") == 0) tag->flags |= kTagInfoNoEndTag;
  bool head = false;
  bool hidden = false;
  if (!ParseYesNo(element.Attribute(u"head"), head) || !ParseYesNo(element.Attribute(u"hidden"), hidden) ||
      !ParseNewlines(element.Attribute(u"nlbeforetag"), tag->newlinesBeforeTag) ||
      !ParseNewlines(element.Attribute(u"nlaftertag"), tag->newlinesAfterTag) ||
      !ParseNewlines(element.Attribute(u"nlbeforecontents"), tag->newlinesBeforeContents) ||
      !ParseNewlines(element.Attribute(u"nlaftercontents"), tag->newlinesAfterContents))
    return nullptr;
  if (head) tag->flags |= kTagInfoInHead;
  if (hidden) tag->flags |= kTagInfoHidden;
  if (const CString* model = element.Attribute(u"scriptmodel")) tag->scriptModel = *model;
  if (const CString* icon = element.Attribute(u"icon")) tag->icon = *icon;
  for (const auto& child : element.children) {
    if (!child->NameIs(u"attrib")) continue;
    AttrInfo* attr = ReadAttribute(*child);
    if (!attr) {
      problemLine = child->line;
      return nullptr;
    }
    tag->AddAttribute(attr);
    attr->Release();
  }
  tag->AddRef();
  return tag;
}

}  // namespace

void TagInfo::CollectChildNames(std::vector<CString>& out, bool hidden, bool sort) const {
  const size_t first = out.size();
  for (const SmartPointer<AttrInfo>& attr : attributes_)
    if (hidden || !attr->IsHidden()) out.push_back(attr->name);
  if (sort) {
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  }
}

bool TagInfo::FindAttribute(AttrInfo*& out, const char16_t* attrName) const {
  out = nullptr;
  for (const SmartPointer<AttrInfo>& attr : attributes_) {
    if (attr->name.CompareNoCase(attrName) == 0) {
      out = attr.Get();
      out->AddRef();
      return true;
    }
  }
  return false;
}

void TagInfo::ApplyFormat(TagFormat& format) const {
  if (newlinesBeforeTag >= 0) format.newlinesBeforeTag = newlinesBeforeTag;
  if (newlinesAfterTag >= 0) format.newlinesAfterTag = newlinesAfterTag;
  if (newlinesBeforeContents >= 0) format.newlinesBeforeContents = newlinesBeforeContents;
  if (newlinesAfterContents >= 0) format.newlinesAfterContents = newlinesAfterContents;
}

TagLibrary::TagLibrary(CString name, CString serverModel, CString path, int identity)
    : name_(std::move(name)), serverModel_(std::move(serverModel)), path_(std::move(path)), identity_(identity) {}

TagInfo* TagLibrary::Find(CORVEL_TAG_ID tagId) const {
  const auto it = byId_.find(tagId);
  return it == byId_.end() ? nullptr : it->second;
}

void TagLibrary::Add(TagInfo* tag) {
  auto& slot = byId_[tag->tagId];
  if (slot) {
    const auto old = std::find_if(tags_.begin(), tags_.end(), [&](const auto& held) { return held.Get() == slot; });
    *old = SmartPointer<TagInfo>(tag);
  } else {
    tags_.emplace_back(tag);
  }
  slot = tag;
}

void TagLibrary::ApplyCaseRules(bool tagsUpper, bool attrsUpper) {
  for (const SmartPointer<TagInfo>& tag : tags_) {
    tag->displayName = CaseOf(tag->name, tagsUpper);
    for (const SmartPointer<AttrInfo>& attr : tag->Attributes()) attr->displayName = CaseOf(attr->name, attrsUpper);
  }
}

TagLibrary* TagLibrary::FromElements(const ConfigElement& root, const CString& path, int identity, int& problemLine) {
  const ConfigElement* top = nullptr;
  for (const auto& child : root.children) {
    if (child->NameIs(u"taglibrary")) {
      top = child.get();
      break;
    }
  }
  problemLine = top ? top->line : 0;
  const CString* name = top ? top->Attribute(u"name") : nullptr;
  if (!name || name->IsEmpty()) return nullptr;
  const CString* serverModel = top->Attribute(u"servermodel");
  auto library = std::make_unique<TagLibrary>(*name, serverModel ? *serverModel : CString(), path, identity);
  for (const auto& child : top->children) {
    if (child->NameIs(u"attrib")) {
      problemLine = child->line;
      return nullptr;
    }
    if (!child->NameIs(u"tag")) continue;
    TagInfo* tag = ReadTag(*child, library.get(), problemLine);
    if (!tag) return nullptr;
    library->Add(tag);
    tag->Release();
  }
  return library.release();
}

TagLibrary* TagLibrary::ReadFile(const CString& path, int identity, int& problemLine) {
  ConfigElement root;
  if (!ConfigMarkupReader::ReadFile(path, root, problemLine)) return nullptr;
  return FromElements(root, path, identity, problemLine);
}

bool IsTagLibraryFile(const char16_t* path) {
  if (!path) return false;
  CString lower(path);
  lower.MakeLower();
  const std::u16string_view text = lower.View();
  return text.ends_with(u".vtm") || text.ends_with(u".vtml");
}
