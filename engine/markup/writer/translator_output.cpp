/*
 * Recognises a run that stands in for server markup and recovers that markup. FindTranslatorOutput
 * picks the form by the kind of run: a lock is followed along its siblings to its end mark and its
 * markup unescaped, a placeholder is a single element whose markup is taken as it stands. The
 * output is filled only on success, so a caller must test the result before using it.
 */
#include "engine/markup/writer/translator_output.h"

#include <cwctype>
#include <string_view>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"

// Works in one pass and doesn't look again at what it wrote: %3cb%3E gives <b>, while %253C stays
// as it is. A cut-off escape at the end is copied. The output is emptied first, so it must not be
// the input string.
void UnescapeLockedMarkup(const CString& text, CString& out) {
  out.Empty();
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    if (text[i] == u'%' && i + 2 < length && text[i + 1] == u'3') {
      const char16_t code = static_cast<char16_t>(std::towupper(text[i + 2]));
      if (code == u'C' || code == u'E') {
        out += code == u'C' ? u'<' : u'>';
        i += 2;
        continue;
      }
    }
    if (text[i] == u'%' && i + 2 < length && text[i + 1] == u'2' && text[i + 2] == u'2') {
      out += u'"';
      i += 2;
      continue;
    }
    out += text[i];
  }
}

void EscapeLockedMarkup(const CString& text, CString& out) {
  out.Empty();
  for (int i = 0; i < text.GetLength(); ++i) {
    switch (text[i]) {
      case u'"': out += u"%22"; break;
      case u'<': out += u"%3C"; break;
      case u'>': out += u"%3E"; break;
      default: out += text[i];
    }
  }
}

namespace {

bool IsLockMark(const Run* run, int tag) { return run->kind == RUN_EMPTY_TAG && run->tag == tag; }

bool FindLock(Run* begin, TranslatorOutput& output) {
  const char16_t* original = begin->GetAttribute(ATTR_ORIG, nullptr, false);
  if (!original) return false;
  for (Run* run = begin->NextRaw(); run; run = run->NextRaw()) {
    // A second begin mark before any end mark means the first lock was never closed.
    if (IsLockMark(run, TAG_QV_BEGINLOCK)) return false;
    if (IsLockMark(run, TAG_QV_ENDLOCK)) {
      UnescapeLockedMarkup(CString(original), output.source);
      output.last = run;
      return true;
    }
  }
  return false;
}

bool FindPlaceholder(Run* run, TranslatorOutput& output) {
  const char16_t* name = TagIdToName(run->tag);
  if (!name || std::u16string_view(name).size() < 4 || std::towlower(name[0]) != u'q' ||
      std::towlower(name[1]) != u'v' || name[2] != u':') {
    return false;
  }
  // The attribute is looked up by name; an id of zero or less means no usable attribute, hence no
  // placeholder.
  const int translator = AttrNameToIdIgnoringCase(u"translator", false);
  const char16_t* source = run->GetAttribute(ATTR_SOURCE, nullptr, false);
  if (translator <= 0 || !source || !run->GetAttribute(translator, nullptr, false)) return false;
  output.source = source;
  output.last = run;
  return true;
}

}  // namespace

bool FindTranslatorOutput(Run* run, TranslatorOutput& output) {
  if (IsLockMark(run, TAG_QV_BEGINLOCK)) return FindLock(run, output);
  return run->kind == RUN_ELEMENT && FindPlaceholder(run, output);
}
