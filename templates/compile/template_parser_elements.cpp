/*
 * Turns the start and end of each template element into program statements. A start that opens a
 * block writes its condition and brace, and for repeats, ifs and clauses pushes a number on a
 * stack; the matching end pops that number and closes the block. The numbers go into variable
 * names, so nested elements keep separate state, and ends must arrive in the reverse order of
 * starts. The state of an outer repeat is saved in such variables and restored after the inner
 * one. When an expression can't be settled, the program writes passthrough markup in place of a
 * result.
 */
#include "templates/compile/template_parser.h"

#include "engine/model/names/tag_ids.h"
#include "templates/compile/compile_text.h"
#include "templates/markup/template_comment_writers.h"
#include "templates/parse/template_text_ops.h"

// False stops the parse. After an error the answer comes from Fails(), so a true result does not
// mean that the element was compiled.
bool TemplateParser::CompileElementStart(int id, const CString& displayName, const TemplateCommentRow& row,
                                         bool selfClosed, int contentStart) {
  switch (id) {
    case TAG_QVTEMPLATE_EDITABLE:
      if (row[kCommentName].IsEmpty()) {
        ErrorByKey(u"templates/error/missing name", displayName);
        return Fails();
      }
      if (!ValidateName(row[kCommentName], true)) return Fails();
      if (IsEditableOpen()) {
        ErrorByKey(u"templates/error/nested editables");
        return Fails();
      }
      return EditableStart(row[kCommentName], false, displayName, contentStart, selfClosed);
    case TAG_QVTEMPLATE_PARAM:
    case TAG_QVTINSTANCE_PARAM: {
      if (!NoOpenEditable(displayName)) return false;
      // An instance parameter that is not passed through is only left out.
      if (id == TAG_QVTINSTANCE_PARAM && row[kCommentPassthrough] != u"true") return true;
      if (!DeclareParameter(displayName, row, nullptr, nullptr)) return false;
      CString call(u"_scope._OutputParam(\"");
      // Joins three escaped arguments, the last one closing the call: name "color", type "text"
      // and value "red" give _scope._OutputParam("color", "text", "red");
      for (int field : {kCommentName, kCommentType, kCommentValue}) {
        call += CompileScriptString(row[field]);
        call += field == kCommentValue ? u"\");" : u"\", \"";
      }
      Line(call);
      return true;
    }
    case TAG_QVTEMPLATE_REPEAT:
      if (!NoOpenEditable(displayName)) return false;
      return RepeatStart(row[kCommentName], displayName, selfClosed);
    case TAG_QVTEMPLATE_IF:
      if (!NoOpenEditable(displayName)) return false;
      return IfStart(row[kCommentCond], displayName, selfClosed);
    case TAG_QVTEMPLATE_MULTIPLEIF:
      if (!NoOpenEditable(displayName)) return false;
      // With no content there can be no clauses to share the two variables, so nothing is declared
      // or pushed.
      if (selfClosed) return true;
      // Clauses find the group they belong to as the top of this stack.
      openMultipleIfs_.push_back(++multipleIfs_);
      Line(CompileFormatted(u"var _miAnyPassthroughs%d = false;", multipleIfs_));
      Line(CompileFormatted(u"var _miAnyKnownTrue%d    = false;", multipleIfs_));
      return true;
    case TAG_QVTEMPLATE_IFCLAUSE:
      if (!NoOpenEditable(displayName)) return false;
      if (!IfClauseStart(row[kCommentCond], displayName)) return false;
      if (selfClosed) IfClauseEnd();
      return true;
    case TAG_QVTEMPLATE_EXPR: {
      if (!NoOpenEditable(displayName)) return false;
      const CString& expression = row[kCommentExpr];
      if (expression.IsEmpty()) {
        ErrorByKey(u"templates/error/missing expr", displayName);
        return Fails();
      }
      // The markup is built now from the expression's source text, while the program decides at
      // run time whether to write it or the value.
      CString comment;
      WriteTemplatePassthroughExprComment(comment, expression);
      Line(u"_ResetPassthroughFlag();");
      Evaluation(expression);
      Line(u"if (_PassthroughFlag())");
      writer_.Indent();
      OutputStatement(comment);
      writer_.Outdent();
      Line(u"else");
      writer_.Indent();
      Line(u"_Output(_x);");
      writer_.Outdent();
      return true;
    }
    case TAG_QVTEMPLATE_INFO: {
      if (!NoOpenEditable(displayName)) return false;
      const CString& value = row[kCommentCodeOutsideHTMLIsLocked];
      if (value.IsEmpty()) {
        ErrorByKey(u"templates/error/missing codeOutsideHTMLIsLocked", displayName);
        return Fails();
      }
      // The comparison is exact, so "True" is an error. If the parse goes on after it, the setting
      // below becomes false.
      if (value != u"true" && value != u"false") {
        ErrorByKey(u"templates/error/bad codeOutsideHTMLIsLocked");
        if (!Fails()) return false;
      }
      info_.codeOutsideHTMLIsLocked = value == u"true";
      return true;
    }
    default: return true;
  }
}

