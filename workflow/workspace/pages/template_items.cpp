/*
 * Writes named values and repeated groups as an XML text, and fills a page template from such a
 * text. The writer appends each element to one string in call order, so correct nesting is up to
 * its caller. FillTemplate parses the whole XML into a tree of Scope values, then walks the
 * template with a stack of pointers into that tree, the innermost entry on top. Neither step
 * reports an error to its caller.
 */
#include "workflow/workspace/pages/template_items.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char16_t kCDataOpen[] = u"<![CDATA[";
constexpr char16_t kCDataClose[] = u"]]>";

// A CDATA section cannot hold its own end: the value goes on in a second
// section after "]]".
CString CData(const CString& value) {
  // For "a]]>b" the first section holds "a]]" and the second ">b"; ValueUntil joins them to
  // "a]]>b" again.
  CString safe = value;
  safe.Replace(kCDataClose, u"]]]]><![CDATA[>");
  return CString(kCDataOpen) + safe + kCDataClose;
}

// The name is escaped because it stands in a quoted attribute; the value needs no escaping inside
// its section. ItemsReader takes back only name and value, so type and passthrough do not affect
// FillTemplate.
void AppendParameter(CString& text, const CString& name, const char16_t* type, const CString& value, bool passthrough) {
  text += u"<parameter name=\"" + EscapeMarkup(name) + u"\" type=\"" + type + u"\" passthrough=\"" +
          (passthrough ? u"true" : u"false") + u"\">" + CData(value) + u"</parameter>";
}

// One level of the parsed items: the top, or a single repeat entry. Parameters and items share a
// map, so a later one replaces an earlier one of the same name.
struct Scope {
  std::map<std::u16string, CString> items;
  std::map<std::u16string, std::vector<Scope>> repeats;
};

// Reads forward only, so one reader gives its items once. It keeps a reference to the text, which
// must outlive it.
class ItemsReader {
 public:
  explicit ItemsReader(const CString& text) : text_(text) {}

  Scope Read() {
    Scope top;
    ReadInto(top);
    return top;
  }

 private:
  bool At(const char16_t* prefix) const { return text_.Mid(pos_, CString(prefix).GetLength()) == prefix; }
  void Skip(const char16_t* prefix) { pos_ += CString(prefix).GetLength(); }

  // Moves pos_ past the tag even when the attribute is missing, which gives an empty string. The
  // first ">" ends the tag; EscapeMarkup leaves none in a written name.
  CString AttributeOfTag(const char16_t* attribute) {
    const int end = text_.Find(u'>', pos_);
    const CString tag = text_.Mid(pos_, end < 0 ? text_.GetLength() - pos_ : end - pos_);
    pos_ = end < 0 ? text_.GetLength() : end + 1;
    const CString key = CString(attribute) + u"=\"";
    const int at = tag.Find(key);
    if (at < 0) return CString();
    const int start = at + key.GetLength();
    const int close = tag.Find(u'"', start);
    return tag.Mid(start, close < 0 ? tag.GetLength() - start : close - start);
  }

  // The CDATA sections up to the closing tag, joined.
  CString ValueUntil(const char16_t* closing) {
    CString value;
    while (pos_ < text_.GetLength()) {
      // Sections are tested before the closing tag and taken whole, so a closing tag inside a
      // value does not end it. Text outside sections is dropped.
      if (At(kCDataOpen)) {
        Skip(kCDataOpen);
        const int end = text_.Find(kCDataClose, pos_);
        if (end < 0) break;
        value += text_.Mid(pos_, end - pos_);
        pos_ = end + 3;
      } else if (At(closing)) {
        Skip(closing);
        return value;
      } else {
        ++pos_;
      }
    }
    pos_ = text_.GetLength();
    return value;
  }

