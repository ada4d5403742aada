/*
 * Walks a page once and fills the caller's TemplateInstanceData, which also serves as the root
 * scope. Tags arrive through StartTag, SetAttribute, EndStartTag, EndTag and EndEndTag, comments
 * through Directive; both forms keep the same element stack and end in the same declaring methods
 * of the base class. data_.isInstance steers the whole walk: until a marker sets it, other
 * instance markup is skipped and HEAD and BODY become regions. Text outside the html element is
 * stored as two more regions, which Parse removes again when the page is locked there.
 */
#include "templates/parse/instance_parser.h"

#include <string>

#include "engine/model/names/tag_ids.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/chartype.h"
#include "templates/parse/template_text_ops.h"

namespace {

constexpr std::u16string_view kInstanceTagPrefix = u"QVTInstance:";

// Only the text is lowercased, so the prefix has to be given in lowercase to match.
bool InstanceTextStartsWith(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  std::u16string head(text.substr(0, prefix.size()));
  pl::LowerInPlace(head.data(), head.size());
  return head == prefix;
}

bool IsXmlDeclarationText(std::u16string_view text) {
  return InstanceTextStartsWith(text, u"<?xml") || InstanceTextStartsWith(text, u"<?php echo \"<?xml");
}

bool IsInstanceStructure(int id) {
  return id == TAG_QVTINSTANCE_EDITABLE || id == TAG_QVTINSTANCE_FILEINSTANCE || id == TAG_QVTINSTANCE_PARAM ||
         id == TAG_QVTINSTANCE_REPEAT || id == TAG_QVTINSTANCE_REPEATENTRY;
}

// Relies on the template tag ids lying in one unbroken run between these two constants.
bool IsTemplateKeyword(int id) { return id >= TAG_QVTEMPLATE_EDITABLE && id <= TAG_QVTEMPLATE_REPEAT; }

// Server-page directives that say how the page is served, not what it shows.
constexpr std::u16string_view kServingDirectives[][2] = {
    {u"<%@LANGUAGE=", u"%>"},
    {u"<%@ Page Language", u"%>"},
    {u"<%@page contentType", u"%>"},
    {u"<%@ page contentType", u"%>"},
    {u"<bqprocessingdirective pageEncoding=", u">"},
    {u"<bqset setEncoding(\"URL\",", u">"},
    {u"<bqset setEncoding(\"Form\",", u">"},
    {u"<bqcontent type=\"text/html; charset=", u">"},
};

// Falls back to the key when no string is found, since BeginEditable rejects an empty name.
CString LocalizedRegionName(const char16_t* key) {
  CString name;
  GetLocalizedString(name, key);
  return name.IsEmpty() ? CString(key) : name;
}

}  // namespace

// The data is both the root scope and data_, so declarations outside repeats land directly in it.
// CDATA markers are kept in captured text.
InstanceParser::InstanceParser(EntityEncoder* encoder, TemplateInstanceData& data, bool isTemplate,
                               InstanceBehaviorLookup* behaviors)
    : DataCaptureParser(encoder, false, &data),
      data_(data),
      isTemplate_(isTemplate),
      behaviors_(behaviors),
      beforeHTMLName_(LocalizedRegionName(u"templates/region before HTML")),
      afterHTMLName_(LocalizedRegionName(u"templates/region after HTML")) {}

bool InstanceParser::Parse(const CString& text, const CString& sourceName) {
  const bool ok = ParseText(text, sourceName);
  // The lock can be read after the html start tag, when the text before it is already stored, so
  // the regions are taken out only once the whole text is read.
  if (ok && data_.codeOutsideHTMLIsLocked) {
    data_.RemoveEditable(beforeHTMLName_);
    data_.RemoveEditable(afterHTMLName_);
  }
  return ok;
}

// The file marker is exempt because it is what turns isInstance on. Start and end handlers must
// both apply this test, or the element stack would lose its pairing.
bool InstanceParser::IsIgnoredInstanceTag(int id) const {
  return !data_.isInstance && id != TAG_QVTINSTANCE_FILEINSTANCE;
}

bool InstanceParser::InnermostIs(int id) const {
  const Element* innermost = InnermostElement();
  return innermost && innermost->id == id;
}

