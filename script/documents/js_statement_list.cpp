/*
 * Cuts a script at its top-level semicolons into statements_, with m_Offsets running parallel to
 * it while offsets are kept. The constructor leaves m_Text as it was given; each later change goes
 * through Rebuild, which joins the statements anew.
 */
#include "script/documents/js_statement_list.h"

#include "platform/base/objects/afxexcept.h"
#include "script/runtime/script_functions.h"

int JSStatementEnd(const CString& text) {
  const int length = text.GetLength();
  int depth = 0;
  for (int i = 0; i < length;) {
    const char16_t c = text[i];
    if (c == u'"' || c == u'\'' || StartsScriptComment(text, i)) {
      i = c == u'/' ? SkipScriptComment(text, i) : SkipScriptQuote(text, i);
      // An unclosed quote or comment swallows the rest, so "a(');b()" stays one statement.
      if (i < 0) return length;
      continue;
    }
    if (c == u'(' || c == u'{') {
      ++depth;
    } else if (c == u')' || c == u'}') {
      --depth;
    } else if (c == u';' && depth == 0) {
      return i;
    }
    ++i;
  }
  return length;
}

JSStatementList::JSStatementList(const char16_t* text, int offset) {
  m_Text = text ? text : u"";
  // Decided before the loop, since offset grows with each statement and would turn positive even
  // from -1.
  const bool keepOffsets = offset >= 0;
  CString rest = m_Text;
  while (!rest.IsEmpty()) {
    const int end = JSStatementEnd(rest);
    statements_.Add(rest.Left(end));
    if (keepOffsets) m_Offsets.Add(offset);
    // A ";" at the very end adds no empty statement: "a();" has end 3 and length 4, so the loop
    // stops.
    if (rest.GetLength() <= end + 1) break;
    rest = rest.Mid(end + 1);
    offset += end + 1;
  }
}

JSStatementList::~JSStatementList() = default;

const CString* JSStatementList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &statements_[index];
}

void JSStatementList::Append(const CString& text, int offset) {
  // The sizes are compared before the statement is added; afterwards they would differ even for a
  // complete list.
  if (offset < 0 || m_Offsets.GetSize() != statements_.GetSize()) {
    m_Offsets.RemoveAll();
  } else {
    m_Offsets.Add(offset);
  }
  statements_.Add(text);
  Rebuild();
}

void JSStatementList::SetAt(int index, const CString& text) {
  CheckIndex(index);
  statements_[index] = text;
  m_Offsets.RemoveAll();
  Rebuild();
}

void JSStatementList::RemoveAt(int index) {
  CheckIndex(index);
  statements_.RemoveAt(index);
  m_Offsets.RemoveAll();
  Rebuild();
}

void JSStatementList::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);  // the shortened list has one place fewer
  const CString moved = statements_[from];
  statements_.RemoveAt(from);
  statements_.InsertAt(to, moved);
  m_Offsets.RemoveAll();
  Rebuild();
}

void JSStatementList::Rebuild() {
  m_Text.Empty();
  for (int i = 0; i < GetCount(); ++i) {
    if (i > 0) m_Text += u";";
    m_Text += statements_[i];
  }
}

void JSStatementList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
}