  // Until the closing tag of the scope's element (or the end).
  void ReadInto(Scope& scope) {
    while (pos_ < text_.GetLength()) {
      const int open = text_.Find(u'<', pos_);
      if (open < 0) break;
      pos_ = open;
      if (At(u"<parameter ")) {
        // The name is read first because that moves pos_ to the content where ValueUntil starts.
        const CString name = AttributeOfTag(u"name");
        scope.items[std::u16string(name.View())] = ValueUntil(u"</parameter>");
      } else if (At(u"<item ")) {
        const CString name = AttributeOfTag(u"name");
        scope.items[std::u16string(name.View())] = ValueUntil(u"</item>");
      } else if (At(u"<repeat ")) {
        // A second repeat of the same name in this scope adds its entries to the first one's.
        std::vector<Scope>& entries = scope.repeats[std::u16string(AttributeOfTag(u"name").View())];
        ReadEntries(entries);
      } else if (At(u"</repeatEntry>") || At(u"</repeat>")) {
        // The closing tag stays unread: ReadEntries looks at it to tell the end of an entry from
        // the end of the repeat.
        return;
      } else {
        // Steps past the "<" of a tag not handled here, such as the XML declaration, or the search
        // would find it again.
        ++pos_;
      }
    }
  }

  void ReadEntries(std::vector<Scope>& entries) {
    while (pos_ < text_.GetLength()) {
      const int open = text_.Find(u'<', pos_);
      if (open < 0) break;
      pos_ = open;
      if (At(u"<repeatEntry>")) {
        Skip(u"<repeatEntry>");
        // Filled in place: nested repeats grow vectors of their own, so the reference from back()
        // stays valid during the call.
        entries.emplace_back();
        ReadInto(entries.back());
        if (At(u"</repeatEntry>")) Skip(u"</repeatEntry>");
      } else if (At(u"</repeat>")) {
        Skip(u"</repeat>");
        return;
      } else {
        ++pos_;
      }
    }
  }

  const CString& text_;
  int pos_ = 0;
};

constexpr char16_t kRepeatBegin[] = u"<!-- TemplateBeginRepeat name=\"";
constexpr char16_t kRepeatEnd[] = u"<!-- TemplateEndRepeat -->";
constexpr char16_t kIfBegin[] = u"<!-- TemplateBeginIf cond=\"";
constexpr char16_t kIfEnd[] = u"<!-- TemplateEndIf -->";
constexpr char16_t kItemOpen[] = u"@@(";
constexpr char16_t kItemClose[] = u")@@";

class TemplateFiller {
 public:
  explicit TemplateFiller(const CString& text) : text_(text) {}

  CString Fill(const Scope& top) {
    std::vector<const Scope*> scopes{&top};
    CString out;
    Render(0, text_.GetLength(), scopes, out);
    return out;
  }

 private:
  // The end of the region opened just before from (its closing marker's
  // position), with nested regions of the same kind skipped.
  int RegionEnd(int from, const char16_t* begin, const char16_t* end) const {
    int depth = 1;
    int pos = from;
    while (true) {
      const int nextEnd = text_.Find(end, pos);
      // A region without an end marker runs to the end of the template.
      if (nextEnd < 0) return text_.GetLength();
      const int nextBegin = text_.Find(begin, pos);
      // With an inner region inside, depth goes 1, 2 at the inner begin, 1 at the inner end, and 0
      // at the end that belongs to the outer one.
      if (nextBegin >= 0 && nextBegin < nextEnd) {
        ++depth;
        pos = nextBegin + 1;
        continue;
      }
      if (--depth == 0) return nextEnd;
      pos = nextEnd + 1;
    }
  }

  // The name between the opening marker's quote and its "\" -->", and
  // where the region's content starts.
  bool MarkerName(int at, const char16_t* begin, CString& name, int& contentStart) const {
    const int start = at + CString(begin).GetLength();
    const int quote = text_.Find(u'"', start);
    const int close = quote < 0 ? -1 : text_.Find(u"-->", quote);
    if (close < 0) return false;
    name = text_.Mid(start, quote - start);
    contentStart = close + 3;
    return true;
  }

