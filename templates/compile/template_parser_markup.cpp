/*
 * Turns the lexer's markup events for a template into the statements of a program and the pieces
 * of locked text it outputs. A start tag arrives as StartTag, SetAttribute for its attributes,
 * then EndStartTag; an end tag as EndTag, then EndEndTag; comments and server code come through
 * Directive. The handlers share pending_, the start of the source text not yet output:
 * EmitBoilerplateUpTo puts out the text up to an offset, a statement may follow, and RestartAt
 * says where copying resumes, so whatever lies between the two offsets is dropped. The tag form
 * and the comment form of template markup go through the same context checks, element stack and
 * compile calls.
 */
#include "templates/compile/template_parser.h"

#include <string>

#include "engine/css/tokens/style_urls.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/url_attribute_table.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/markup_lexing/parser_context.h"
#include "script/documents/behavior_call_links.h"
#include "templates/compile/compile_text.h"

// Lets an error path end in one expression. True means the parse goes on past the reported error,
// false that it stops, so a caller that gets true cannot tell whether an error was reported.
bool TemplateParser::Fails() { return ContinueAfterError(); }

// With nothing open the answer is false for every id.
bool TemplateParser::InnermostIs(int id) const {
  const Element* innermost = InnermostElement();
  return innermost && innermost->id == id;
}

// Looks at the innermost open element alone, so it has to run before the new element is pushed.
// First come the rules the open element sets for its children, then those the new element sets for
// its parent. asComment changes the wording of messages, not the rules.
bool TemplateParser::CheckStartContext(int id, std::u16string_view name, bool asComment) {
  const Element* innermost = InnermostElement();
  // 0 stands for no open element, which the param rule below accepts as the top level.
  const int open = innermost ? innermost->id : 0;
  // These four take no child at all. StartTag calls this for ordinary tags too, so a plain <b>
  // inside an open Info is an error. The message names the open element, not the new one.
  if (open == TAG_QVTEMPLATE_EXPR || open == TAG_QVTEMPLATE_INFO || open == TAG_QVTEMPLATE_PARAM ||
      open == TAG_QVTEMPLATE_PASSTHROUGHEXPR) {
    ErrorByKey(u"templates/error/bad subtag", innermost->name);
    return Fails();
  }
  // Nothing but clauses may start directly inside a MultipleIf. The name is compared with the one
  // spelling that would fit here, and the error key goes along with it.
  if (open == TAG_QVTEMPLATE_MULTIPLEIF && id != TAG_QVTEMPLATE_IFCLAUSE) {
    CheckCapitalization(
        name, asComment ? u"TemplateBeginIfClause" : u"QVTemplate:IfClause",
        asComment ? u"templates/error/bad MultipleIf subcomment" : u"templates/error/bad MultipleIf subtag");
    return Fails();
  }
  if (open == TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF && id != TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE) {
    CheckCapitalization(name, asComment ? u"TemplateBeginPassthroughIfClause" : u"QVTemplate:PassthroughIfClause",
                        asComment ? u"templates/error/bad PassthroughMultipleIf subcomment"
                                  : u"templates/error/bad PassthroughMultipleIf subtag");
    return Fails();
  }
  // The same rule from the other side: a clause needs its MultipleIf as the direct parent, so one
  // inside a Repeat that itself stands in a clause is refused.
  if (id == TAG_QVTEMPLATE_IFCLAUSE && open != TAG_QVTEMPLATE_MULTIPLEIF) {
    ErrorByKey(asComment ? u"templates/error/bad IfClause comment context" : u"templates/error/bad IfClause context");
    return Fails();
  }
  if (id == TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE && open != TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF) {
    ErrorByKey(asComment ? u"templates/error/bad PassthroughIfClause comment context"
                         : u"templates/error/bad PassthroughIfClause context");
    return Fails();
  }
  // Parameters may stand at the top level, directly in a #BeginTemplate block or directly in a
  // repeat. Inside a QVTemplate:If, for example, both kinds are refused.
  const bool paramContext =
      open == 0 || open == TAG_QV_TEMPLATE || open == TAG_QVTEMPLATE_PASSTHROUGHREPEAT || open == TAG_QVTEMPLATE_REPEAT;
  if (id == TAG_QVTEMPLATE_PARAM && !paramContext) {
    ErrorByKey(asComment ? u"templates/error/bad Param comment context" : u"templates/error/bad Param context");
    return Fails();
  }
  if (id == TAG_QVTINSTANCE_PARAM && !paramContext) {
    ErrorByKey(asComment ? u"templates/error/bad Param instance comment context"
                         : u"templates/error/bad Param instance context");
    return Fails();
  }
  return true;
}

