// The root of the page description, the trailer sections after the last
// page, and the elements that enclose drawing: links, anchors, bookmarks.
#include <string>

#include "printer/driver/base/number_text.h"
#include "printer/driver/document/page_xml_writer.h"

using GrendakBase::FormatUnsigned;
using GrendakBase::SharedString;

namespace {

constexpr char16_t kFormatVersion[] = u"2.01.2300.0";

// Pairs one bit of the restriction flags with the empty element written when that bit is set.
struct RestrictionFlag {
  std::uint32_t flag;
  const char16_t* element;
};
// The order here is the order of the elements in the file. Flags of 13, which is 1 + 4 + 8, give
// noprint, nocopy and noannotations; a bit without a row writes nothing.
constexpr RestrictionFlag kRestrictionFlags[] = {
    {1, u"noprint"}, {2, u"nomodify"}, {4, u"nocopy"}, {8, u"noannotations"}};

const char16_t* TrueOrFalse(bool value) { return value ? u"true" : u"false"; }

}  // namespace

// Must come first in the file, since an XML declaration may stand only at the very start. The root
// element is left open for everything that follows, until WriteRootEnd closes it.
bool PageXmlWriter::WriteDocumentHeader(const SharedString& sourceTitle, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t resolution) {
  WriteXmlHeader();
  std::u16string line;
  OpenElement(line, u"Skellion");
  AddAttributeLine(line, u"xmlns", kDocumentNamespace);
  AddAttributeLine(line, u"xmlns:xsi", kSchemaInstanceNamespace);
  AddAttributeLine(line, u"xmlns:xl", kXLinkNamespace);
  AddAttributeLine(line, u"width", FormatUnsigned(width).View());
  AddAttributeLine(line, u"height", FormatUnsigned(height).View());
  AddAttributeLine(line, u"dpi", FormatUnsigned(resolution).View());
  AddAttributeLine(line, u"version", kFormatVersion);
  // The title is free text and needs escaping: "A & B" becomes "A &amp; B". An empty title leaves
  // the attribute out altogether.
  if (sourceTitle.Length() > 0) AddEscapedAttributeLine(line, u"sourcedoctitle", sourceTitle.View());
  WriteMultiLineStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WriteRootEnd() {
  WriteEndTag(u"Skellion");
  return true;
}

// What is written between this call and WriteLinkEnd lies inside the link, so the two have to be
// paired and nested properly with other elements.
bool PageXmlWriter::WriteLinkStart(const SharedString& href) {
  std::u16string line;
  OpenElement(line, u"link");
  AddAttribute(line, u"xl:type", u"simple");
  // Addresses often contain an ampersand, as in "a?b&c", which may not stand bare in an attribute
  // value.
  AddEscapedAttribute(line, u"xl:href", href.View());
  WriteStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WriteLinkEnd() {
  WriteEndTag(u"link");
  return true;
}

bool PageXmlWriter::WriteGhostAnchorStart(const SharedString& name, const SharedString& xExtent,
                                          const SharedString& yExtent) {
  std::u16string line;
  OpenElement(line, u"ghostanchor");
  AddEscapedAttribute(line, u"name", name.View());
  AddEscapedAttribute(line, u"xextent", xExtent.Length() > 0 ? xExtent.View() : u"extent");
  AddEscapedAttribute(line, u"yextent", yExtent.Length() > 0 ? yExtent.View() : u"extent");
  WriteStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WriteGhostAnchorEnd() {
  WriteEndTag(u"ghostanchor");
  return true;
}

// Like a link, a bookmark stays open until its end call; its name and target are both escaped.
bool PageXmlWriter::WriteBookmarkStart(const SharedString& name, const SharedString& href) {
  std::u16string line;
  OpenElement(line, u"bookmark");
  AddEscapedAttribute(line, u"name", name.View());
  AddEscapedAttribute(line, u"xl:href", href.View());
  AddAttribute(line, u"xl:type", u"simple");
  WriteStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WriteBookmarkEnd() {
  WriteEndTag(u"bookmark");
  return true;
}

// The two addresses appear only when given, while both switches are written in every case, as the
// words true or false.
bool PageXmlWriter::WriteOutputSection(const SharedString& saveTo, const SharedString& mailTo, bool suppressBookmarks,
                                       bool viewResults) {
  std::u16string line;
  OpenElement(line, u"output");
  if (saveTo.Length() > 0) AddEscapedAttributeLine(line, u"saveto", saveTo.View());
  if (mailTo.Length() > 0) AddEscapedAttributeLine(line, u"mailto", mailTo.View());
  AddAttributeLine(line, u"suppress_bookmarks", TrueOrFalse(suppressBookmarks));
  AddAttributeLine(line, u"view_results", TrueOrFalse(viewResults));
  WriteEmptyElementEnd(line);
  return true;
}

// False means that nothing was written. Both passwords are escaped, so "o'pen" is written as
// "o&apos;pen".
bool PageXmlWriter::WriteSecuritySection(const SharedString& accessPassword, const SharedString& restrictionsPassword,
                                         std::uint32_t restrictionFlags) {
  // A restrictions password counts here only together with at least one flag: with no access
  // password, "secret" and flags 0 give no section, while "secret" and flags 1 give one.
  const bool restricted = restrictionsPassword.Length() > 0 && restrictionFlags != 0;
  if (accessPassword.Length() == 0 && !restricted) return false;
  std::u16string line;
  OpenElement(line, u"security");
  WriteStartTagEnd(line);
  if (accessPassword.Length() > 0) {
    // One buffer serves each tag in turn, so the text of the previous one has to go first.
    line.clear();
    OpenElement(line, u"access");
    AddEscapedAttribute(line, u"password", accessPassword.View());
    WriteEmptyElementEnd(line);
  }
  if (restrictionsPassword.Length() > 0) {
    line.clear();
    OpenElement(line, u"restrictions");
    AddEscapedAttribute(line, u"password", restrictionsPassword.View());
    WriteStartTagEnd(line);
    for (const RestrictionFlag& flag : kRestrictionFlags) {
      if (restrictionFlags & flag.flag) WriteEmptyElement(flag.element);
    }
    WriteEndTag(u"restrictions");
  }
  WriteEndTag(u"security");
  return true;
}

// False is returned only for an empty map. A map whose keys are all empty still gives a
// document_info element, with nothing in it.
bool PageXmlWriter::WriteDocumentInfo(const DocumentProperties& properties) {
  if (properties.empty()) return false;
  std::u16string line;
  OpenElement(line, u"document_info");
  WriteStartTagEnd(line);
  // The order is that of the map's comparer, not of insertion, so the same properties give the
  // same text each time.
  for (const auto& [key, value] : properties) {
    // A property without a key is dropped; one with an empty value is kept and written as
    // value="".
    if (key.Length() == 0) continue;
    line.clear();
    OpenElement(line, u"document_property");
    AddEscapedAttributeLine(line, u"key", key.View());
    AddEscapedAttributeLine(line, u"value", value.View());
    WriteEmptyElementEnd(line);
  }
  WriteEndTag(u"document_info");
  return true;
}