bool InstanceParser::InnermostIsEditable() const {
  return InnermostIs(TAG_QVTINSTANCE_EDITABLE) || InnermostIs(TAG_QV_EDITABLE);
}

// An open parameter may hold no tag, an open repeat only an entry, and an entry needs a current
// repeat. True after a reported error means that the caller carries on with the tag.
bool InstanceParser::CheckStartContext(int id, std::u16string_view given, bool tagForm) {
  if (InnermostIs(TAG_QVTINSTANCE_PARAM)) {
    ErrorByKey(u"templates/error/bad subtag", InnermostElement()->name);
    return ContinueAfterError();
  }
  if (InnermostIs(TAG_QVTINSTANCE_REPEAT)) {
    if (id == TAG_QVTINSTANCE_REPEATENTRY) return true;
    CheckCapitalization(
        given, tagForm ? u"QVTInstance:RepeatEntry" : u"InstanceBeginRepeatEntry",
        tagForm ? u"templates/error/bad instance Repeat subtag" : u"templates/error/bad instance Repeat subcomment");
    return ContinueAfterError();
  }
  if (id == TAG_QVTINSTANCE_REPEATENTRY && !HasCurrentRepeat()) {
    ErrorByKey(tagForm ? u"templates/error/bad RepeatEntry context"
                       : u"templates/error/bad RepeatEntry comment context");
    return ContinueAfterError();
  }
  return true;
}

// An open parameter or repeat can be ended only by its own end form; any other end is reported
// against it.
bool InstanceParser::CheckEndContext(int id, bool tagForm) {
  if (InnermostIs(TAG_QVTINSTANCE_PARAM) && id != TAG_QVTINSTANCE_PARAM) {
    ErrorByKey(u"templates/error/bad subtag", InnermostElement()->name);
    return ContinueAfterError();
  }
  if (InnermostIs(TAG_QVTINSTANCE_REPEAT) && id != TAG_QVTINSTANCE_REPEAT) {
    ErrorByKey(tagForm ? u"templates/error/bad instance Repeat subtag"
                       : u"templates/error/bad instance Repeat subcomment");
    return ContinueAfterError();
  }
  return true;
}

bool InstanceParser::StartTag(std::u16string_view name) {
  if (!ClosePendingElement()) return false;
  SimpleParser::StartTag(name);
  const int id = CurrentElementId();
  // Type and handlers belong to one input tag, so what an earlier one left is dropped.
  if (id == TAG_INPUT) {
    inputType_.Empty();
    waitingEvents_.clear();
  }
  // Every tag, not only the instance's own: markup between the entries of a
  // repeat belongs to no entry and would be lost.
  if (!CheckStartContext(id, name, true)) return false;
  const bool instanceTag = name.starts_with(kInstanceTagPrefix);
  if (instanceTag) {
    // Skipped before PushElement, just as EndTag returns before PopElement.
    if (IsIgnoredInstanceTag(id)) return true;
    if (InnermostIsEditable()) {
      ErrorByKey(u"templates/error/tag in editable", StartTagDisplayName(name));
      return ContinueAfterError();
    }
    PushElement(id, StartTagDisplayName(name), id == TAG_QVTINSTANCE_PARAM);
  } else if (isTemplate_ && name.starts_with(u"QVTemplate:")) {
    // A template tag inside an open region of a template means that its content has to be stored
    // as markup, which EndEditable reads from this mark.
    if (IsEditableOpen()) MarkEditableHoldsExpressions();
  } else if (!data_.isInstance && (id == TAG_HEAD || id == TAG_BODY)) {
    // HEAD and BODY are put on the stack only while the page is no instance, because only then do
    // they bound regions.
    PushElement(id, CString(name), false);
  } else if (id == TAG_HTML) {
    facts_.sawHtmlStart = true;
    CaptureBeforeHTML(StartTagOffset(name));
  }
  switch (id) {
    case TAG_QVTINSTANCE_FILEINSTANCE:
      // Marks the page at once, before the attributes come; SetAttribute then adds the template
      // and the lock.
      NoteInstanceMarker(CString(), CString());
      BeginCapture();
      break;
    case TAG_QVTINSTANCE_EDITABLE:
    case TAG_QVTINSTANCE_PARAM:
    case TAG_QVTINSTANCE_REPEAT: BeginCapture(); break;
    case TAG_QVTINSTANCE_REPEATENTRY:
      if (!HasCurrentRepeat()) {
        ErrorByKey(u"templates/error/bad RepeatEntry context");
        return ContinueAfterError();
      }
      // The entry's scope opens already at its start tag, without waiting for attributes.
      return BeginRepeatEntry();
    default: break;
  }
  return true;
}