// Must run before PopElement, while the element being closed is still the innermost. The end of
// that element itself passes because id equals open; an end of anything else inside a childless
// element or a MultipleIf is an error.
bool TemplateParser::CheckEndContext(int id, bool asComment) {
  const Element* innermost = InnermostElement();
  const int open = innermost ? innermost->id : 0;
  if ((open == TAG_QVTEMPLATE_EXPR || open == TAG_QVTEMPLATE_INFO || open == TAG_QVTEMPLATE_PARAM ||
       open == TAG_QVTEMPLATE_PASSTHROUGHEXPR) &&
      id != open) {
    ErrorByKey(u"templates/error/bad subtag", innermost->name);
    return Fails();
  }
  if (open == TAG_QVTEMPLATE_MULTIPLEIF && id != open) {
    ErrorByKey(asComment ? u"templates/error/bad MultipleIf subcomment" : u"templates/error/bad MultipleIf subtag");
    return Fails();
  }
  if (open == TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF && id != open) {
    ErrorByKey(asComment ? u"templates/error/bad PassthroughMultipleIf subcomment"
                         : u"templates/error/bad PassthroughMultipleIf subtag");
    return Fails();
  }
  return true;
}

// Opens a template element for both the tag and the comment form. When one of the two checks
// fails, it returns before any text is output and before anything is pushed.
bool TemplateParser::BeginTemplateElement(int start, int id, const CString& displayName) {
  if (IsEditableOpen()) {
    ErrorByKey(u"templates/error/tag in editable", displayName);
    return Fails();
  }
  if (id == TAG_QVTINSTANCE_PARAM && !facts_.sawInstanceMarker) {
    ErrorByKey(u"templates/error/param outside template", displayName);
    return Fails();
  }
  // The locked text in front of the element goes out first, so that the statements the element
  // adds come after it in the program.
  if (!EmitBoilerplateUpTo(start)) return false;
  PushElement(id, displayName, IsContentlessTemplateElement(id));
  // Passthrough markup belongs to the pages of a template made from this
  // one: it is copied as it stands.
  if (IsPassthroughElement(id)) RestartAt(start);
  return true;
}

// True when no editable region is open; otherwise reports displayName and gives the result of the
// error handling.
bool TemplateParser::NoOpenEditable(const CString& displayName) {
  if (!IsEditableOpen()) return true;
  ErrorByKey(u"templates/error/tag in editable", displayName);
  return Fails();
}

