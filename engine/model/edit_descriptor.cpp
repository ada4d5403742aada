/*
 * Describes an edit by a label, a piece of script and its argument text, built from a table row
 * found by opcode. SetOpcode copies the row's template into scriptText_, FormatScript replaces it
 * with the filled-in script, and FinishScript does so with defaults only. ParseScriptArguments
 * walks the same template along the finished script to get the values back, which is how MergeWith
 * joins two edits; a change to the formatting therefore needs a matching change in the parsing.
 * The attached object is reference counted through copying, assignment and destruction.
 */
#include "engine/model/edit_descriptor.h"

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
    if (!text.LoadString(static_cast<UINT>(id))) text.Empty();
    cache.text = text;
    cache.id = id;
  }
  return cache.text;
}

// These end a default in a template, so a default can contain neither a comma nor a closing
// parenthesis.
bool EndsDefault(char16_t c) { return c == u',' || c == u')' || c == 0; }

// An optional "-" and decimal digits from pos; false when no digit.
bool ReadNumber(const CString& text, int& pos, int& value) {
  int at = pos;
  bool negative = text.GetAt(at) == u'-';
  if (negative) ++at;
  if (text.GetAt(at) < u'0' || text.GetAt(at) > u'9') return false;
  long long v = 0;
  while (text.GetAt(at) >= u'0' && text.GetAt(at) <= u'9') {
    // Digits past the limit are still consumed but no longer added, so v cannot overflow:
    // 99999999999 gives 2147483647, with a minus sign -2147483647.
    if (v < 0x7fffffff) v = v * 10 + (text.GetAt(at) - u'0');
    ++at;
  }
  if (v > 0x7fffffff) v = 0x7fffffff;
  value = static_cast<int>(negative ? -v : v);
  pos = at;
  return true;
}

int ReadDecimal(const CString& text) {
  int pos = 0;
  int value = 0;
  ReadNumber(text, pos, value);
  return value;
}

}  // namespace

CString EscapeScriptString(const CString& text) {
  if (text.FindOneOf(u"\n\r\"'\\") < 0) return text;
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    switch (c) {
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'"': out += u"\\\""; break;
      case u'\'': out += u"\\'"; break;
      case u'\\': out += u"\\\\"; break;
      default: out.AppendChar(c);
    }
  }
  return out;
}

EditDescriptor::EditDescriptor(const EditDescriptor& other) {
  CopyFrom(other);
  displayState_ = 2;
}

EditDescriptor& EditDescriptor::operator=(const EditDescriptor& other) {
  if (this == &other) return *this;
  // The opcodes have to be compared before CopyFrom overwrites this one. The previous object is
  // released only after the copy has added its reference, so assigning the same object cannot
  // destroy it.
  int state = opcode_ == other.opcode_ ? 1 : 2;
  IEditAttachment* previous = attachedObject_;
  CopyFrom(other);
  if (previous) previous->Release();
  displayState_ = state;
  return *this;
}

EditDescriptor::~EditDescriptor() {
  if (attachedObject_) attachedObject_->Release();
}

// Overwrites attachedObject_ without releasing it; the caller deals with the old reference, as
// operator= does.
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
  // The new reference is taken first, in case both are the same object.
  if (object) object->AddRef();
  if (attachedObject_) attachedObject_->Release();
  attachedObject_ = object;
}

void EditDescriptor::SetOpcode(int opcode) {
  opcode_ = opcode;
  const EditDescriptorInfo* row = LookupEditOpcode(opcode);
  // An opcode without a row is kept, with label and script left as they were.
  if (!row) return;
  scriptText_ = row->scriptTemplate;
  label_ = LoadLabel(row->labelId);
}

void EditDescriptor::ConstructFromText(int opcode, const CString& text) {
  ConstructWithOpcode(opcode);
  CString tmpl = scriptText_;
  int at = tmpl.Find(u'%');
  // Only a template with exactly one directive is filled here; the others keep the raw template in
  // scriptText_.
  if (at < 0 || tmpl.Find(u'%', at + 1) >= 0) return;
  if (tmpl.GetAt(at + 1) == u'S') {
    FormatScript(1, {EditScriptArg(text)});
  } else if (tmpl.GetAt(at + 1) == u'd') {
    FormatScript(1, {EditScriptArg(ReadDecimal(text))});
  }
}