bool InstanceParser::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                                  std::u16string_view rawValue, bool hasValue) {
  if (!DataCaptureParser::SetAttribute(name, value, sourceText, rawValue, hasValue)) return false;
  const int id = CurrentElementId();
  // The prefix test together with the length of 4 makes a comparison that ignores case.
  if (id == TAG_INPUT && InstanceTextStartsWith(name, u"type") && name.size() == 4) inputType_ = hasValue ? value : u"";
  if (name.empty() || !hasValue) return true;
  if (id == TAG_QVTINSTANCE_FILEINSTANCE && !IsIgnoredInstanceTag(id)) {
    if (name == u"template") data_.templateRef = value;
    // Goes through NoteInstanceMarker so that the data and the facts are updated together; an
    // empty value changes neither lock.
    if (name == u"codeOutsideHTMLIsLocked") NoteInstanceMarker(CString(), CString(value));
  } else if (id == TAG_QVTEMPLATE_INFO && name == u"codeOutsideHTMLIsLocked" && value == u"true") {
    facts_.outsideHTMLLockedSeen = true;
  }
  const bool eventAttribute = InstanceTextStartsWith(name, u"on");
  if (eventAttribute && IsEditableOpen() && EditableStart() > 0 && !data_.refreshBehaviors) {
    // The type may be written after the handler, as in an input with onclick first and type
    // second, so handlers wait until EndStartTag knows the type.
    if (id == TAG_INPUT) {
      waitingEvents_.emplace_back(CString(name), CString(value));
    } else {
      CheckEventHandler(CString(name), CString(value));
    }
  }
  return true;
}

bool InstanceParser::EndStartTag(std::u16string_view trailer, int flags) {
  const int id = CurrentElementId();
  const CString name = CurrentElementName();
  SimpleParser::EndStartTag(trailer, flags);
  // Ends only the collecting; the captured values remain readable for the declarations below.
  EndCapture();
  const bool selfClosing = IsSelfClosingTail(trailer);
  if (name.View().starts_with(kInstanceTagPrefix)) {
    if (IsIgnoredInstanceTag(id)) return true;
    // A self-closing tag gets no end tag, so its element leaves the stack here.
    if (selfClosing && !PopElement(id, StartTagDisplayName(name.View()))) return false;
  }
  if (id == TAG_QVTINSTANCE_EDITABLE) {
    // The region's content starts behind the start tag. For a self-closing tag BeginEditable also
    // ends it there, with empty content.
    return BeginEditable(CapturedName().value, GetPosition(), selfClosing, u"<QVTInstance:Editable>");
  }
  // Everything goes through this switch except a HEAD or BODY with content on a page that is no
  // instance; those open a region below.
  if (data_.isInstance || (id != TAG_HEAD && id != TAG_BODY) || selfClosing) {
    switch (id) {
      case TAG_QVTINSTANCE_PARAM: return DeclareCapturedParameter(u"<QVTInstance:Param>", nullptr, nullptr);
      case TAG_QVTINSTANCE_REPEAT: {
        const bool declared = DeclareRepeat(u"<QVTInstance:Repeat>", CapturedName().value);
        // The repeat is ended only if it was declared without an error that stops the parse, and
        // no end tag will do it later.
        if (declared && selfClosing) EndRepeat();
        return declared;
      }
      case TAG_QVTINSTANCE_REPEATENTRY:
        if (selfClosing) EndRepeatEntry();
        return true;
      case TAG_INPUT:
        // All attributes are read by now, so inputType_ is final for these handlers.
        for (const auto& [event, handler] : waitingEvents_) CheckEventHandler(event, handler);
        waitingEvents_.clear();
        return true;
      default: return true;
    }
  }
  if (IsEditableOpen()) {
    ErrorByKey(u"templates/error/nested editables");
    return ContinueAfterError();
  }
  const bool head = id == TAG_HEAD;
  if (!BeginEditable(LocalizedRegionName(head ? u"templates/head region" : u"templates/body region"), GetPosition(),
                     false, name))
    return false;
  // These options must follow BeginEditable, which resets them. An empty head or body then gives
  // no region, and the head's title is not part of its content.
  DropEditableWhenBlank();
  if (head) StripEditableTitle();
  return true;
}