// The attributes are not known yet here, so a template tag is opened and pushed now, while its
// statements wait for EndStartTag. The base call has to come before CurrentElementId, which then
// gives the new tag's id.
bool TemplateParser::StartTag(std::u16string_view name) {
  if (!OpenBeforeHTMLRegion() || !ClosePendingElement()) return false;
  DataCaptureParser::StartTag(name);
  const int id = CurrentElementId();
  startTagStart_ = StartTagOffset(name);
  // When the text outside <html> is not locked, OpenBeforeHTMLRegion has opened an editable region
  // at offset 0. It ends exactly where the <html> tag starts.
  if (id == TAG_HTML && !facts_.outsideHTMLLockedSeen && IsOpen(TAG_QV_EDITABLE) &&
      !EndOldStyleEditable(startTagStart_))
    return false;
  // A param's name and value may come in either order, so both are remembered. They are cleared
  // for each tag, so that a name or range from an earlier param cannot match.
  if (id == TAG_PARAM) {
    paramName_.Empty();
    paramValueStart_ = paramValueEnd_ = -1;
  }
  if (!CheckStartContext(id, name, false)) return false;
  // An instance param is handled like a template tag: it is pushed and its attributes are
  // captured.
  const bool instanceParam = name == u"QVTInstance:Param";
  if (name.starts_with(kCompileTemplatePrefix) || instanceParam) {
    info_.hasTemplateMarkup = true;
    if (!BeginTemplateElement(startTagStart_, id, StartTagDisplayName(name))) return false;
    // These elements need their attributes to be compiled. For other template tags capturing_
    // stays false, and EndStartTag then skips CompileElementStart.
    switch (id) {
      case TAG_QVTEMPLATE_EDITABLE:
      case TAG_QVTEMPLATE_PARAM:
      case TAG_QVTINSTANCE_PARAM:
      case TAG_QVTEMPLATE_REPEAT:
      case TAG_QVTEMPLATE_IF:
      case TAG_QVTEMPLATE_MULTIPLEIF:
      case TAG_QVTEMPLATE_IFCLAUSE:
      case TAG_QVTEMPLATE_EXPR:
      case TAG_QVTEMPLATE_INFO:
        BeginCapture();
        captured_ = {};
        capturing_ = true;
        break;
      default: break;
    }
  } else if (name.starts_with(kCompileInstancePrefix)) {
    info_.hasTemplateMarkup = true;
    // Of the tags with the instance prefix, the repeat entry alone goes on the element stack.
    // EndStartTag and EndEndTag pop by the same rule, and the two sides must agree.
    if (id == TAG_QVTINSTANCE_REPEATENTRY) PushElement(id, StartTagDisplayName(name), false);
    if (!EmitBoilerplateUpTo(startTagStart_)) return false;
  }
  // The content is gathered by Text and Character until the end tag, because a URL may be spread
  // over several events.
  if (id == TAG_STYLE) {
    styleCapture_ = true;
    styleText_.Empty();
  }
  if (id == TAG_SCRIPT) {
    scriptCapture_ = true;
    scriptText_.Empty();
  }
  return true;
}

// An attribute goes one of three ways: it is captured for a template tag, cut out as a template
// namespace declaration, or searched for addresses to make relative.
bool TemplateParser::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                                  std::u16string_view rawValue, bool hasValue) {
  if (!DataCaptureParser::SetAttribute(name, value, sourceText, rawValue, hasValue)) return false;
  const int id = CurrentElementId();
  // Marks a jump menu, in which the values of the options are addresses. The flag lasts until the
  // end tag of the select.
  if (id == TAG_SELECT && CompileEqualsNoCase(name, u"onchange") &&
      value.find(u"QV_jumpMenu") != std::u16string_view::npos)
    jumpMenu_ = true;
  if (capturing_) {
    // Expressions are refused inside template tags. If the parse goes on after the error, the
    // attribute is still captured below.
    if (value.find(u"@@(") != std::u16string_view::npos) {
      ErrorByKey(u"templates/error/@@ in QVTemplate tag");
      if (!Fails()) return false;
    }
    static constexpr std::u16string_view kCompileCaptured[] = {
        u"name", u"type", u"value", u"cond", u"expr", u"codeOutsideHTMLIsLocked", u"passthrough"};
    static constexpr int kCompileFields[] = {kCommentName,       kCommentType, kCommentValue,
                                             kCommentCond,       kCommentExpr, kCommentCodeOutsideHTMLIsLocked,
                                             kCommentPassthrough};
    // The two arrays are matched by index, so a new attribute needs an entry at the same place in
    // both. Names are compared with case, and the first non-empty value of a repeated attribute
    // wins.
    for (size_t i = 0; i < std::size(kCompileCaptured); ++i) {
      if (name == kCompileCaptured[i] && hasValue && captured_[kCompileFields[i]].IsEmpty())
        captured_[kCompileFields[i]] = value;
    }
    return true;
  }
  // With no text waiting there is nothing to split a URL out of.
  if (pending_ < 0) return true;
  // The declaration is dropped from the copied text by emitting up to its start and restarting at
  // its end. The program writes the QVTemplate one by a call instead, and the QVTInstance one has
  // no replacement.
  if (!IsEditableOpen() &&
      (CompileEqualsNoCase(name, u"xmlns:QVTemplate") || CompileEqualsNoCase(name, u"xmlns:QVTInstance"))) {
    int attributeStart = 0;
    int attributeEnd = 0;
    LastAttributeRange(&attributeStart, &attributeEnd);
    if (!EmitBoilerplateUpTo(attributeStart)) return false;
    if (CompileEqualsNoCase(name, u"xmlns:QVTemplate")) Line(u"_OutputTemplateNamespaceDecl()");
    RestartAt(attributeEnd);
    return true;
  }
  // A value that holds an inline expression is not made into a relative URL here. The raw value is
  // tested and passed on, not the decoded one, because the offsets below count characters of the
  // source.
  if (name.empty() || !hasValue || rawValue.find(u"@@(") != std::u16string_view::npos) return true;
  int valueStart = 0;
  int valueEnd = 0;
  AttributeValueRange(rawValue, &valueStart, &valueEnd);
  return ConvertAttributeURLs(name, rawValue, valueStart, valueEnd);
}

