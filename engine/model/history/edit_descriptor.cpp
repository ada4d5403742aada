/*
 * Turns an edit opcode and its values into a script call, and reads the values back so that two
 * steps can become one. The opcode's table row supplies the template, the label id and the merge
 * kind, so the opcode must be set before a script is formatted or parsed. SetOpcode stores the raw
 * template, FormatScript fills it in, and ParseScriptArguments walks the same template along the
 * finished script. MergeWith joins both directions, with AppendTypedText as a shortcut for typing.
 * Copies share the attached object by reference count.
 */
#include "engine/model/history/edit_descriptor.h"

#include <string_view>
#include <utility>

namespace {

// Consecutive descriptors mostly share a label, so the last one loaded is kept.
struct LabelCache {
  int id = -1;
  CString text;
};

CString LoadLabel(int id) {
  static LabelCache cache;
  if (id != cache.id) {
    CString text;
    // A failed load is kept as an empty label, so asking for the same id again does not repeat the
    // lookup.
    if (!text.LoadString(static_cast<UINT>(id))) text.Empty();
    cache.text = text;
    cache.id = id;
  }
  return cache.text;
}

bool NeedsEscape(char16_t c) { return c == u'\n' || c == u'\r' || c == u'"' || c == u'\'' || c == u'\\'; }

// The 0 stops the scan when a default is the last thing in the template. A default can hold
// neither a comma nor a closing parenthesis.
bool EndsDefault(char16_t c) { return c == u',' || c == u')' || c == 0; }

// An optional "-" and decimal digits from pos; false when no digit.
bool ReadNumber(const CString& text, int& pos, int& value) {
  // Scanning uses a copy of pos, so on failure, for example a "-" without digits, the caller's
  // position and value are unchanged.
  int at = pos;
  bool negative = text.GetAt(at) == u'-';
  if (negative) ++at;
  if (text.GetAt(at) < u'0' || text.GetAt(at) > u'9') return false;
  long long v = 0;
  while (text.GetAt(at) >= u'0' && text.GetAt(at) <= u'9') {
    // Once v reaches the int limit, further digits are consumed but not added, so v can't
    // overflow. "9999999999" ends as 2147483647, and with a minus sign as -2147483647.
    if (v < 0x7fffffff) v = v * 10 + (text.GetAt(at) - u'0');
    ++at;
  }
  if (v > 0x7fffffff) v = 0x7fffffff;
  value = static_cast<int>(negative ? -v : v);
  pos = at;
  return true;
}

// A quoted string's content without its backslashes; line breaks come back
// as the characters they were escaped from.
CString Unescape(const char16_t* chars, int length) {
  CString text;
  text.Preallocate(length);
  for (int i = 0; i < length; ++i) {
    char16_t c = chars[i];
    if (c == u'\\' && i + 1 < length) {
      c = chars[++i];
      if (c == u'n') c = u'\n';
      if (c == u'r') c = u'\r';
    } else if (c == u'\\') {
      // A backslash with nothing after it escapes nothing and is dropped.
      break;
    }
    text.AppendChar(c);
  }
  return text;
}

// Text that does not start with a number gives 0, and anything after the digits is ignored: "12px"
// gives 12.
int ReadDecimal(const CString& text) {
  int pos = 0;
  int value = 0;
  ReadNumber(text, pos, value);
  return value;
}

}  // namespace

// Typing merges every keystroke into a script holding all text typed so far,
// so this and the reading below work on the buffer, not char by char calls.
CString EscapeScriptString(const CString& text) {
  const char16_t* chars = text.GetString();
  const int length = text.GetLength();
  int special = 0;
  // Every special character costs one extra backslash, so this count gives the exact output
  // length: it's has 4 characters and becomes it\'s with 5.
  for (int i = 0; i < length; ++i) special += NeedsEscape(chars[i]);
  if (special == 0) return text;
  CString out;
  out.Preallocate(length + special);
  for (int i = 0; i < length; ++i) {
    const char16_t c = chars[i];
    if (!NeedsEscape(c)) {
      out.AppendChar(c);
      continue;
    }
    out.AppendChar(u'\\');
    // Line breaks turn into letters, which keeps the quoted string on one line of the script.
    out.AppendChar(c == u'\n' ? u'n' : c == u'\r' ? u'r' : c);
  }
  return out;
}

EditDescriptor::EditDescriptor(const EditDescriptor& other) {
  CopyFrom(other);
  // Must follow CopyFrom, which has just copied the other descriptor's display state.
  displayState_ = 2;
}