// The region's own content goes inside the block, so it is written only when _OutputEditable
// returns true. The last argument is true only outside repeats: a region "Body" there gives
// _OutputEditable("Body", false, true).
bool TemplateParser::EditableStart(const CString& name, bool oldStyle, const CString& displayName, int contentStart,
                                   bool selfClosed) {
  CString call(u"if (_scope._OutputEditable(\"");
  call += CompileScriptString(name);
  call += oldStyle ? u"\", true, " : u"\", false, ";
  call += openRepeats_.empty() ? u"true))" : u"false))";
  Line(call);
  writer_.Indent();
  Line(u"{");
  if (!BeginEditable(name, contentStart, false, displayName)) return false;
  // A self-closed region ends at the offset where it began, which gives it empty content.
  return !selfClosed || EndTemplateEditable(displayName, contentStart);
}

bool TemplateParser::EndTemplateEditable(const CString& displayName, int end) {
  if (!EndEditable(displayName, end)) return false;
  Line(u"}");
  writer_.Outdent();
  // Stands after the closing brace, so it runs whether or not the block did. The argument is the
  // same old-style flag that _OutputEditable received.
  Line(u"_scope._TerminateEditable(false);");
  return true;
}

bool TemplateParser::BeginOldStyleEditable(int start, const CString& name) {
  // Pushed before the nesting check, so that the end directive still has an element to pop if the
  // parse goes on after the error.
  PushElement(TAG_QV_EDITABLE, u"#BeginEditable", false);
  if (IsEditableOpen()) {
    ErrorByKey(u"templates/error/nested editables");
    return Fails();
  }
  if (!EmitBoilerplateUpTo(start)) return false;
  Line(CString(u"if (_scope._OutputEditable(\"") + CompileScriptString(name) +
       (openRepeats_.empty() ? u"\", true, true))" : u"\", true, false))"));
  writer_.Indent();
  Line(u"{");
  // The flush above left nothing pending. Restarting at the same offset puts the text from start
  // on inside the block.
  RestartAt(start);
  return BeginEditable(name, start, false, u"#BeginEditable");
}

bool TemplateParser::EndOldStyleEditable(int offset) {
  // Must come before the brace is written, or the region's remaining content would land outside
  // its block.
  if (!EmitBoilerplateUpTo(offset)) return false;
  if (!PopElement(TAG_QV_EDITABLE, u"#EndEditable")) return false;
  if (!EndEditable(u"#EndEditable", offset)) return false;
  Line(u"}");
  writer_.Outdent();
  Line(u"_scope._TerminateEditable(true);");
  RestartAt(offset);
  return true;
}

// Opens a loop that runs once for each entry fetched. The repeat's begin comment is written before
// the loop and so appears even with no entries, while the entry comment is written on each pass.
bool TemplateParser::RepeatStart(const CString& name, const CString& displayName, bool selfClosed) {
  if (!DeclareRepeat(displayName, name) || !BeginRepeatEntry()) return false;
  const int n = ++repeats_;
  CString comment;
  // The name is escaped twice here, as markup for the comment and then as a script string by
  // OutputStatement; the fetch call below needs only the second.
  WriteInstanceBeginRepeatComment(comment, EscapeMarkupText(name.View()));
  OutputStatement(comment);
  Line(CompileFormatted(u"var _index_%d = 0;", n));
  Line(CompileFormatted(u"var _saved_repeat_%d = _repeat;", n));
  Line(CompileFormatted(u"var _saved_scope_%d = _scope;", n));
  // From here until RepeatEnd pops it, expressions are evaluated with the current entry in reach.
  openRepeats_.push_back(n);
  // Entries come from the saved scope because the body points _scope at the entry itself. In a
  // nested repeat the saved scope is the outer entry, and the index starts again at 0 for each of
  // those.
  Line(CompileFormatted(u"while ((_repeat = _saved_scope_%d._Fetch_Repeat_Entry(\"", n) + CompileScriptString(name) +
       CompileFormatted(u"\", _index_%d++)) != null)", n));
  writer_.Indent();
  Line(u"{");
  Line(u"_scope = _repeat;");
  comment.Empty();
  WriteInstanceBeginRepeatEntryComment(comment);
  OutputStatement(comment);
  if (selfClosed) RepeatEnd();
  return true;
}