// Decides whether the value is an address and emits that part of the source as a relative URL.
// valueStart and valueEnd are source offsets, and a value that is no address stays in the pending
// text.
bool TemplateParser::ConvertAttributeURLs(std::u16string_view name, std::u16string_view rawValue, int valueStart,
                                          int valueEnd) {
  const int id = CurrentElementId();
  if (id == TAG_PARAM) {
    if (CompileEqualsNoCase(name, u"value")) {
      if (CompileEqualsNoCase(paramName_.View(), u"src") || CompileEqualsNoCase(paramName_.View(), u"movie"))
        return EmitRelativeURL(valueStart, valueEnd);
      // The name has not come yet or is another one. The range is kept for the name attribute, as
      // with <param value="../m.swf" name="movie">.
      paramValueStart_ = valueStart;
      paramValueEnd_ = valueEnd;
      return true;
    }
    if (CompileEqualsNoCase(name, u"name")) {
      paramName_ = CString(rawValue);
      const bool movie = CompileEqualsNoCase(rawValue, u"src") || CompileEqualsNoCase(rawValue, u"movie");
      // The value came before its name. It can still be split out if its start is not before
      // pending_; text before that has been output already. The check against 0 rules out the -1
      // set by StartTag.
      if (movie && paramValueStart_ >= pending_ && paramValueStart_ >= 0)
        return EmitRelativeURL(paramValueStart_, paramValueEnd_);
      return true;
    }
  }
  const std::u16string attributeName(name);
  const int attrId = AttrNameToIdIgnoringCase(attributeName.c_str(), false);
  bool isLink = false;
  bool isDependent = false;
  // An attribute name without a positive id is no URL attribute. A known one counts if the table
  // calls it a link or a dependent file for this tag.
  const bool urlAttribute = attrId > 0 &&
                            UrlAttributeTable::Get().GetAttrKind(id, attrId, nullptr, isLink, isDependent) &&
                            (isLink || isDependent);
  if (urlAttribute || (id == TAG_OPTION && jumpMenu_ && CompileEqualsNoCase(name, u"value")))
    return EmitRelativeURL(valueStart, valueEnd);
  // The scanner's offsets count from the start of the value, so base is added to get source
  // offsets. A URL at 4 in a value that starts at 100 is emitted from 104.
  if (CompileEqualsNoCase(name, u"style")) {
    struct Found {
      TemplateParser* parser;
      int base;
      bool ok = true;
    } found{this, valueStart};
    FindStyleURLs(
        CString(rawValue),
        [](int start, int end, const CString&, void* user) {
          auto* f = static_cast<Found*>(user);
          f->ok = f->parser->EmitRelativeURL(f->base + start, f->base + end);
          return f->ok;
        },
        &found);
    return found.ok;
  }
  // Attributes that start with "on" are read as event handlers, whatever the rest of the name is.
  if (name.size() >= 2 && CompileStartsWithNoCase(name, u"on"))
    return ConvertBehaviorURLs(CString(name), CString(rawValue), valueStart);
  return true;
}

