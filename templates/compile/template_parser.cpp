/*
 * Builds the script program by cutting the template text into fixed pieces and expressions.
 * pending_ is the offset where unwritten text begins, or -1 when none waits: EmitBoilerplateUpTo
 * writes from there, and RestartAt sets where the next piece begins. Statements go through Line or
 * OutputStatement, which add one lineMap entry per call, so a line written straight to writer_
 * would shift the map.
 */
#include "templates/compile/template_parser.h"

#include "engine/model/names/tag_ids.h"
#include "shell/app/utilities/indented_text_writer.h"
#include "templates/compile/compile_text.h"

// info is kept by reference and writer_ appends to its program, so it must outlive the parser.
TemplateParser::TemplateParser(EntityEncoder* encoder, ParsedTemplateInfo& info, const InstanceParseFacts& facts)
    : DataCaptureParser(encoder, false, &info.templateData),
      info_(info),
      facts_(facts),
      writer_(0, &info.program),
      beforeHTMLName_(CompileRegionName(u"templates/region before HTML")),
      afterHTMLName_(CompileRegionName(u"templates/region after HTML")) {}

bool TemplateParser::Compile(const CString& text, const CString& sourceName) {
  sourceName_ = sourceName;
  directiveLinks_.SetDocumentPath(sourceName_);
  repeats_ = conditions_ = multipleIfs_ = boilerplateCount_ = 0;
  pending_ = 0;
  instanceStartDone_ = false;
  lineOffset_ = 0;
  lineNumber_ = 1;
  // Emptied before the first Line call, which already adds to both the program and the line map.
  info_.program.Empty();
  info_.boilerplate.clear();
  info_.lineMap.clear();
  Line(u"var _document = _GetDocumentObj();");
  Line(u"var _repeat = null;");
  Line(u"var _scope = _document;");
  Line(u"var _x;");
  // The region before the HTML element opens with the first event: the
  // parse starts with no element open.
  beforeHTMLWaiting_ = facts_.sawHtmlStart && !facts_.outsideHTMLLockedSeen;
  return ParseText(text, sourceName);
}

// Resumes counting where the last call stopped, so the text is scanned once in all, and a position
// that moves back returns the count already reached. Scanned in one go, "a CR LF b CR c" gives 3:
// the CR before LF is skipped, the LF and the lone CR count.
int TemplateParser::TemplateLine() {
  const std::u16string_view source = GetSource();
  const int end = std::min(GetPosition(), static_cast<int>(source.size()));
  for (; lineOffset_ < end; ++lineOffset_) {
    const char16_t ch = source[lineOffset_];
    if (ch == u'\n' || (ch == u'\r' && (lineOffset_ + 1 >= end || source[lineOffset_ + 1] != u'\n'))) ++lineNumber_;
  }
  return lineNumber_;
}

void TemplateParser::Line(const CString& text) {
  writer_.WriteIndentedLine(text);
  info_.lineMap.push_back(TemplateLine());
}

void TemplateParser::OutputStatement(const CString& text) {
  writer_.WriteIndented(u"_Output(\"");
  writer_.WriteEscaped(text, text.GetLength(), -1);
  writer_.WriteLine(u"\");");
  info_.lineMap.push_back(TemplateLine());
}

// Inside a repeat the inner "with" makes names of the current entry hide those of the document.
// The result stays in _x until the next evaluation overwrites it.
void TemplateParser::Evaluation(const CString& expression) {
  Line((openRepeats_.empty() ? CString(u"with (_document) _x = ") : CString(u"with (_document) with (_repeat) _x = ")) +
       expression + u";");
}

void TemplateParser::ExpressionStatements(const CString& expression) {
  // Cleared before the evaluation, so that the test below speaks for this expression alone.
  Line(u"_ResetPassthroughFlag();");
  Evaluation(expression);
  Line(u"if (_PassthroughFlag())");
  writer_.Indent();
  OutputStatement(CString(u"@@@(") + expression + u")@@@");
  writer_.Outdent();
  Line(u"else");
  writer_.Indent();
  Line(u"_Output(_x);");
  writer_.Outdent();
}

