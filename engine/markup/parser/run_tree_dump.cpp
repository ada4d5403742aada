#include "engine/markup/parser/run_tree_dump.h"

#include <cstdio>
#include <string_view>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"
#include "platform/base/strings/utf.h"

namespace {

// Internal attributes that the tag line itself shows.
bool ShownInTag(int attrId) {
  return attrId == ATTR_ORIG_START_TAG_NAME || attrId == ATTR_ORIG_END_TAG_NAME || attrId == ATTR_START_TAG_TRAILER ||
         attrId == ATTR_END_TAG_TRAILER || attrId == ATTR_OMIT_END_TAG || attrId == ATTR_TEXT_ENTITY_NAME;
}

bool IsPseudoAttribute(int attrId) { return attrId >= ATTR_ABSOLUTELY_POSITIONED && attrId <= ATTR_LAYOUT_CELL; }

void AppendEscaped(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\\') {
      out += "\\\\";
    } else if (ch == u'\n') {
      out += "\\n";
    } else if (ch == u'\r') {
      out += "\\r";
    } else if (ch == u'\t') {
      out += "\\t";
    } else if (ch < 0x20 || ch == 0x7F || ch == 0xFFFD || ch == 0xFFFF ||
               (ch >= 0xD800 && ch <= 0xDFFF &&
                !(pl::IsHighSurrogate(ch) && i + 1 < text.size() && pl::IsLowSurrogate(text[i + 1])))) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\u{%X}", static_cast<unsigned>(ch));
      out += hex;
    } else if (pl::IsHighSurrogate(ch)) {
      out += pl::ToUtf8(text.substr(i++, 2));
    } else {
      out += pl::ToUtf8(text.substr(i, 1));
    }
  }
}

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  AppendEscaped(out, text);
  out += '"';
}

std::u16string_view Internal(const Run* run, int attrId) {
  const char16_t* value = run->internalAttrs.GetValue(attrId, nullptr);
  return value ? std::u16string_view(value) : std::u16string_view();
}

std::u16string_view TagName(int tag) {
  const char16_t* name = TagIdToName(tag);
  return name ? std::u16string_view(name) : std::u16string_view(u"?");
}

// Each attribute as it would be written: its source form, its raw value
// and the closing quote, or name="value" when it has no form; the decoded
// value follows when it differs from the raw one.
void AppendAttributes(std::string& out, const Run* run) {
  const AttrEntry* cursor = run->attrs.entries;
  int attrId, valueId, extraId;
  while (AttrList::NextEntryEx(cursor, &attrId, &valueId, &extraId)) {
    const std::u16string_view value = ValuePool::GetString(valueId, u"");
    const std::u16string_view form = Internal(run, attrId);
    if (form.empty()) {
      out += ' ';
      const char16_t* name = AttrIdToName(attrId);
      AppendEscaped(out, name ? name : u"?");
      out += "=";
      AppendQuoted(out, value);
      continue;
    }
    const std::u16string_view raw = extraId == kNoValue ? value : ValuePool::GetString(extraId, u"");
    AppendEscaped(out, form);
    AppendEscaped(out, raw);
    if (form.back() == u'"' || form.back() == u'\'') AppendEscaped(out, form.substr(form.size() - 1));
    if (raw != value) {
      out += "[=";
      AppendEscaped(out, value);
      out += ']';
    }
  }
}

void AppendPseudoAttributes(std::string& out, const Run* run) {
  InternalPairCursor cursor;
  run->internalAttrs.Begin(cursor);
  int attrId, valueId;
  while (InternalTable::NextPair(cursor, &attrId, &valueId)) {
    if (!IsPseudoAttribute(attrId) || (run->kind != RUN_DIRECTIVE && ShownInTag(attrId))) continue;
    out += ' ';
    AppendEscaped(out, AttrIdToName(attrId));
    out += '=';
    AppendEscaped(out, InternalPool::GetString(valueId, u""));
  }
}

void AppendTag(std::string& out, const Run* run) {
  const std::u16string_view written = Internal(run, ATTR_ORIG_START_TAG_NAME);
  out += '<';
  AppendEscaped(out, written.empty() ? TagName(run->tag) : written);
  AppendAttributes(out, run);
  AppendEscaped(out, Internal(run, ATTR_START_TAG_TRAILER));
  out += '>';
  if (run->kind == RUN_EMPTY_TAG) return;
  if (!Internal(run, ATTR_OMIT_END_TAG).empty()) {
    out += " (end omitted)";
    return;
  }
  std::u16string_view endName = Internal(run, ATTR_ORIG_END_TAG_NAME);
  if (endName.empty()) endName = written;
  out += " <";
  if (endName.empty() || endName.front() != u'!') out += '/';
  AppendEscaped(out, endName.empty() ? TagName(run->tag) : endName);
  AppendEscaped(out, Internal(run, ATTR_END_TAG_TRAILER));
  out += '>';
}

void AppendRun(std::string& out, const Run* run) {
  switch (run->kind) {
    case RUN_TEXT: {
      const TextRun* text = run->AsText();
      const std::u16string_view chars(text->text ? text->text : u"", static_cast<size_t>(text->length));
      if (run->tag == TEXT_ENTITY) {
        AppendEscaped(out, Internal(run, ATTR_TEXT_ENTITY_NAME));
        out += " -> ";
      } else if (run->tag == TEXT_BLANK) {
        out += '_';
      }
      AppendQuoted(out, chars);
      break;
    }
    case RUN_DIRECTIVE:
      out += 'D';
      if (run->tag < kFirstRunTimeTagId) {
        out += std::to_string(run->tag);
      } else {
        AppendEscaped(out, TagName(run->tag));
      }
      out += ' ';
      AppendQuoted(out, run->AsDirective()->markup.View());
      break;
    case RUN_VERBATIM:
      out += 'V' + std::to_string(static_cast<const VerbatimRun*>(run)->errorCode) + ' ';
      AppendQuoted(out, static_cast<const VerbatimRun*>(run)->markup.View());
      break;
    case RUN_CONTAINER: out += "#container"; break;
    default:
      AppendTag(out, run);
      if (run->kind == RUN_OBJECT_ELEMENT) out += " (object)";
      break;
  }
  AppendPseudoAttributes(out, run);
  out += '\n';
}

}  // namespace

std::string DumpRunTree(const Run* top) {
  std::string out;
  if (!top) return out;
  const Run* run = top;
  int depth = 0;
  for (;;) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    AppendRun(out, run);
    if (const Run* child = run->FirstChildRaw()) {
      run = child;
      ++depth;
      continue;
    }
    while (run != top && !run->NextRaw()) {
      run = run->parent;
      --depth;
    }
    if (run == top) return out;
    run = run->NextRaw();
  }
}