// Finds the addresses in a script. A name means an event handler's text, an empty name the whole
// content of a script element. base is the source offset of the script's first character.
bool TemplateParser::ConvertBehaviorURLs(const CString& name, const CString& script, int base) {
  struct Found {
    TemplateParser* parser;
    int base;
    bool ok = true;
  } found{this, base};
  // Only the places are wanted: nothing is replaced, so every offset the
  // scan reports stays one of the text as it stands.
  const BehaviorLinkCallback offer = [](int kind, int offset, int length, const CString& value, CString&, void* user) {
    auto* f = static_cast<Found*>(user);
    // Other kinds of link the scan reports are left as they are.
    const bool address =
        kind == kBehaviorArgumentNavigation || kind == kBehaviorArgumentDependent || kind == kBehaviorArgumentURL;
    // Once an emission has failed, later finds are ignored. The callback's own false result says
    // that nothing was replaced, so the failure travels in ok.
    if (f->ok && address && offset >= 0 && length > 0 && value.Find(u"@@(") < 0)
      f->ok = f->parser->EmitRelativeURL(f->base + offset, f->base + offset + length);
    return false;
  };
  CString unused;
  if (name.IsEmpty())
    RelinkScriptLinks(script, unused, offer, &found);
  else
    RelinkEventHandlerText(name, script, unused, offer, &found);
  return found.ok;
}

// Returns 0 when the region before <html> cannot be opened, the counterpart of false in Text.
int TemplateParser::Character(char16_t ch) {
  if (!OpenBeforeHTMLRegion()) return 0;
  if (styleCapture_)
    styleText_.AppendChar(ch);
  else if (scriptCapture_)
    scriptText_.AppendChar(ch);
  return DataCaptureParser::Character(ch);
}

bool TemplateParser::Text(std::u16string_view text) {
  if (!OpenBeforeHTMLRegion()) return false;
  if (styleCapture_)
    styleText_ += CString(text);
  else if (scriptCapture_)
    scriptText_ += CString(text);
  return DataCaptureParser::Text(text);
}

// Opens the editable region that covers the text before <html>. The handlers that can be the first
// to see content call it at their start, so the region begins at offset 0 before anything else is
// compiled. The flag is cleared first, which makes it happen once.
bool TemplateParser::OpenBeforeHTMLRegion() {
  if (!beforeHTMLWaiting_) return true;
  beforeHTMLWaiting_ = false;
  return BeginOldStyleEditable(0, beforeHTMLName_);
}

bool TemplateParser::EndStartTag(std::u16string_view trailer, int flags) {
  const int id = CurrentElementId();
  const CString name = CurrentElementName();
  DataCaptureParser::EndStartTag(trailer, flags);
  EndCapture();
  // Capturing ends with the tag, so that the attributes of the next ordinary tag are treated
  // normally again; the old state still decides below whether to compile.
  const bool wasCapturing = capturing_;
  capturing_ = false;
  const int afterTag = GetPosition();
  const bool selfClosed = IsSelfClosingTail(trailer);
  const bool templateTag = name.View().starts_with(kCompileTemplatePrefix) || name == u"QVTInstance:Param";
  const bool instanceTag = name.View().starts_with(kCompileInstancePrefix);
  // No end tag will follow a self-closed element, so it is popped here. CompileElementStart is
  // told about it through selfClosed.
  if (selfClosed && (templateTag || id == TAG_QVTINSTANCE_REPEATENTRY) &&
      !PopElement(id, StartTagDisplayName(name.View())))
    return false;
  if (templateTag) {
    CString displayName = StartTagDisplayName(name.View());
    if (id == TAG_QVTINSTANCE_PARAM && captured_[kCommentPassthrough] == u"true")
      displayName = CString(u"Passthrough ") + displayName;
    if (wasCapturing && !CompileElementStart(id, displayName, captured_, selfClosed, afterTag)) return false;
    // The tag's own text is dropped by restarting after it. Passthrough elements were restarted at
    // their first character by BeginTemplateElement and must keep that start, or their markup
    // would be lost.
    if (!IsPassthroughElement(id)) RestartAt(afterTag);
    return true;
  }
  if (instanceTag) {
    RestartAt(afterTag);
    return true;
  }
  // Splits off the ">" of the first ordinary start tag and writes it by a statement of its own.
  // For <html> at 0 the position after the tag is 6, so the locked piece is 0 to 5.
  if (!instanceStartDone_ && (id == TAG_HTML || !facts_.sawHtmlStart)) {
    if (IsEditableOpen()) {
      ErrorByKey(u"templates/error/first tag is editable");
      if (!Fails()) return false;
    } else {
      if (!EmitBoilerplateUpTo(afterTag - 1)) return false;
      Line(u"_Output(\">\");");
      RestartAt(afterTag);
    }
  }
  instanceStartDone_ = true;
  // The offset that links found in the element's gathered text are counted from in EndTag.
  if (id == TAG_STYLE || id == TAG_SCRIPT) contentStart_ = afterTag;
  if (id == TAG_HTML) {
    if (IsEditableOpen()) {
      ErrorByKey(u"templates/error/tag in editable", CString(u"<HTML>"));
      return Fails();
    }
    // If the ">" was split off just above, the range up to afterTag is empty and adds no piece.
    if (!EmitBoilerplateUpTo(afterTag)) return false;
    Line(u"_OutputInstanceStart();");
    info_.writesInstanceStart = true;
    RestartAt(afterTag);
  }
  return true;
}