EditDescriptor& EditDescriptor::operator=(const EditDescriptor& other) {
  if (this == &other) return *this;
  // Worked out before CopyFrom overwrites opcode_: 1 when the opcode stays the same, 2 when it
  // changes.
  int state = opcode_ == other.opcode_ ? 1 : 2;
  IEditAttachment* previous = attachedObject_;
  CopyFrom(other);
  // Released only after CopyFrom has added its reference. If both descriptors hold the same
  // object, its count can't drop to zero in between.
  if (previous) previous->Release();
  displayState_ = state;
  return *this;
}

EditDescriptor::~EditDescriptor() {
  if (attachedObject_) attachedObject_->Release();
}

// Overwrites attachedObject_ without releasing it, so the caller must deal with the old reference,
// as operator= does.
void EditDescriptor::CopyFrom(const EditDescriptor& other) {
  label_ = other.label_;
  argumentText_ = other.argumentText_;
  scriptText_ = other.scriptText_;
  afterUndoScript_ = other.afterUndoScript_;
  afterRedoScript_ = other.afterRedoScript_;
  attachedObject_ = other.attachedObject_;
  if (attachedObject_) attachedObject_->AddRef();
  noMerge_ = other.noMerge_;
  collectNested_ = other.collectNested_;
  wasUndone_ = other.wasUndone_;
  displayState_ = other.displayState_;
  opcode_ = other.opcode_;
}

void EditDescriptor::Construct() {
  label_ = u"???";
  argumentText_.Empty();
  scriptText_.Empty();
  afterUndoScript_.Empty();
  afterRedoScript_.Empty();
  // Gives back a held reference when a used descriptor is constructed again. For a new one this
  // relies on the member's nullptr initializer.
  SetAttachedObject(nullptr);
  noMerge_ = collectNested_ = wasUndone_ = 0;
  displayState_ = 2;
  opcode_ = 0;
}

void EditDescriptor::ConstructWithOpcode(int opcode) {
  Construct();
  SetOpcode(opcode);
}

void EditDescriptor::SetAttachedObject(IEditAttachment* object) {
  // Adding the new reference first keeps the object alive when the same one is set again.
  if (object) object->AddRef();
  if (attachedObject_) attachedObject_->Release();
  attachedObject_ = object;
}

void EditDescriptor::SetOpcode(int opcode) {
  opcode_ = opcode;
  const EditDescriptorInfo* row = LookupEditOpcode(opcode);
  // An opcode without a row is still stored, but the script and label keep what they had.
  if (!row) return;
  scriptText_ = row->scriptTemplate;
  label_ = LoadLabel(row->labelId);
}

void EditDescriptor::ConstructFromText(int opcode, const CString& text) {
  ConstructWithOpcode(opcode);
  CString tmpl = scriptText_;
  int at = tmpl.Find(u'%');
  // A template without a directive, or with several, stays unformatted. So does one with an
  // optional directive, because the character after its "%" is "*".
  if (at < 0 || tmpl.Find(u'%', at + 1) >= 0) return;
  if (tmpl.GetAt(at + 1) == u'S') {
    FormatScript(1, {EditScriptArg(text)});
  } else if (tmpl.GetAt(at + 1) == u'd') {
    FormatScript(1, {EditScriptArg(ReadDecimal(text))});
  }
}

// Starts from the row's template and not from scriptText_, so it can be called again with new
// values. With the template f(%S, %d) and the values a and 3, the script becomes f('a', 3) and the
// argument text becomes a, 3.
void EditDescriptor::FormatScript(int count, std::initializer_list<EditScriptArg> values) {
  const EditDescriptorInfo* row = LookupEditOpcode(opcode_);
  if (!row || !*row->scriptTemplate) return;
  const char16_t* t = row->scriptTemplate;
  const EditScriptArg* value = values.begin();
  if (count > static_cast<int>(values.size())) count = static_cast<int>(values.size());
  CString script;
  CString arguments;
  int i = 0;
  bool lastWasValue = false;
  while (*t) {
    if (*t != u'%') {
      script.AppendChar(*t++);
      lastWasValue = false;
      continue;
    }
    ++t;
    bool optional = *t == u'*';
    if (optional) ++t;
    char16_t type = *t;
    // A "%" that ends the template has no type letter, and stepping on would pass the terminator.
    if (type) ++t;
    const char16_t* defaultText = nullptr;
    int defaultLength = 0;
    if (optional && *t == u'=') {
      defaultText = ++t;
      while (!EndsDefault(*t)) ++t;
      defaultLength = static_cast<int>(t - defaultText);
    }
    // Values have run out and there is no default, so the directive writes nothing, not even a
    // separator.
    if (i >= count && !defaultText) {
      lastWasValue = false;
      continue;
    }
    CString form;
    CString plain;
    if (i < count) {
      const EditScriptArg& v = value[i];
      switch (type) {
        case u'B':
          plain = v.number ? u"true" : u"false";
          form = plain;
          break;
        case u'S':
          plain = v.text;
          form = u"'" + EscapeScriptString(plain) + u"'";
          break;
        case u'd':
          plain.Format(u"%d", v.number);
          form = plain;
          break;
        default: break;
      }
    } else {
      form = CString(defaultText, defaultLength);
    }
    // A comma is added only between directives that touch. With %S%*S, two values give 'a', 'b'
    // and one value gives just 'a'.
    if (lastWasValue) script += u", ";
    script += form;
    if (i > 0) arguments += u", ";
    arguments += plain;
    ++i;
    lastWasValue = true;
  }
  // Assigned last because string values are raw pointers, which may lead into this descriptor's
  // own texts.
  scriptText_ = std::move(script);
  argumentText_ = std::move(arguments);
}

