// Start tags, end tags and attributes.

#include <algorithm>
#include <vector>

#include "engine/markup/tags/tag_library_list.h"
#include "engine/markup/writer/markup_writer.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/server_markup_scan.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/chartype.h"

struct MarkupWriter::TagForms {
  bool cdata = false;  // an XML CDATA section kept as an element
  bool unclosed = false;
  const char16_t* origStart = nullptr;
  const char16_t* origEnd = nullptr;
  const char16_t* startTrailer = nullptr;
  const char16_t* endTrailer = nullptr;
  const char16_t* spaceAfter = nullptr;
  bool omitStart = false;
  bool omitEnd = false;
};

namespace {

// Names written in one case (the HTML names) follow the profile's case;
// names with both cases or a namespace prefix are written as registered.
bool TakesProfileCase(std::u16string_view name) {
  bool upper = false, lower = false;
  for (char16_t c : name) {
    if (c == u':' || c == u'{' || c == u'}') return false;
    upper |= c >= u'A' && c <= u'Z';
    lower |= c >= u'a' && c <= u'z';
  }
  return !(upper && lower);
}

// caseOf: the registered name, which tells whether the name takes a case.
void AppendInCase(std::u16string& out, std::u16string_view name, std::u16string_view caseOf, bool upper) {
  const size_t at = out.size();
  out.append(name);
  if (!TakesProfileCase(caseOf)) return;
  if (upper) {
    pl::UpperInPlace(out.data() + at, name.size());
  } else {
    pl::LowerInPlace(out.data() + at, name.size());
  }
}

// Comment-form elements (template and library markers) keep their names.
bool IsCommentForm(const char16_t* name) { return name && name[0] == u'!'; }

// Anything beside implied elements that hold nothing themselves.
bool HoldsWrittenContent(const Run* run) {
  for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!child->IsImpliedElement() || HoldsWrittenContent(child)) return true;
  }
  return false;
}

}  // namespace

bool WritesImpliedTags(const Run* run) {
  return run->tag == TAG_NOFRAMES && run->IsImpliedElement() && HoldsWrittenContent(run);
}

void MarkupWriter::GatherForms(const Run* run, TagForms& forms, bool attributeForms) {
  InternalPairCursor cursor;
  run->internalAttrs.Begin(cursor);
  int key, valueId;
  while (InternalTable::NextPair(cursor, &key, &valueId)) {
    switch (key) {
      case ATTR_ORIG_START_TAG_NAME: forms.origStart = InternalPool::GetString(valueId, nullptr); break;
      case ATTR_ORIG_END_TAG_NAME: forms.origEnd = InternalPool::GetString(valueId, nullptr); break;
      case ATTR_START_TAG_TRAILER: forms.startTrailer = InternalPool::GetString(valueId, nullptr); break;
      case ATTR_END_TAG_TRAILER: forms.endTrailer = InternalPool::GetString(valueId, nullptr); break;
      case ATTR_OMIT_START_TAG: forms.omitStart = true; break;
      case ATTR_OMIT_END_TAG: forms.omitEnd = true; break;
      case ATTR_WHITESPACE_AFTER_TAG: forms.spaceAfter = InternalPool::GetString(valueId, nullptr); break;
      case ATTR_XML_CDATA_TAG: forms.cdata = true; break;
      case ATTR_UNCLOSED_DIRECTIVE: forms.unclosed = true; break;
      default:
        if (attributeForms && !settings_.normalize) forms_.emplace_back(key, valueId);
        break;
    }
  }
  if (forms.omitStart && WritesImpliedTags(run)) forms.omitStart = forms.omitEnd = false;
  if (settings_.normalize) {
    if (!IsCommentForm(forms.origStart)) forms.origStart = nullptr;
    if (!IsCommentForm(forms.origEnd)) forms.origEnd = nullptr;
  }
}

void MarkupWriter::WriteStartTag(const Run* run) {
  if (!run->IsTagged()) return;
  if (settings_.textRendition) return RenditionTag(run, false);
  TagForms forms;
  forms_.clear();
  GatherForms(run, forms, true);
  if (run->kind == RUN_EMPTY_TAG) {
    spaceAfterRun_ = run;
    spaceAfter_ = forms.spaceAfter;
  }
  if (forms.omitStart) return;
  if (forms.cdata) {
    out_.append(u"<![CDATA[");
    return;
  }
  out_ += u'<';
  PutTagName(run, forms, false);
  PutAttributes(run, IsCommentForm(forms.origStart));
  if (forms.startTrailer) PutLines(forms.startTrailer);
  out_ += u'>';
}