// The content of a style or script element is complete here, so its links are emitted now, before
// EndEndTag outputs text beyond them.
bool TemplateParser::EndTag(std::u16string_view name) {
  if (!OpenBeforeHTMLRegion() || !DataCaptureParser::EndTag(name)) return false;
  const int id = CurrentElementId();
  if (id == TAG_SELECT) jumpMenu_ = false;
  if (id == TAG_STYLE && styleCapture_) {
    styleCapture_ = false;
    struct Found {
      TemplateParser* parser;
      int base;
      bool ok = true;
    } found{this, contentStart_};
    FindStyleURLs(
        styleText_,
        [](int start, int end, const CString& url, void* user) {
          auto* f = static_cast<Found*>(user);
          // A URL with an inline expression is passed over, and the ones after it are still
          // converted.
          if (url.Find(u"@@(") < 0) f->ok = f->parser->EmitRelativeURL(f->base + start, f->base + end);
          return f->ok;
        },
        &found);
    if (!found.ok) return false;
  }
  if (id == TAG_SCRIPT && scriptCapture_) {
    scriptCapture_ = false;
    if (!ConvertBehaviorURLs(CString(), scriptText_, contentStart_)) return false;
  }
  return true;
}

// The extent of the end tag is known here, so this is where template elements are closed. The
// order matters: check the context, output the text before the tag, pop the element, then compile
// its end.
bool TemplateParser::EndEndTag(std::u16string_view trailer, int flags) {
  const int id = CurrentElementId();
  const CString name = CurrentElementName();
  int start = 0;
  int end = 0;
  EndTagRange(trailer, &start, &end);
  DataCaptureParser::EndEndTag(trailer, flags);
  if (!CheckEndContext(id, false)) return false;
  const bool templateEnd = name.View().starts_with(kCompileTemplatePrefix);
  if (templateEnd || name.View().starts_with(kCompileInstancePrefix)) {
    const CString displayName = EndTagDisplayName(name.View());
    // While an editable region is open, the one template end tag allowed is its own.
    if (IsEditableOpen() && id != TAG_QVTEMPLATE_EDITABLE) {
      ErrorByKey(u"templates/error/tag in editable", displayName);
      return Fails();
    }
    if (!EmitBoilerplateUpTo(start)) return false;
    // Instance tags other than the repeat entry were not pushed by StartTag, so there is nothing
    // to pop for them.
    if ((templateEnd || id == TAG_QVTINSTANCE_REPEATENTRY) && !PopElement(id, displayName)) return false;
    if (!CompileElementEnd(id, displayName, start, end)) return false;
  } else if (id == TAG_HTML) {
    if (IsEditableOpen()) {
      ErrorByKey(u"templates/error/missing end-editable");
      return Fails();
    }
    if (!EmitBoilerplateUpTo(start)) return false;
    Line(u"_OutputInstanceEnd();");
    info_.writesInstanceEnd = true;
    // Restarts at the start of the tag, not its end, so that </html> is kept as the beginning of
    // the piece after the call.
    RestartAt(start);
    // With the outside unlocked, </html> goes out by itself, and everything behind it becomes an
    // editable region that FinishParse closes.
    if (!facts_.outsideHTMLLockedSeen) {
      if (!EmitBoilerplateUpTo(end)) return false;
      if (!BeginOldStyleEditable(end, afterHTMLName_)) return false;
    }
  }
  // If nothing above has set a new start for the copied text, it resumes after the end tag.
  if (pending_ < 0) RestartAt(end);
  return true;
}