void EditDescriptor::FinishScript() {
  // With no values, optional directives vanish or take their default: f(%*d) becomes f() and
  // f(%*d=1) becomes f(1).
  if (scriptText_.Find(u"%*") >= 0) FormatScript(0, {});
}

int EditDescriptor::ParseScriptArguments(int count, EditScriptValue* outputs) const {
  const EditDescriptorInfo* row = LookupEditOpcode(opcode_);
  if (!row) return 0;
  const char16_t* t = row->scriptTemplate;
  const CString& s = scriptText_;
  int pos = 0;
  int read = 0;
  bool previousWasDirective = false;
  while (*t && read < count) {
    if (*t != u'%') {
      // The first literal character that differs from the template ends the reading; values found
      // so far stay in outputs.
      if (s.GetAt(pos) != *t) break;
      ++pos;
      ++t;
      previousWasDirective = false;
      continue;
    }
    ++t;
    if (*t == u'*') ++t;
    char16_t type = *t;
    if (type) ++t;
    if (*t == u'=') {
      while (!EndsDefault(*t)) ++t;
    }
    // Steps over the separator that FormatScript puts between touching directives; the space is
    // optional here.
    if (previousWasDirective && s.GetAt(pos) == u',') {
      ++pos;
      if (s.GetAt(pos) == u' ') ++pos;
    }
    EditScriptValue& out = outputs[read];
    if (type == u'B') {
      if (s.Mid(pos, 4) == u"true") {
        out.number = 1, out.read = true, pos += 4;
      } else if (s.Mid(pos, 5) == u"false") {
        out.number = 0, out.read = true, pos += 5;
      }
    } else if (type == u'S') {
      char16_t quote = s.GetAt(pos);
      if (quote == u'\'' || quote == u'"') {
        const char16_t* chars = s.GetString();
        const int length = s.GetLength();
        const int start = ++pos;
        bool escaped = false;
        while (pos < length && chars[pos] != quote) {
          // A backslash takes the next character with it, so an escaped quote does not end the
          // string. The bounds check covers a backslash at the very end.
          if (chars[pos] == u'\\') escaped = true, ++pos;
          if (pos < length) ++pos;
        }
        out.text = escaped ? Unescape(chars + start, pos - start) : CString(chars + start, pos - start);
        if (pos < length) ++pos;
        out.read = true;
      }
    } else if (type == u'd') {
      out.read = ReadNumber(s, pos, out.number);
    }
    // Counts the directive even when its value could not be read, so callers must look at the read
    // flag of each output.
    ++read;
    previousWasDirective = true;
  }
  return read;
}