void TemplateParser::Piece(int start, int end, bool url, int* number) {
  *number = -1;
  // An empty range makes no piece and leaves the number at -1. An address gets a piece even when
  // empty, because its caller needs a number to refer to.
  if (end <= start && !url) return;
  *number = boilerplateCount_;
  CString comment;
  comment.Format(u"// Boilerplate %d: %d...%d", boilerplateCount_, start, end);
  Line(comment);
  info_.boilerplate.push_back(CaptureText(start, end));
  if (!url) Line(CompileFormatted(u"_OutputBoilerplate(%d);", boilerplateCount_));
  ++boilerplateCount_;
}

bool TemplateParser::EmitBoilerplateUpTo(int end) {
  if (pending_ < 0) return true;
  const std::u16string_view source = GetSource();
  int from = pending_;
  // Cleared before any piece is written: a second call without RestartAt in between writes
  // nothing, so no text comes out twice.
  pending_ = -1;
  int number = 0;
  while (from < end) {
    const size_t open = source.find(u"@@(", from);
    // An expression must lie wholly before end; one that is cut off or unclosed is left to the
    // final piece as plain text. For "a@@(x)@@b", open is 1 and close is 5: piece 0 to 1,
    // expression "x", then piece 8 to 9.
    if (open == std::u16string_view::npos || static_cast<int>(open) > end - 4) break;
    info_.hasTemplateMarkup = true;
    if (InnermostIs(TAG_QVTEMPLATE_EDITABLE)) {
      ErrorByKey(u"templates/error/@@ in editable");
      if (!ContinueAfterError()) return false;
    }
    const size_t close = source.find(u")@@", open + 3);
    if (close == std::u16string_view::npos || static_cast<int>(close) > end - 3) break;
    // A third @ in front marks an expression to pass through, which stays in the fixed text with
    // its marks. In "a@@@(x)@@@b" the search finds 2, passClose is 6, and the piece runs from 0 to
    // 10.
    if (static_cast<int>(open) >= from + 1 && source[open - 1] == u'@') {
      const size_t passClose = source.find(u")@@@", open + 2);
      if (passClose != std::u16string_view::npos && static_cast<int>(passClose) <= end - 4) {
        Piece(from, static_cast<int>(passClose) + 4, false, &number);
        from = static_cast<int>(passClose) + 4;
        continue;
      }
    }
    Piece(from, static_cast<int>(open), false, &number);
    const CString expression(source.substr(open + 3, close - open - 3));
    if (!expression.IsEmpty()) ExpressionStatements(expression);
    from = static_cast<int>(close) + 3;
  }
  if (from < end) Piece(from, end, false, &number);
  return true;
}

bool TemplateParser::EmitRelativeURL(int start, int end) {
  if (!EmitBoilerplateUpTo(start)) return false;
  const std::u16string_view source = GetSource().substr(start, end - start);
  Line(u"_ClearExpressionMap();");
  for (size_t at = source.find(u"@@("); at != std::u16string_view::npos; at = source.find(u"@@(", at + 3)) {
    const size_t close = source.find(u")@@", at + 3);
    if (close == std::u16string_view::npos) break;
    const bool passthrough = at > 0 && source[at - 1] == u'@' && source.substr(close).starts_with(u")@@@");
    if (passthrough) {
      // The loop adds 3 more, so the search resumes at close + 4, just past the four closing
      // characters.
      at = close + 1;
      continue;
    }
    const CString expression(source.substr(at + 3, close - at - 3));
    const CString escaped = CompileScriptString(expression);
    // The mapping is keyed by the expression as it stands in the address: "p@@(id)@@.htm" maps
    // "@@(id)@@" to its value. The piece itself keeps the unreplaced text.
    const CString key = CString(u"_MapExpression(\"@@(") + escaped + u")@@\", ";
    Line(u"_ResetPassthroughFlag();");
    Evaluation(expression);
    Line(u"if (_PassthroughFlag())");
    writer_.Indent();
    Line(key + u"\"@@@(" + escaped + u")@@@\");");
    writer_.Outdent();
    Line(u"else");
    writer_.Indent();
    Line(key + u"_x);");
    writer_.Outdent();
    at = close;
  }
  int number = 0;
  Piece(start, end, true, &number);
  Line(CompileFormatted(u"_OutputRelativeURL(%d);", number));
  RestartAt(end);
  return true;
}