// Needs an open repeat, since it takes the top of openRepeats_ unchecked. The entry's end comment
// goes inside the loop and the repeat's end comment after it.
void TemplateParser::RepeatEnd() {
  CString comment;
  WriteInstanceEndRepeatEntryComment(comment);
  OutputStatement(comment);
  Line(u"}");
  writer_.Outdent();
  comment.Empty();
  WriteInstanceEndRepeatComment(comment);
  OutputStatement(comment);
  const int n = openRepeats_.back();
  openRepeats_.pop_back();
  // The loop ends with _repeat null and _scope on the last entry, so both must be put back for the
  // text that follows.
  Line(CompileFormatted(u"_repeat = _saved_repeat_%d;", n));
  Line(CompileFormatted(u"_scope = _saved_scope_%d;", n));
  EndRepeatEntry();
  EndRepeat();
}

bool TemplateParser::IfStart(const CString& cond, const CString& displayName, bool selfClosed) {
  if (cond.IsEmpty()) {
    ErrorByKey(u"templates/error/missing cond", displayName);
    return Fails();
  }
  // The condition is still evaluated, but with no content there is nothing to mark, so no number
  // is taken and no end is expected.
  if (selfClosed) {
    Evaluation(cond);
    Line(u"if (_x)");
    writer_.Indent();
    Line(u"{");
    Line(u"}");
    writer_.Outdent();
    return true;
  }
  const int n = ++conditions_;
  Line(u"_ResetPassthroughFlag();");
  Evaluation(cond);
  // Kept in a variable of its own because the end of the If tests it again, after the content may
  // have reset the flag.
  Line(CompileFormatted(u"var _passthrough%d = _PassthroughFlag();", n));
  Line(CompileFormatted(u"if (_passthrough%d)", n));
  writer_.Indent();
  CString comment;
  WriteTemplateBeginPassthroughIfComment(comment, cond);
  OutputStatement(comment);
  writer_.Outdent();
  // An undecided condition writes the content as well, between the passthrough comments, whatever
  // _x holds.
  Line(CompileFormatted(u"if (_passthrough%d || _x)", n));
  openIfs_.push_back(n);
  writer_.Indent();
  Line(u"{");
  return true;
}

// Clauses of one group are tried in order until one is known to be true. With A false, B undecided
// and C false, A writes nothing, B writes the group's begin comment and itself, and C is written
// as a clause too because B was passed through. Had C been true, it would be written and every
// clause after it skipped.
bool TemplateParser::IfClauseStart(const CString& cond, const CString& displayName) {
  if (cond.IsEmpty()) {
    ErrorByKey(u"templates/error/missing cond", displayName);
    return Fails();
  }
  const int m = openMultipleIfs_.empty() ? 0 : openMultipleIfs_.back();
  const int k = ++conditions_;
  openIfClauses_.push_back(k);
  Line(CompileFormatted(u"if (!_miAnyKnownTrue%d)", m));
  writer_.Indent();
  Line(u"{");
  Line(u"_ResetPassthroughFlag();");
  Evaluation(cond);
  Line(CompileFormatted(u"var _passthrough%d = _PassthroughFlag();", k));
  // The clause's own value: its content may evaluate and overwrite _x.
  Line(CompileFormatted(u"var _clause%d = _x;", k));
  Line(CompileFormatted(u"if (_passthrough%d || _miAnyPassthroughs%d)", k, m));
  writer_.Indent();
  Line(u"{");
  // Only the first clause passed through opens the group's markup. That works because IfClauseEnd
  // sets the variable after the clause is done, so it is still false here.
  Line(CompileFormatted(u"if (!_miAnyPassthroughs%d)", m));
  writer_.Indent();
  CString comment;
  WriteTemplateBeginPassthroughMultipleIfComment(comment);
  OutputStatement(comment);
  writer_.Outdent();
  Line(u"");
  comment.Empty();
  WriteTemplateBeginPassthroughIfClauseComment(comment, cond);
  OutputStatement(comment);
  Line(u"}");
  writer_.Outdent();
  Line(u"");
  // Once a clause was passed through every later clause is written whole.
  Line(CompileFormatted(u"if (_passthrough%d || _miAnyPassthroughs%d || _clause%d)", k, m, k));
  writer_.Indent();
  // Two braces: the inner pair holds the content, the outer one also holds the closing statements
  // of IfClauseEnd, which therefore run only when the content was written.
  Line(u"{");
  writer_.Indent();
  Line(u"{");
  return true;
}