bool InstanceParser::EndTag(std::u16string_view name) {
  SimpleParser::EndTag(name);
  const int id = CurrentElementId();
  // The three units besides the name are the two opening characters and the closing bracket: with
  // the position at 120 and the name "body", the tag starts at 120 - 4 - 3 = 113. The region's
  // content ends there.
  const int tagStart = GetPosition() - static_cast<int>(name.size()) - 3;
  if (!CheckEndContext(id, true)) return false;
  if (name.starts_with(kInstanceTagPrefix)) {
    if (IsIgnoredInstanceTag(id)) return true;
    if (!PopElement(id, EndTagDisplayName(name))) return false;
  }
  if (id == TAG_QVTINSTANCE_EDITABLE) return EndEditable(u"</QVTInstance:Editable>", tagStart);
  if (data_.isInstance || (id != TAG_HEAD && id != TAG_BODY)) {
    if (id == TAG_QVTINSTANCE_REPEAT) EndRepeat();
    if (id == TAG_QVTINSTANCE_REPEATENTRY) EndRepeatEntry();
    if (id == TAG_HTML) {
      facts_.sawHtmlEnd = true;
      // Leaves the capture to EndEndTag, which reads the position after the base class has handled
      // the end of the tag.
      htmlEndPending_ = true;
    }
    return true;
  }
  if (!PopElement(id, CString(name))) return false;
  return EndEditable(id == TAG_HEAD ? u"</HEAD>" : u"</BODY>", tagStart);
}

bool InstanceParser::EndEndTag(std::u16string_view trailer, int flags) {
  SimpleParser::EndEndTag(trailer, flags);
  if (htmlEndPending_) {
    htmlEndPending_ = false;
    CaptureAfterHTML(GetPosition());
  }
  return true;
}

bool InstanceParser::Directive(int type, std::u16string_view text, int length, bool) {
  if (!ClosePendingElement()) return false;
  if (InnermostIs(TAG_QVTINSTANCE_PARAM)) {
    ErrorByKey(u"templates/error/bad content", InnermostElement()->name);
    return ContinueAfterError();
  }
  // Tested before the type, since an XML declaration is not a declaration directive and would be
  // passed over by the next line.
  if (IsXmlDeclarationText(text)) facts_.xmlDeclaration = text;
  if (type != kDirectiveDeclaration) return true;
  if (InstanceTextStartsWith(text, u"doctype")) {
    // The text comes without its delimiters, so they are put back around it.
    facts_.doctype = CString(u"<!") + CString(text) + u">";
    // The search is for lowercase "xhtml", so a doctype that has the word only in capitals does
    // not count.
    if (text.find(u"xhtml") != std::u16string_view::npos) data_.hasXHTMLDoctype = true;
  }
  bool endForm = false;
  bool syntaxError = false;
  TemplateCommentRow row;
  const int id = ParseTemplateComment(text, GetEntityEncoder(), &endForm, &row, &syntaxError);
  if (syntaxError) {
    ErrorByKey(u"templates/error/bad psuedotag comment");
    return ContinueAfterError();
  }
  // Id 0 means an ordinary comment, which has no bearing on the template.
  if (!id) return true;
  int commentStart = 0;
  int commentEnd = 0;
  // The start of the comment is needed because a region ends before its closing comment, not after
  // it.
  CommentRange(false, length, &commentStart, &commentEnd);
  const bool instanceComment = IsInstanceStructure(id);
  if (instanceComment) {
    if (IsIgnoredInstanceTag(id)) return true;
    // The marker counts before its pairing is checked: an "InstanceEnd"
    // without its beginning still marks the page.
    if (id == TAG_QVTINSTANCE_FILEINSTANCE)
      NoteInstanceMarker(row[kCommentTemplate], row[kCommentCodeOutsideHTMLIsLocked]);
  }
  if (!CheckCommentContext(id, endForm, row[kCommentKeyword])) return false;
  if (instanceComment) return InstanceComment(id, endForm, row, commentStart);
  if (IsTemplateKeyword(id)) {
    if (id == TAG_QVTEMPLATE_INFO && row[kCommentCodeOutsideHTMLIsLocked] == u"true")
      facts_.outsideHTMLLockedSeen = true;
    // Same rule as for template tags in StartTag: a template keyword in an open region makes its
    // content markup.
    if (!endForm && isTemplate_ && IsEditableOpen()) MarkEditableHoldsExpressions();
    return true;
  }
  return OldStyleComment(id, endForm, row, commentStart);
}