// The pending element has to be closed before the check below. Otherwise the TemplateEndIfClause
// in "TemplateExpr ... TemplateEndIfClause" would count as content of the expression.
bool TemplateParser::Directive(int type, std::u16string_view text, int length, bool) {
  if (!OpenBeforeHTMLRegion() || !ClosePendingElement()) return false;
  const Element* innermost = InnermostElement();
  const int open = innermost ? innermost->id : 0;
  if (open == TAG_QVTEMPLATE_EXPR || open == TAG_QVTEMPLATE_INFO || open == TAG_QVTEMPLATE_PARAM ||
      open == TAG_QVTEMPLATE_PASSTHROUGHEXPR) {
    ErrorByKey(u"templates/error/bad content", innermost->name);
    return Fails();
  }
  int start = 0;
  int end = 0;
  // Covers declarations too, so a doctype passes through here as a comment whose text starts with
  // "doctype".
  const bool comment = type == kDirectiveDeclaration;
  CommentRange(!comment, length, &start, &end);
  int linkStart = 0;
  int linkEnd = 0;
  // A directive with a link is finished here: the link becomes relative, the markup around it
  // stays locked text, and it is not read as a template comment.
  if (pending_ >= 0 && FindDirectiveLink(comment, text, start, end, &linkStart, &linkEnd))
    return EmitRelativeURL(linkStart, linkEnd);
  if (!comment) return true;
  if (CompileStartsWithNoCase(text, u"doctype") && CString(text).MakeLower().Find(u"xhtml") >= 0)
    info_.templateData.hasXHTMLDoctype = true;
  if (!CompileComment(text, start, end)) return false;
  if (pending_ < 0) RestartAt(end);
  return true;
}

// Gives the link as source offsets. A comment is first tried as a server-side include; other
// comments and server code go to the patterns of the link scanner.
bool TemplateParser::FindDirectiveLink(bool comment, std::u16string_view text, int start, int end, int* linkStart,
                                       int* linkEnd) {
  const CString body(text);
  CString link;
  bool isVirtual = false;
  if (comment && ParseSSIIncludeComment(CString(u"!"), body) && GetSSIIncludeTarget(body, link, isVirtual)) {
    // An include without a target has no link, and the scanner is not asked either.
    if (link.IsEmpty()) return false;
  } else {
    // Server code names its includes in forms only the link scanner knows.
    CString groupOne;
    int matchEnd = 0;
    if (!directiveLinks_.FindFirstPattern(body, link, matchEnd, groupOne)) return false;
    // A "$" link in a comment is a variable of the server's, no address.
    if (comment && link.View().starts_with(u"$")) return false;
  }
  // The link is looked up again in the directive's own source. In <html><body><!--#include
  // virtual="../inc/top.inc" --> the directive starts at 12 and the link 22 further on, giving 34
  // to 48. A link whose text differs from the source is not found and stays as it is.
  const size_t at = GetSource().substr(start, end - start).find(link.View());
  if (at == std::u16string_view::npos) return false;
  *linkStart = start + static_cast<int>(at);
  *linkEnd = *linkStart + link.GetLength();
  return true;
}