void MarkupWriter::WriteEndTag(const Run* run) {
  if (run->kind != RUN_ELEMENT && run->kind != RUN_OBJECT_ELEMENT) return;
  if (settings_.textRendition) return RenditionTag(run, true);
  TagForms forms;
  GatherForms(run, forms, false);
  spaceAfterRun_ = run;
  spaceAfter_ = forms.spaceAfter;
  if (forms.omitEnd) return;
  if (forms.cdata) {
    if (!forms.unclosed) out_.append(u"]]>");
    return;
  }
  out_ += u'<';
  if (!IsCommentForm(forms.origEnd)) out_ += u'/';
  PutTagName(run, forms, true);
  if (forms.endTrailer) PutLines(forms.endTrailer);
  out_ += u'>';
}

// The name as written when the run keeps it (the end tag falls back on the
// start tag's), else the write name of the tag in the profile's case. "Force
// Tag Case" puts kept HTML names into the profile's case as well.
void MarkupWriter::PutTagName(const Run* run, const TagForms& forms, bool endTag) {
  const char16_t* kept = endTag ? forms.origEnd : forms.origStart;
  if (endTag && !kept && !IsCommentForm(forms.origStart)) kept = forms.origStart;
  if (kept) {
    const char16_t* registered = TagIdToWriteName(run->tag);
    if (settings_.forceTagCase && !IsCommentForm(kept) && run->tag < kFirstRunTimeTagId && registered) {
      AppendInCase(out_, kept, registered, settings_.tagsUpperCase);
    } else {
      out_.append(kept);
    }
    return;
  }
  const char16_t* name = TagIdToWriteName(run->tag);
  if (!name) return;
  if (run->tag < kFirstRunTimeTagId) {
    AppendInCase(out_, name, name, settings_.tagsUpperCase);
  } else {
    out_.append(name);
  }
}

// Attributes go in their order; an element made by an edit (no attribute
// kept from markup) whose list had attributes added goes in the order its
// tag library declares them, the others after them.
void MarkupWriter::PutAttributes(const Run* run, bool keepNameCase) {
  const AttrEntry* cursor = run->attrs.entries;
  int id, valueId, extraId;
  if (run->attrs.OrderDirty() && forms_.empty()) {
    if (const TagInfo* info = GetTagLibraryRegistry().GetTagInfo(run->tag)) {
      std::vector<CString> names;
      info->CollectChildNames(names, true, false);
      struct Entry {
        size_t rank;
        int id, valueId, extraId;
      };
      std::vector<Entry> entries;
      while (AttrList::NextEntryEx(cursor, &id, &valueId, &extraId)) {
        const char16_t* name = AttrIdToName(id);
        size_t rank = 0;
        while (rank < names.size() && !(name && names[rank].CompareNoCase(name) == 0)) ++rank;
        entries.push_back({rank, id, valueId, extraId});
      }
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
      for (const Entry& e : entries) PutAttribute(e.id, e.valueId, e.extraId, keepNameCase);
      return;
    }
  }
  while (AttrList::NextEntryEx(cursor, &id, &valueId, &extraId)) PutAttribute(id, valueId, extraId, keepNameCase);
}