// Every template comment is checked against the open instance structure,
// whatever it stands for: between the entries of a repeat only an entry may
// begin.
bool InstanceParser::CheckCommentContext(int id, bool endForm, const CString& keyword) {
  if (endForm) return CheckEndContext(id, false);
  if (InnermostIs(TAG_QVTINSTANCE_REPEAT) && id != TAG_QVTINSTANCE_REPEATENTRY) {
    ErrorByKey(u"templates/error/bad instance Repeat subcomment");
    return ContinueAfterError();
  }
  return CheckStartContext(id, keyword.View(), false);
}

// Keeps the element stack first and acts second, so an end comment without its beginning fails in
// PopElement before it can close a region or repeat. The file marker needs nothing more here, as
// Directive has noted it.
bool InstanceParser::InstanceComment(int id, bool endForm, const TemplateCommentRow& row, int commentStart) {
  const CString& keyword = row[kCommentKeyword];
  if (endForm) {
    if (!PopElement(id, keyword)) return false;
  } else {
    if (InnermostIsEditable()) {
      ErrorByKey(u"templates/error/tag in editable", keyword);
      return ContinueAfterError();
    }
    PushElement(id, keyword, id == TAG_QVTINSTANCE_PARAM);
  }
  switch (id) {
    case TAG_QVTINSTANCE_EDITABLE:
      // Content runs from behind the beginning comment to the start of the ending one.
      return endForm ? EndEditable(keyword, commentStart)
                     : BeginEditable(row[kCommentName], GetPosition(), false, keyword);
    // The comment that begins a parameter holds all its values, so its end has nothing to declare.
    case TAG_QVTINSTANCE_PARAM: return endForm || DeclareParameter(keyword, row, nullptr, nullptr);
    case TAG_QVTINSTANCE_REPEAT:
      // EndRepeat gives the owner's scope back, so declarations after the repeat are accepted
      // again.
      if (endForm) EndRepeat();
      return endForm || DeclareRepeat(keyword, row[kCommentName]);
    case TAG_QVTINSTANCE_REPEATENTRY:
      data_.usesOlderMarkup = false;
      if (endForm) {
        EndRepeatEntry();
        return true;
      }
      return BeginRepeatEntry();
    default: return true;
  }
}

bool InstanceParser::OldStyleComment(int id, bool endForm, const TemplateCommentRow& row, int commentStart) {
  const CString& value = row[kCommentUnnamedValue];
  switch (id) {
    case TAG_QV_TL6: data_.hasVersionMarker = true; return true;
    case TAG_QV_EDITABLE: {
      // In a template's own text these comments are skipped in both forms, so the stack stays
      // balanced.
      if (isTemplate_) return true;
      // The pairing is checked first; when PopElement stops the parse, no content is stored.
      if (endForm) return PopElement(TAG_QV_EDITABLE, u"#EndEditable") && EndEditable(u"#EndEditable", commentStart);
      PushElement(TAG_QV_EDITABLE, u"#BeginEditable", false);
      CString name = value;
      // Spaces can be written escaped in these names: "main%20text" becomes "main text".
      name.Replace(u"%20", u" ");
      return BeginEditable(name, GetPosition(), false, u"#BeginEditable");
    }
    case TAG_QV_TEMPLATE:
      if (endForm) return PopElement(TAG_QV_TEMPLATE, u"#EndTemplate");
      if (IsEditableOpen()) {
        ErrorByKey(u"templates/error/BeginTemplate in editable");
        return ContinueAfterError();
      }
      // Pushed before the name is checked, so that the ending comment still finds its partner when
      // the parse continues after the error.
      PushElement(TAG_QV_TEMPLATE, u"#BeginTemplate", false);
      if (value.IsEmpty()) {
        ErrorByKey(u"templates/error/missing template name", CString(u"#BeginTemplate"));
        return ContinueAfterError();
      }
      data_.isInstance = true;
      data_.usesOlderMarkup = true;
      data_.templateRef = value;
      // This form has no lock setting, so text outside the html element counts as unlocked and its
      // regions are kept.
      data_.codeOutsideHTMLIsLocked = false;
      return true;
    default: return true;
  }
}