// Fills directives made of %, an optional *, a type, and an optional = with a default.
// Neighbouring directives get a comma between them: f(%S%*d=2) with the text a and the number 5
// becomes f('a', 5), and with the text alone f('a', 2).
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
    if (type) ++t;
    const char16_t* defaultText = nullptr;
    int defaultLength = 0;
    if (optional && *t == u'=') {
      defaultText = ++t;
      while (!EndsDefault(*t)) ++t;
      defaultLength = static_cast<int>(t - defaultText);
    }
    // With neither value nor default the directive vanishes, and so does its comma.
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
    if (lastWasValue) script += u", ";
    script += form;
    if (i > 0) arguments += u", ";
    arguments += plain;
    ++i;
    lastWasValue = true;
  }
  scriptText_ = script;
  argumentText_ = arguments;
}

void EditDescriptor::FinishScript() {
  // A %* still in the script is taken to mean that no values were filled in: f(%*d=2) becomes
  // f(2), and f(%*d) becomes f().
  if (scriptText_.Find(u"%*") >= 0) FormatScript(0, {});
}

// Reads up to count values into outputs, which must have that much room. The result counts the
// directives passed, even where no value could be read; the read flag of each output tells the
// difference.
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
    // This comma was put in by FormatScript and does not stand in the template.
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
        CString text;
        ++pos;
        while (pos < s.GetLength() && s.GetAt(pos) != quote) {
          if (s.GetAt(pos) == u'\\') {
            // Line breaks come back as the characters they were escaped from.
            ++pos;
            char16_t c = s.GetAt(pos);
            if (c == u'n') c = u'\n';
            if (c == u'r') c = u'\r';
            if (pos < s.GetLength()) text.AppendChar(c), ++pos;
            continue;
          }
          text.AppendChar(s.GetAt(pos++));
        }
        // Steps over the closing quote; a string without one ends with the script and still counts
        // as read.
        if (pos < s.GetLength()) ++pos;
        out.text = text;
        out.read = true;
      }
    } else if (type == u'd') {
      out.read = ReadNumber(s, pos, out.number);
    }
    ++read;
    previousWasDirective = true;
  }
  return read;
}

bool EditDescriptor::CanMergeWith(const EditDescriptor& other) const {
  // Only this descriptor's noMerge_ is looked at, so it matters which of the two is asked.
  if (noMerge_ || opcode_ != other.opcode_) return false;
  const EditDescriptorInfo* row = LookupEditOpcode(opcode_);
  return row && row->mergeKind != kEditMergeNone;
}

void EditDescriptor::MergeWith(const EditDescriptor* other) {
  if (!other) return;
  const EditDescriptorInfo* row = LookupEditOpcode(opcode_);
  if (CanMergeWith(*other) && row && *row->scriptTemplate) {
    EditScriptValue mine;
    EditScriptValue theirs;
    ParseScriptArguments(1, &mine);
    other->ParseScriptArguments(1, &theirs);
    if (row->mergeKind == kEditMergeText) {
      FormatScript(1, {EditScriptArg(mine.text + theirs.text)});
    } else {
      // A script with no readable number counts as one: 3 and none make 4.
      int sum = (mine.read ? mine.number : 1) + (theirs.read ? theirs.number : 1);
      FormatScript(1, {EditScriptArg(sum)});
    }
    return;
  }
  if (other->opcode_ == kEditOpcodeJoinPrevious) return;
  // Edits that cannot merge become a compound: the scripts are joined by a semicolon and a line
  // break, and the argument text of the first no longer applies.
  opcode_ = kEditOpcodeCompound;
  label_ = LoadLabel(kEditLabelIdBase + kEditOpcodeCompound);
  argumentText_.Empty();
  scriptText_ += u";\n";
  scriptText_ += other->scriptText_;
}

bool EditDescriptor::Equals(const EditDescriptor& other) const {
  // The attached objects are compared by identity, and displayState_ does not take part.
  return label_ == other.label_ && argumentText_ == other.argumentText_ && scriptText_ == other.scriptText_ &&
         afterUndoScript_ == other.afterUndoScript_ && afterRedoScript_ == other.afterRedoScript_ &&
         attachedObject_ == other.attachedObject_ && noMerge_ == other.noMerge_ &&
         collectNested_ == other.collectNested_ && opcode_ == other.opcode_ && wasUndone_ == other.wasUndone_;
}