// An attribute read from markup keeps its form (the white space before the
// name through the opening quote) and its raw value; a value set since has
// lost the raw value and is written encoded, always in quotes.
void MarkupWriter::PutAttribute(int attrId, int valueId, int extraId, bool keepNameCase) {
  if ((settings_.options & kWriteCollectClasses) && (attrId == ATTR_CLASS || attrId == ATTR_CLASS_LOWER)) {
    CollectClass(valueId);
  }
  const char16_t* form = nullptr;
  for (const auto& [key, formId] : forms_) {
    if (key == attrId) {
      form = InternalPool::GetString(formId, nullptr);
      break;
    }
  }
  const char16_t* raw = !settings_.normalize && extraId != kNoValue ? ValuePool::GetString(extraId, nullptr) : nullptr;
  const std::u16string_view value = form && raw ? std::u16string_view() : ValuePool::GetString(valueId, u"");

  if (!form) {
    out_ += u' ';
    if (const char16_t* name = AttrIdToName(attrId)) AppendInCase(out_, name, name, settings_.attrsUpperCase);
    out_.append(u"=\"");
    PutAttributeValue(value, u'"');
    out_ += u'"';
    return;
  }

  const std::u16string_view written = form;
  if (settings_.forceAttrCase && !keepNameCase) {
    size_t nameStart = 0;
    while (nameStart < written.size() && IsBlank(written[nameStart])) ++nameStart;
    size_t nameEnd = nameStart;
    while (nameEnd < written.size() && !IsBlank(written[nameEnd]) && written[nameEnd] != u'=') ++nameEnd;
    PutLines(written.substr(0, nameStart));
    const std::u16string_view name = written.substr(nameStart, nameEnd - nameStart);
    const char16_t* registered = AttrIdToName(attrId);
    AppendInCase(out_, name, registered ? registered : name, settings_.attrsUpperCase);
    PutLines(written.substr(nameEnd));
  } else {
    PutLines(written);
  }

  const char16_t last = written.empty() ? 0 : written.back();
  const bool quoted = last == u'"' || last == u'\'';
  const bool hasEquals = written.find(u'=') != std::u16string_view::npos;
  if (raw) {
    PutLines(raw);
    if (quoted) out_ += last;
    return;
  }
  if (!hasEquals) {
    // A name written alone stays alone until it gets a value.
    if (value.empty()) return;
    out_.append(u"=\"");
  } else if (!quoted) {
    out_ += u'"';
  }
  const char16_t quote = quoted ? last : u'"';
  PutAttributeValue(value, quote);
  out_ += quote;
}

// References for the quote and, with "Encode Entities in Attribute Values",
// for what text would need; references already in the value and server
// markup stay as they are.
void MarkupWriter::PutAttributeValue(std::u16string_view value, char16_t quote) {
  const bool encode = settings_.encodeAttributeEntities;
  size_t i = 0;
  while (i < value.size()) {
    const char16_t c = value[i];
    if (c == u'<') {
      scratch_.Empty();
      int end = ScanRegisteredMarkupAt(value, scratch_, static_cast<int>(i), -1);
      if (end < 0) end = ExtractTagAt(value, scratch_, static_cast<int>(i), -1);
      if (end > static_cast<int>(i)) {
        PutLines(value.substr(i, end - i));
        i = end;
        continue;
      }
    }
    if (c == quote) {
      out_.append(quote == u'"' ? u"&quot;" : u"&#39;");
      ++i;
      continue;
    }
    if (c == u'&' && encode) {
      size_t k = i + 1;
      if (k < value.size() && value[k] == u'#') {
        ++k;
        const bool hex = k < value.size() && (value[k] == u'x' || value[k] == u'X');
        if (hex) ++k;
        const size_t digits = k;
        while (k < value.size() && (hex ? _istxdigit(value[k]) : _istdigit(value[k]))) ++k;
        if (k > digits && k < value.size() && value[k] == u';') {
          out_.append(value.substr(i, k + 1 - i));
          i = k + 1;
          continue;
        }
      } else {
        while (k < value.size() && encoder_->IsNameChar(value[k])) ++k;
        if (k > i + 1 && encoder_->LookupEntity(value.substr(i + 1, k - i - 1))) {
          if (k < value.size() && value[k] == u';') ++k;
          out_.append(value.substr(i, k - i));
          i = k;
          continue;
        }
      }
    }
    size_t next = i + 1;
    while (next < value.size() && value[next] != u'<' && value[next] != quote && value[next] != u'&') ++next;
    PutEncoded(value.substr(i, next - i), !encode);
    i = next;
  }
}

void MarkupWriter::CollectClass(int valueId) {
  const char16_t* value = ValuePool::GetString(valueId, nullptr);
  if (!value || !*value) return;
  if (std::none_of(classNames_.begin(), classNames_.end(), [&](const CString& known) { return known == value; })) {
    classNames_.emplace_back(value);
  }
}