  // Searches from the innermost entry outwards, so an entry's own value hides an outer one of the
  // same name. Null means that no scope has it.
  static const CString* Lookup(const std::vector<const Scope*>& scopes, const CString& name) {
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
      const auto found = (*scope)->items.find(std::u16string(name.View()));
      if (found != (*scope)->items.end()) return &found->second;
    }
    return nullptr;
  }

  // A repeat that is present but empty still counts as found and hides an outer one.
  static const std::vector<Scope>* Repeat(const std::vector<const Scope*>& scopes, const CString& name) {
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
      const auto found = (*scope)->repeats.find(std::u16string(name.View()));
      if (found != (*scope)->repeats.end()) return &found->second;
    }
    return nullptr;
  }

  int NextMarker(int pos, int end) const {
    int next = end;
    for (const char16_t* marker : {kRepeatBegin, kIfBegin, kItemOpen}) {
      // The search runs over the whole template; starting next at end discards markers beyond the
      // current region.
      const int at = text_.Find(marker, pos);
      if (at >= 0 && at < next) next = at;
    }
    return next;
  }

  void Render(int pos, int end, std::vector<const Scope*>& scopes, CString& out) const {
    while (pos < end) {
      const int at = NextMarker(pos, end);
      out += text_.Mid(pos, at - pos);
      if (at >= end) return;
      CString name;
      int content = 0;
      if (text_.Mid(at, 3) == kItemOpen) {
        const int close = text_.Find(kItemClose, at);
        // An item marker not closed within this region is copied as plain text.
        if (close < 0 || close >= end) {
          out += text_.Mid(at, end - at);
          return;
        }
        // In "@@(Title)@@" at 0, close is 8, so the name is the 5 characters from 3, and pos
        // becomes 11. The value goes straight to the output, so markers inside it are not
        // expanded.
        if (const CString* value = Lookup(scopes, text_.Mid(at + 3, close - at - 3))) out += *value;
        pos = close + 3;
      } else if (text_.Mid(at, CString(kRepeatBegin).GetLength()) == kRepeatBegin) {
        if (!MarkerName(at, kRepeatBegin, name, content)) return;
        // Cut to the enclosing region, so a missing or misplaced end marker cannot carry the
        // content beyond it.
        const int regionEnd = std::min(RegionEnd(content, kRepeatBegin, kRepeatEnd), end);
        if (const std::vector<Scope>* entries = Repeat(scopes, name)) {
          for (const Scope& entry : *entries) {
            scopes.push_back(&entry);
            Render(content, regionEnd, scopes, out);
            scopes.pop_back();
          }
        }
        // If the region was cut at end, this lands beyond it and the loop stops.
        pos = regionEnd + CString(kRepeatEnd).GetLength();
      } else {
        if (!MarkerName(at, kIfBegin, name, content)) return;
        const int regionEnd = std::min(RegionEnd(content, kIfBegin, kIfEnd), end);
        const CString* value = Lookup(scopes, name);
        // A missing name counts as false, like a value other than "true" in whatever case.
        if (value && value->CompareNoCase(u"true") == 0) Render(content, regionEnd, scopes, out);
        pos = regionEnd + CString(kIfEnd).GetLength();
      }
    }
  }

  const CString& text_;
};

}  // namespace

// Each character is handled once, so the added "&" is not escaped again, but text that is already
// escaped would be. The single quote is kept, so attributes need double quotes.
CString EscapeMarkup(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    switch (const char16_t c = text[i]) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

TemplateItemsWriter::TemplateItemsWriter()
    : text_(u"<?xml version=\"1.0\"?><templateItems template=\"\" codeOutsideHTMLIsLocked=\"false\">") {}

void TemplateItemsWriter::Parameter(const CString& name, bool value, bool passthrough) {
  AppendParameter(text_, name, u"boolean", value ? u"true" : u"false", passthrough);
}

void TemplateItemsWriter::TextParameter(const CString& name, const CString& value, bool passthrough) {
  AppendParameter(text_, name, u"text", value, passthrough);
}

void TemplateItemsWriter::Item(const CString& name, const CString& value) {
  text_ += u"<item name=\"" + EscapeMarkup(name) + u"\">" + CData(value) + u"</item>";
}

// Entries must follow directly: ReadEntries passes over an item written outside an entry.
void TemplateItemsWriter::BeginRepeat(const CString& name) {
  text_ += u"<repeat name=\"" + EscapeMarkup(name) + u"\">";
}

void TemplateItemsWriter::BeginEntry() { text_ += u"<repeatEntry>"; }

void TemplateItemsWriter::EndEntry() { text_ += u"</repeatEntry>"; }

void TemplateItemsWriter::EndRepeat() { text_ += u"</repeat>"; }

// text_ itself stays open, so a second call gives the same document.
CString TemplateItemsWriter::Finish() { return text_ + u"</templateItems>"; }

CString FillTemplate(const CString& templateText, const CString& itemsXml) {
  // Kept in a local because the filler's stack points into it.
  const Scope items = ItemsReader(itemsXml).Read();
  return TemplateFiller(templateText).Fill(items);
}