// Handles the comment form of template markup, following the same steps as the tag handlers. An id
// of 0 is an ordinary comment, which stays in the pending text.
bool TemplateParser::CompileComment(std::u16string_view text, int start, int end) {
  bool endForm = false;
  bool syntaxError = false;
  TemplateCommentRow row;
  const int id = ParseTemplateComment(text, GetEntityEncoder(), &endForm, &row, &syntaxError);
  if (syntaxError) {
    ErrorByKey(u"templates/error/bad psuedotag comment");
    return Fails();
  }
  if (!id) return true;
  const CString& keyword = row[kCommentKeyword];
  const bool templateComment = IsTemplateElement(id);
  const bool instanceComment = IsInstanceElement(id);
  if (endForm) {
    if (!CheckEndContext(id, true)) return false;
    if (templateComment || instanceComment) {
      if (IsEditableOpen() && id != TAG_QVTEMPLATE_EDITABLE) {
        ErrorByKey(u"templates/error/tag in editable", keyword);
        return Fails();
      }
      if (!EmitBoilerplateUpTo(start)) return false;
      if ((templateComment || id == TAG_QVTINSTANCE_REPEATENTRY) && !PopElement(id, keyword)) return false;
      if (templateComment) return CompileElementEnd(id, keyword, start, end);
      // The end of an instance element leaves no statement; its comment is just left out of the
      // copied text.
      RestartAt(end);
      return true;
    }
  } else {
    if (!CheckStartContext(id, keyword.View(), true)) return false;
    const bool passthroughParam = id == TAG_QVTINSTANCE_PARAM && row[kCommentPassthrough] == u"true";
    if (templateComment || id == TAG_QVTINSTANCE_PARAM) {
      info_.hasTemplateMarkup = true;
      const CString displayName = passthroughParam ? CString(u"Passthrough ") + keyword : keyword;
      if (!BeginTemplateElement(start, id, displayName)) return false;
      // An instance param that is not passed through is checked and opened like a template
      // element, but its comment is dropped without being compiled.
      if (id == TAG_QVTINSTANCE_PARAM && !passthroughParam) {
        RestartAt(end);
        return true;
      }
      if (!CompileElementStart(id, displayName, row, false, end)) return false;
      if (!IsPassthroughElement(id)) RestartAt(end);
      return true;
    }
    if (instanceComment) {
      info_.hasTemplateMarkup = true;
      if (id == TAG_QVTINSTANCE_REPEATENTRY) PushElement(id, keyword, false);
      if (!EmitBoilerplateUpTo(start)) return false;
      RestartAt(end);
      return true;
    }
  }
  switch (id) {
    case TAG_QV_EDITABLE: {
      // The restart runs only if the region could be ended, and skips the end comment.
      if (endForm) return EndOldStyleEditable(start) && (RestartAt(end), true);
      CString name = row[kCommentUnnamedValue];
      // A name written as main%20text is stored as "main text". Replacing comes before the checks,
      // so they see the final name.
      name.Replace(u"%20", u" ");
      if (name.IsEmpty()) {
        ErrorByKey(u"templates/error/missing name", CString(u"#BeginEditable"));
        return Fails();
      }
      if (!ValidateName(name, true)) return Fails();
      if (!EmitBoilerplateUpTo(start)) return false;
      return BeginOldStyleEditable(end, name);
    }
    case TAG_QV_TEMPLATE:
      if (!EmitBoilerplateUpTo(start)) return false;
      if (endForm) {
        if (!PopElement(TAG_QV_TEMPLATE, u"#EndTemplate")) return false;
      } else {
        // On the stack the block makes a direct child param legal in CheckStartContext.
        PushElement(TAG_QV_TEMPLATE, u"#BeginTemplate", false);
      }
      RestartAt(end);
      return true;
    default: return true;
  }
}

// Opens the first region even for a source that produced no events. Then it closes the region
// after </html> at the end of the source, which must come before the last text is output.
bool TemplateParser::FinishParse() {
  if (!OpenBeforeHTMLRegion()) return false;
  if (facts_.sawHtmlEnd && !facts_.outsideHTMLLockedSeen && IsOpen(TAG_QV_EDITABLE) &&
      !EndOldStyleEditable(static_cast<int>(GetSource().size())))
    return false;
  return EmitBoilerplateUpTo(static_cast<int>(GetSource().size()));
}