// Can be called several times for one page: empty arguments leave earlier values alone. Only the
// exact text "true" locks. A later "false" clears the lock in data_, but outsideHTMLLockedSeen
// stays set once it has been set.
void InstanceParser::NoteInstanceMarker(const CString& templateRef, const CString& codeOutsideHTMLIsLocked) {
  data_.isInstance = true;
  data_.usesOlderMarkup = false;
  facts_.sawInstanceMarker = true;
  if (!templateRef.IsEmpty()) data_.templateRef = templateRef;
  if (codeOutsideHTMLIsLocked.IsEmpty()) return;
  data_.codeOutsideHTMLIsLocked = codeOutsideHTMLIsLocked == u"true";
  if (data_.codeOutsideHTMLIsLocked) facts_.outsideHTMLLockedSeen = true;
}

// The first handler that needs a refresh settles the answer for the page, and the lookup is not
// asked again. If refreshBehaviors was set before the parse, it is not asked at all.
void InstanceParser::CheckEventHandler(const CString& name, const CString& value) {
  if (!behaviors_ || data_.refreshBehaviors) return;
  if (!behaviors_->HandlerCallsRefreshingAction(CurrentElementId(), inputType_, name, value)) return;
  data_.callsBehaviors = true;
  data_.refreshBehaviors = true;
}

// Stores what is left before the html tag once the prologue and the serving directives are
// removed; a blank remainder makes no region.
void InstanceParser::CaptureBeforeHTML(int htmlStart) {
  if (htmlStart < 0) return;
  std::u16string rest(ReplacePrologue(GetSource().substr(0, htmlStart), u"", u"", false).View());
  for (const auto& [begin, end] : kServingDirectives) {
    const size_t from = rest.find(begin);
    if (from == std::u16string::npos) continue;
    const size_t to = rest.find(end, from + begin.size());
    // Removes the directive with its end mark. For a LANGUAGE directive at 0 with the value "X" in
    // quotes, the 12-unit beginning is followed by 3 units of value, the end is found at 15, and
    // 15 + 2 - 0 = 17 units go. Without an end mark the text stays.
    if (to != std::u16string::npos) rest.erase(from, to + end.size() - from);
  }
  if (!IsBlank(rest)) data_.SetEditable(beforeHTMLName_, CString(rest), false);
}

// When either side holds something, both regions are stored, the other one possibly empty; when
// both are blank, neither is. hasBefore has to be read before the writes below.
void InstanceParser::CaptureAfterHTML(int htmlEnd) {
  const std::u16string_view source = GetSource();
  const std::u16string_view rest = htmlEnd < static_cast<int>(source.size()) ? source.substr(htmlEnd) : u"";
  const bool hasBefore = data_.HasEditable(beforeHTMLName_);
  if (IsBlank(rest) && !hasBefore) return;
  data_.SetEditable(afterHTMLName_, CString(rest), false);
  if (!hasBefore) data_.SetEditable(beforeHTMLName_, CString(), false);
}

// Searches the raw text for a marker without parsing it, so spelling and spacing must match
// exactly and a marker counts wherever it stands.
bool IsTemplateInstanceFile(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  // A path without a dot gives an empty extension and is read like any other file.
  const CString extension = dot >= 0 ? path.Mid(dot + 1) : CString();
  for (const char16_t* image : {u"jpg", u"jpeg", u"gif"}) {
    if (extension.CompareNoCase(image) == 0) return false;
  }
  CString text;
  try {
    TLFile file(path.GetString(), CFile::modeRead | CFile::shareDenyNone, 1252);
    file.ReadText(text, FALSE);
  } catch (CFileException* e) {
    // MFC throws this exception as a pointer, which the handler has to release. A file that cannot
    // be read counts as no instance.
    e->Delete();
    return false;
  }
  return text.Find(u"QVTInstance:FileInstance") >= 0 || text.Find(u"<!-- #BeginTemplate") >= 0 ||
         text.Find(u"<!-- InstanceBegin") >= 0;
}