// Typing merges each keystroke into one step: when this script is exactly
// what formatting its own text gives, the other text's escaped form goes in
// before the closing quote, which is what formatting the joined text would
// give, without reading and writing the whole text again.
bool EditDescriptor::AppendTypedText(const char16_t* scriptTemplate, const EditDescriptor& other) {
  const std::u16string_view tmpl(scriptTemplate);
  const size_t directive = tmpl.find(u"%S");
  // Only a template whose single directive is a plain %S qualifies; otherwise the caller takes the
  // slower way.
  if (directive == std::u16string_view::npos || tmpl.find(u'%', directive + 2) != std::u16string_view::npos ||
      tmpl.find(u'%') != directive)
    return false;
  const std::u16string_view prefix = tmpl.substr(0, directive);
  const std::u16string_view suffix = tmpl.substr(directive + 2);
  const std::u16string_view script(scriptText_.GetString(), static_cast<size_t>(scriptText_.GetLength()));
  // The length test comes first so that the slices and indexes after it stay in range; its 2
  // stands for the two quotes.
  if (script.size() < prefix.size() + suffix.size() + 2 || script.substr(0, prefix.size()) != prefix ||
      script.substr(script.size() - suffix.size()) != suffix || script[prefix.size()] != u'\'' ||
      script[script.size() - suffix.size() - 1] != u'\'')
    return false;
  // The quoted text must be canonical and say what the argument text says.
  const size_t quotedLength = script.size() - prefix.size() - suffix.size() - 2;
  const std::u16string_view quoted = script.substr(prefix.size() + 1, quotedLength);
  const std::u16string_view plain(argumentText_.GetString(), static_cast<size_t>(argumentText_.GetLength()));
  // Escaping always lengthens the text, so equal lengths are possible only when nothing was
  // escaped.
  if (quoted.size() == plain.size()) {
    // Nothing escaped: the two must be equal and hold nothing to escape.
    if (quoted != plain) return false;
    bool special = false;
    for (char16_t c : plain)  // without branches, so that it runs on whole vectors
      special |= (c == u'\n') | (c == u'\r') | (c == u'"') | (c == u'\'') | (c == u'\\');
    if (special) return false;
  }
  size_t at = quoted.size() == plain.size() ? plain.size() : 0;
  // Decodes the quoted text and compares it with the plain text as it goes. An escape such as \t,
  // which EscapeScriptString would not write, is refused because formatting again would give a
  // different script.
  for (size_t i = at; i < quoted.size(); ++i, ++at) {
    char16_t c = quoted[i];
    if (c == u'\\') {
      if (++i == quoted.size()) return false;
      c = quoted[i] == u'n' ? u'\n' : quoted[i] == u'r' ? u'\r' : quoted[i];
      if (!NeedsEscape(c)) return false;
    } else if (NeedsEscape(c)) {
      return false;
    }
    if (at >= plain.size() || plain[at] != c) return false;
  }
  if (at != plain.size()) return false;
  EditScriptValue theirs;
  other.ParseScriptArguments(1, &theirs);
  // The position is that of the closing quote. For t('ab') it is 7 - 1 - 1 = 5, and adding c gives
  // t('abc'). The views above point into buffers that these two statements may replace, so they
  // must not be used afterwards.
  scriptText_.Insert(static_cast<int>(script.size() - suffix.size() - 1), EscapeScriptString(theirs.text));
  argumentText_ += theirs.text;
  return true;
}

bool EditDescriptor::CanMergeWith(const EditDescriptor& other) const {
  // Only this descriptor's noMerge_ counts; the other one's is not consulted.
  if (noMerge_ || opcode_ != other.opcode_) return false;
  const EditDescriptorInfo* row = LookupEditOpcode(opcode_);
  return row && row->mergeKind != kEditMergeNone;
}

void EditDescriptor::MergeWith(const EditDescriptor* other) {
  if (!other) return;
  const EditDescriptorInfo* row = LookupEditOpcode(opcode_);
  // CanMergeWith, with the row in hand.
  if (!noMerge_ && opcode_ == other->opcode_ && row && row->mergeKind != kEditMergeNone && *row->scriptTemplate) {
    if (row->mergeKind == kEditMergeText && AppendTypedText(row->scriptTemplate, *other)) return;
    EditScriptValue mine;
    EditScriptValue theirs;
    ParseScriptArguments(1, &mine);
    other->ParseScriptArguments(1, &theirs);
    if (row->mergeKind == kEditMergeText) {
      FormatScript(1, {EditScriptArg(mine.text + theirs.text)});
    } else {
      // A script without a readable number counts as one, so merging it with a script that says 3
      // gives 4.
      int sum = (mine.read ? mine.number : 1) + (theirs.read ? theirs.number : 1);
      FormatScript(1, {EditScriptArg(sum)});
    }
    return;
  }
  // Such a step leaves this descriptor as it is and its script is not added.
  if (other->opcode_ == kEditOpcodeJoinPrevious) return;
  // Set by hand, because SetOpcode would replace scriptText_ with a template just before the other
  // script is appended.
  opcode_ = kEditOpcodeCompound;
  label_ = LoadLabel(kEditLabelIdBase + kEditOpcodeCompound);
  argumentText_.Empty();
  scriptText_ += u";\n";
  scriptText_ += other->scriptText_;
}

// displayState_ takes no part, and attached objects are equal only when they are the same object.
bool EditDescriptor::Equals(const EditDescriptor& other) const {
  return label_ == other.label_ && argumentText_ == other.argumentText_ && scriptText_ == other.scriptText_ &&
         afterUndoScript_ == other.afterUndoScript_ && afterRedoScript_ == other.afterRedoScript_ &&
         attachedObject_ == other.attachedObject_ && noMerge_ == other.noMerge_ &&
         collectNested_ == other.collectNested_ && opcode_ == other.opcode_ && wasUndone_ == other.wasUndone_;
}
