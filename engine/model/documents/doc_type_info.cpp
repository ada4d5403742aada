/*
 * Classifies a DOCTYPE directive by its text. SetDoctypeRun copies the directive's markup into the
 * record and has ParseDoctypeText derive kind, version and flavour from it. Parsing works on a
 * lower-cased copy and looks first for the layout-engine identifier, which alone carries a version
 * and a flavour; other texts are sorted by the words they contain.
 */
#include "engine/model/documents/doc_type_info.h"

#include "engine/model/runs/run.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// Spelled in lower case because the text is lowered before the search; the leading quote ties the
// match to the start of a quoted identifier.
constexpr char16_t kLayoutEngineId[] = u"\"-//orvanel//tlextension layout-engine";

// Leading decimal digits of text[first, last); none give 0. Saturates
// rather than overflowing on absurd version numbers.
int LeadingNumber(const CString& text, int first, int last) {
  // The value is capped before it grows past 31 bits, so the next multiplication by ten still fits
  // in 64.
  long long value = 0;
  for (int i = first; i < last && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 0x7fffffff) return 0x7fffffff;
  }
  return static_cast<int>(value);
}

bool StartsAt(const CString& text, int at, const char16_t* prefix) {
  for (int i = 0; prefix[i]; ++i) {
    if (at + i >= text.GetLength() || text[at + i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void DocTypeInfo::SetDoctypeRun(Run* run, DWORD owner) {
  doctypeText = run ? run->AsDirective()->markup : CString();
  doctypeRun = run;
  ownerWord = owner;
  // The version is reset first because parsing writes it just for layout-engine texts. Without a
  // run, HTML 4, layout-engine and owner-set kinds stay as they are.
  if (!keepKind) {
    flavour = DOCTYPE_FLAVOUR_NONE;
    majorVersion = 4;
    minorVersion = 0;
    if (run) {
      ParseDoctypeText();
    } else if (kind == DOCTYPE_UNKNOWN || kind == DOCTYPE_XHTML) {
      kind = DOCTYPE_OTHER;
    }
  } else if (run) {
    // Parsing a copy shields kind and flavour; just the version comes back. The copy already holds
    // the new text.
    DocTypeInfo parsed(*this);
    parsed.ParseDoctypeText();
    majorVersion = parsed.majorVersion;
    minorVersion = parsed.minorVersion;
  }
}

void DocTypeInfo::ParseDoctypeText() {
  CString text(doctypeText);
  text.MakeLower();
  int at = text.Find(kLayoutEngineId, 1);
  if (at >= 0) {
    kind = DOCTYPE_LAYOUT_ENGINE;
    int i = at + static_cast<int>(std::char_traits<char16_t>::length(kLayoutEngineId));
    while (i < text.GetLength() && IsBlank(text[i])) ++i;
    const int quote = text.Find(u'"', i);
    const int slash = text.Find(u'/', i);
    int dot = text.Find(u'.', i);
    // Without a dot the version ends at the slash or the closing quote: "7" gives 7.0, while
    // "6.2//floater" gives 6 and 2.
    if (dot < 0) dot = slash >= 0 ? slash : quote;
    if (i <= dot && dot <= quote) {
      majorVersion = LeadingNumber(text, i, dot);
      if (dot < slash) {
        minorVersion = LeadingNumber(text, dot + 1, slash);
      } else if (dot < quote) {
        minorVersion = LeadingNumber(text, dot + 1, quote);
      } else {
        minorVersion = 0;
      }
      // Versions below 4 are raised to 4.0, so "3//pi" reads as 4.0 but keeps its flavour.
      if (majorVersion < 4) {
        majorVersion = 4;
        minorVersion = 0;
      }
    }
    // A slash past the closing quote belongs to later text, such as a system identifier, and names
    // no flavour.
    if (slash < 0 || slash > quote) {
      flavour = DOCTYPE_FLAVOUR_NONE;
    } else if (StartsAt(text, slash, u"//pi")) {
      flavour = DOCTYPE_FLAVOUR_PI;
    } else if (StartsAt(text, slash, u"//floater")) {
      flavour = DOCTYPE_FLAVOUR_FLOATER;
    } else {
      flavour = DOCTYPE_FLAVOUR_NONE;
    }
    return;
  }
  // An owner-set kind stops the word tests below; a layout-engine text has already replaced it
  // above.
  if (kind == DOCTYPE_OWNER_SET) return;
  if (text.Find(u"xhtml", 1) >= 0) {
    kind = DOCTYPE_XHTML;
  } else if (text.Find(u"html 4", 1) >= 0) {
    kind = DOCTYPE_HTML4;
  } else {
    kind = DOCTYPE_OTHER;
  }
}

DocTypeInfo& DefaultDocTypeInfo() {
  static DocTypeInfo record;
  return record;
}
