// EditDescriptor: what one edit was (its opcode), the label the undo and
// history lists show for it, and the script call that performs it again.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/model/history/edit_opcode_table.h"
#include "platform/base/strings/cstring.h"

// An object kept with a step (the URL object of an inserted file).
class IEditAttachment {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~IEditAttachment() = default;
};

// One template value: the directive's type letter decides which member is
// read (text for S, number for d and B).
struct EditScriptArg {
  const char16_t* text = u"";
  int number = 0;
  EditScriptArg(const char16_t* t) : text(t ? t : u"") {}
  EditScriptArg(const CString& t) : text(t) {}
  EditScriptArg(int n) : number(n) {}
  EditScriptArg(bool b) : number(b ? 1 : 0) {}
};

// One value read back from a script.
struct EditScriptValue {
  CString text;
  int number = 0;
  bool read = false;
};

class EditDescriptor {
 public:
  EditDescriptor() { Construct(); }
  explicit EditDescriptor(int opcode) { ConstructWithOpcode(opcode); }
  EditDescriptor(const EditDescriptor& other);
  EditDescriptor& operator=(const EditDescriptor& other);
  ~EditDescriptor();

  void Construct();
  void ConstructWithOpcode(int opcode);
  // With a template whose only directive is %S or %d, formatted with text.
  void ConstructFromText(int opcode, const CString& text);

  // Script from the row's template (unformatted) and label from its text id.
  void SetOpcode(int opcode);
  // Up to count values in template order; no change without a template.
  void FormatScript(int count, std::initializer_list<EditScriptArg> values);
  // Formats a script still holding optional directives with no values.
  void FinishScript();
  // Values read back out of the script along the template; how many read.
  int ParseScriptArguments(int count, EditScriptValue* outputs) const;

  bool CanMergeWith(const EditDescriptor& other) const;
  void MergeWith(const EditDescriptor* other);
  bool Equals(const EditDescriptor& other) const;

  uint32_t GetFlags() const { return GetEditOpcodeFlags(opcode_); }
  void SetScriptText(const CString& text) { scriptText_ = text; }
  bool HasScript() const { return !scriptText_.IsEmpty(); }
  void SetNoMerge() { noMerge_ = 1; }
  void SetCollectNested(int value) { collectNested_ = value; }
  void SetWasUndone() { wasUndone_ = 1; }
  void SetDisplayState(int value) { displayState_ = value; }
  void SetLabel(const CString& text) { label_ = text; }
  void SetArgumentText(const CString& text) { argumentText_ = text; }
  void SetAfterUndoScript(const CString& text) { afterUndoScript_ = text; }
  void SetAfterRedoScript(const CString& text) { afterRedoScript_ = text; }
  // Takes a reference on the object.
  void SetAttachedObject(IEditAttachment* object);

  const CString& GetLabel() const { return label_; }
  const CString& GetArgumentText() const { return argumentText_; }
  const CString& GetScriptText() const { return scriptText_; }
  const CString& GetAfterUndoScript() const { return afterUndoScript_; }
  const CString& GetAfterRedoScript() const { return afterRedoScript_; }
  IEditAttachment* GetAttachedObject() const { return attachedObject_; }
  int GetOpcode() const { return opcode_; }
  int GetCollectNested() const { return collectNested_; }
  int GetNoMerge() const { return noMerge_; }
  int GetWasUndone() const { return wasUndone_; }
  int GetDisplayState() const { return displayState_; }

 private:
  void CopyFrom(const EditDescriptor& other);
  bool AppendTypedText(const char16_t* scriptTemplate, const EditDescriptor& other);

  CString label_;
  CString argumentText_;
  CString scriptText_;
  CString afterUndoScript_;
  CString afterRedoScript_;
  IEditAttachment* attachedObject_ = nullptr;
  int32_t noMerge_ = 0;
  int32_t collectNested_ = 0;
  int32_t wasUndone_ = 0;
  int32_t displayState_ = 2;
  int32_t opcode_ = 0;
};

// A "%S" value as it stands in a script, without the quotes.
CString EscapeScriptString(const CString& text);

using EditDescriptorArray = std::vector<EditDescriptor>;
