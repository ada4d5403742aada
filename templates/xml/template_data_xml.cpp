/*
 * Turns template parameters, editable regions and repeats into indented XML appended to the
 * caller's string. The public writer emits the declaration and the root's start tag, hands the
 * body to a writer class that recurses through repeat entries, and then closes the root. That
 * class holds the indent for the whole run and only refers to the caller's form and output, so
 * both must outlive it. A name unfit for XML ends a full write in the named form and leaves
 * partial text behind. Rendering a document fills the form from the document before it calls the
 * same writer.
 */
#include "templates/xml/template_data_xml.h"

#include <iterator>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "templates/data/template_data_scope.h"
#include "templates/files/template_documents.h"
#include "templates/markup/template_urls.h"

namespace {

constexpr int kXmlPreviewLimit = 1000;
constexpr int kXmlIndentStep = 3;
constexpr int kXmlIndentLimit = 100;

// The type value is the index into the table, so the order of the names must follow the numbers of
// the kParam constants. A type outside 0 to 5 gives "***".
const char16_t* XmlTypeName(int type) {
  static constexpr const char16_t* kNames[] = {u"boolean", u"number", u"text", u"color", u"choices", u"URL"};
  return type >= 0 && type < static_cast<int>(std::size(kNames)) ? kNames[type] : u"***";
}

// Attribute values may hold any character of a parameter or a name.
CString EscapeXmlAttribute(const CString& value) {
  CString escaped;
  // One pass over the source text means that the "&" of an entity just written is not escaped
  // again. A single quote may stay as it is, because XmlAttribute delimits its values with double
  // quotes.
  for (int i = 0; i < value.GetLength(); ++i) {
    const char16_t c = value[i];
    if (c == u'&') {
      escaped += u"&amp;";
    } else if (c == u'<') {
      escaped += u"&lt;";
    } else if (c == u'>') {
      escaped += u"&gt;";
    } else if (c == u'"') {
      escaped += u"&quot;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

CString XmlAttribute(const char16_t* name, const CString& value) {
  return CString(u" ") + name + u"=\"" + EscapeXmlAttribute(value) + u"\"";
}

class TemplateXmlWriter {
 public:
  TemplateXmlWriter(const TemplateXmlForm& form, CString& out) : form_(form), out_(out) {}

  // Asked between elements, not inside one, so a preview runs somewhat past the limit and elements
  // already open still get their end tags. A full write is not limited.
  bool Full() const { return form_.preview && out_.GetLength() > kXmlPreviewLimit; }

  void Line(const CString& text) {
    // Only the blanks are capped; indent_ goes on counting so that In and Out stay paired.
    // Contents under 17 nested repeats stand at 3 + 17 * 6 = 105 and are written with 100 blanks.
    const int blanks = indent_ < kXmlIndentLimit ? indent_ : kXmlIndentLimit;
    for (int i = 0; i < blanks; ++i) out_ += u' ';
    out_ += text;
    out_ += form_.newline;
  }
  void In() { indent_ += kXmlIndentStep; }
  void Out() { indent_ -= kXmlIndentStep; }

  CString Content(const CString& text) const {
    // A preview shows "..." for empty text too, while the full form writes no section at all for
    // it.
    if (form_.preview) return u"...";
    CString sections;
    WriteCDATA(sections, text);
    return sections;
  }

  // Parameters come first, then regions, then repeats, whose entries are scopes written by this
  // same method. Stopping at the preview limit still returns true; false means a region name that
  // the named form cannot write. The indent is then left unbalanced, so the caller must stop
  // writing.
  bool WriteScope(const TemplateDataScope& scope, CString& error) {
    for (const auto& [key, param] : scope.Params()) {
      if (Full()) break;
      // Rebasing changes the string in place, so it works on a copy and the page's own data keeps
      // its URL. Source and target get the same site root; only the folders differ.
      CString value = param.value;
      if (param.type == kParamURL && !form_.preview) {
        FixTemplateRelativeURL(value, form_.docFolderURL, form_.docRootURL, form_.targetFolderURL, form_.docRootURL,
                               true);
      }
      Line(CString(u"<parameter") + XmlAttribute(u"name", CString(key.c_str())) +
           XmlAttribute(u"type", XmlTypeName(param.type)) +
           XmlAttribute(u"passthrough", param.declaredPassthrough ? u"true" : u"false") + u">" + Content(value) +
           u"</parameter>");
    }
    for (const auto& [key, editable] : scope.Editables()) {
      if (Full()) break;
      const CString name(key.c_str());
      if (!form_.named) {
        Line(CString(u"<item") + XmlAttribute(u"name", name) + u">" + Content(editable.content) + u"</item>");
        continue;
      }
      CString xmlName = name;
      // A refused name is left unchanged, so a preview goes on with the region name as it stands,
      // such as <bad.name>.
      if (!RegionNameToXMLName(xmlName) && !form_.preview) {
        FormatLocalizedString(error, u"templates/error/bad name for XML", name);
        return false;
      }
      Line(u"<" + xmlName + u">" + Content(editable.content) + u"</" + xmlName + u">");
    }
    for (const auto& [key, repeat] : scope.Repeats()) {
      if (Full()) break;
      Line(CString(u"<repeat") + XmlAttribute(u"name", CString(key.c_str())) + u">");
      In();
      for (const auto& entry : repeat->entries) {
        if (Full()) break;
        Line(u"<repeatEntry>");
        In();
        if (!WriteScope(*entry, error)) return false;
        Out();
        Line(u"</repeatEntry>");
      }
      Out();
      Line(u"</repeat>");
    }
    return true;
  }

 private:
  const TemplateXmlForm& form_;
  CString& out_;
  int indent_ = 0;
};

// The result is false in both branches, so that a caller can report and fail in one return
// statement.
bool ReportXmlError(const CString& error, CString* errorText) {
  if (errorText) {
    *errorText = error;
  } else {
    AfxMessageBox(error, MB_OK);
  }
  return false;
}

// The template's file title: after the last "/", before the last ".".
CString TemplateTitle(const CString& templateRef) {
  // Without a "/" ReverseFind gives -1 and Mid starts at 0, keeping the whole reference.
  // "/Templates/home page.dwt" gives "home page".
  CString title = templateRef.Mid(templateRef.ReverseFind(u'/') + 1);
  const int dot = title.ReverseFind(u'.');
  return dot >= 0 ? title.Left(dot) : title;
}

}  // namespace

// The two special regions are compared before the character test. An underscore in a region name
// is refused because it stands for a space: "two_words" would otherwise share an XML name with
// "two words", and "pre_html" with the region before the HTML element.
bool RegionNameToXMLName(CString& name) {
  if (name == BeforeHTMLRegionName()) {
    name = u"pre_html";
    return true;
  }
  if (name == AfterHTMLRegionName()) {
    name = u"post_html";
    return true;
  }
  // Built aside and assigned only at the end, so a refusal halfway leaves the caller's name whole.
  CString xmlName;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    const bool usable = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    if (c == u' ') {
      xmlName += u'_';
    } else if (usable) {
      xmlName += c;
    } else {
      return false;
    }
  }
  name = xmlName;
  return true;
}

// The whole-name tests have to come first, or "pre_html" would turn into "pre html". There is no
// failure result: other names just have each "_" replaced.
void XMLNameToRegionName(CString& name) {
  if (name == u"pre_html") {
    name = BeforeHTMLRegionName();
  } else if (name == u"post_html") {
    name = AfterHTMLRegionName();
  } else {
    name.Replace(u'_', u' ');
  }
}

void WriteCDATA(CString& out, const CString& text) {
  int at = 0;
  while (at < text.GetLength()) {
    const int found = text.Find(u"]]>", at);
    out += u"<![CDATA[";
    if (found < 0) {
      out += text.Mid(at);
      out += u"]]>";
      return;
    }
    // The cut falls after the two brackets, so the ">" opens the next section and neither section
    // holds the end marker. "]]>]]>" becomes three sections with "]]", ">]]" and ">". That ">"
    // also means that text is left after each cut, so the loop ends through the branch above.
    // Empty text writes nothing.
    out += text.Mid(at, found + 2 - at);
    out += u"]]>";
    at = found + 2;
  }
}

bool WriteTemplateDataAsXML(const TemplateInstanceData& data, const TemplateXmlForm& form, CString& out,
                            CString* errorText) {
  TemplateXmlWriter writer(form, out);
  if (!form.preview) {
    writer.Line(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  }
  CString root = u"templateItems";
  if (form.named) {
    const CString title = TemplateTitle(data.templateRef);
    root = title;
    if (!RegionNameToXMLName(root)) {
      root = title;
      // A preview continues with the title unchanged as the root's name; a full write gives up
      // before the root is written.
      if (!form.preview) {
        CString error;
        return ReportXmlError(FormatLocalizedString(error, u"templates/error/bad template name for XML", title),
                              errorText);
      }
    }
  }
  CString start = u"<" + root;
  if (!form.preview) {
    start += XmlAttribute(u"template", data.templateRef);
    start += XmlAttribute(u"codeOutsideHTMLIsLocked", data.codeOutsideHTMLIsLocked ? u"true" : u"false");
  }
  writer.Line(start + u">");
  writer.In();
  CString error;
  if (!writer.WriteScope(data, error)) return ReportXmlError(error, errorText);
  writer.Out();
  writer.Line(u"</" + root + u">");
  if (writer.Full()) writer.Line(u"...");
  return true;
}

bool RenderDocumentTemplateXML(CorvelDoc* doc, bool named, bool preview, const CString& targetFolderURL, CString& out) {
  if (!doc) return false;
  TemplateInstanceData data(doc->GetEncoding());
  if (!ReadDocumentTemplateData(*doc, data, false)) return false;
  TemplateXmlForm form;
  form.named = named;
  form.preview = preview;
  form.targetFolderURL = targetFolderURL;
  // A document not yet saved has no path, so its folder and site root stay empty.
  if (!doc->GetPathName().IsEmpty()) MakeFolderFileURLs(doc->GetPathName(), form.docFolderURL, form.docRootURL);
  int lineBreak = 10;
  doc->GetSourceFormatProfile().GetLineBreakType(&lineBreak);
  // 3338 is 13 * 256 + 10, the carriage return and line feed in one number. Values other than 13
  // and 3338, including the preset 10, give a line feed.
  form.newline = lineBreak == 13 ? u"\r" : lineBreak == 3338 ? u"\r\n" : u"\n";
  // The writer appends, so text left in the string would stand before the XML declaration.
  out.Empty();
  // With no error string, a name that cannot be written is shown to the user in a message box.
  return WriteTemplateDataAsXML(data, form, out, nullptr);
}