// Closes the three blocks IfClauseStart left open. The caller must make sure that a clause is
// open.
void TemplateParser::IfClauseEnd() {
  const int k = openIfClauses_.back();
  openIfClauses_.pop_back();
  const int m = openMultipleIfs_.empty() ? 0 : openMultipleIfs_.back();
  Line(u"}");
  writer_.Outdent();
  Line(u"");
  // Same test as for the begin comment, made before _miAnyPassthroughs changes, so each begin
  // comment gets its end.
  Line(CompileFormatted(u"if (_passthrough%d || _miAnyPassthroughs%d)", k, m));
  writer_.Indent();
  CString comment;
  WriteTemplateEndPassthroughIfClauseComment(comment);
  OutputStatement(comment);
  writer_.Outdent();
  Line(u"");
  Line(CompileFormatted(u"if (_passthrough%d)", k));
  writer_.Indent();
  Line(CompileFormatted(u"_miAnyPassthroughs%d = true;", m));
  writer_.Outdent();
  // An undecided clause does not count as known true, so later clauses still get their turn.
  Line(CompileFormatted(u"if (!_passthrough%d && _clause%d)", k, k));
  writer_.Indent();
  Line(CompileFormatted(u"_miAnyKnownTrue%d = true;", m));
  writer_.Outdent();
  Line(u"}");
  writer_.Outdent();
  Line(u"}");
  writer_.Outdent();
  Line(u"");
}

bool TemplateParser::CompileElementEnd(int id, const CString& displayName, int markupStart, int markupEnd) {
  if (IsPassthroughElement(id)) {
    // The end markup of a passthrough element stays in the page: fixed text restarts in front of
    // it. For the elements that reach the bottom of this method it restarts after the markup,
    // which leaves the markup out.
    RestartAt(markupStart);
    return true;
  }
  switch (id) {
    case TAG_QVTEMPLATE_EDITABLE: return EndTemplateEditable(displayName, markupStart);
    case TAG_QVTEMPLATE_REPEAT:
      if (openRepeats_.empty()) return true;
      RepeatEnd();
      break;
    case TAG_QVTEMPLATE_IF: {
      // With no If open there is no block to close; nothing is written and pending_ stays as it
      // was. Repeats and groups do the same.
      if (openIfs_.empty()) return true;
      Line(u"}");
      writer_.Outdent();
      const int n = openIfs_.back();
      openIfs_.pop_back();
      Line(CompileFormatted(u"if (_passthrough%d)", n));
      writer_.Indent();
      CString comment;
      WriteTemplateEndPassthroughIfComment(comment);
      OutputStatement(comment);
      writer_.Outdent();
      break;
    }
    case TAG_QVTEMPLATE_MULTIPLEIF: {
      if (openMultipleIfs_.empty()) return true;
      const int m = openMultipleIfs_.back();
      openMultipleIfs_.pop_back();
      // Matches the begin comment that the first passed-through clause wrote; a group with no such
      // clause leaves no markup in the page.
      Line(CompileFormatted(u"if (_miAnyPassthroughs%d)", m));
      writer_.Indent();
      CString comment;
      WriteTemplateEndPassthroughMultipleIfComment(comment);
      OutputStatement(comment);
      writer_.Outdent();
      break;
    }
    case TAG_QVTEMPLATE_IFCLAUSE:
      if (!openIfClauses_.empty()) IfClauseEnd();
      break;
    default: break;
  }
  RestartAt(markupEnd);
  return true;
}
