// CompactString: a one-word wide string whose header sits in front of the
// characters. The byte just before the text tells the form: 0 for a static
// text the handle does not own (a literal, an interned identifier, the shared
// empty string), non-zero for an owned heap buffer.
#pragma once

#include <cstdint>

class CompactString {
 public:
  CompactString() : text_(EmptyText()) {}
  ~CompactString() { Release(); }
  CompactString(const CompactString&) = delete;
  CompactString& operator=(const CompactString&) = delete;

  // The shared empty string (static form).
  static const char16_t* EmptyText();
  // Bytes of the owned buffer for a length: the smallest power of two not
  // below header, characters and terminator.
  static std::uint32_t BufferBytes(int length);

  // New owned string of that length; characters copied from text when given.
  void Create(int tag, const char16_t* text, int length);
  void FromText(const char16_t* text);
  // A static-form source is shared; an owned one is duplicated.
  void CopyFrom(const CompactString& other);
  // Takes the pointer as it is, without copying; it is released with the
  // handle only when it is in owned form.
  void Attach(const char16_t* text);
  // Frees an owned buffer; the handle becomes the shared empty string.
  void Release();

  void Resize(int oldLength, int newLength);
  void Append(const char16_t* chars, int count);
  void AppendChar(char16_t ch) { Append(&ch, 1); }
  void AppendString(const CompactString& other);

  const char16_t* Text() const { return text_; }
  int Length() const;
  int Tag() const;
  bool IsOwned() const;
  bool IsEmpty() const { return Length() == 0; }
  bool Equals(const char16_t* text) const;

 private:
  std::uint32_t& Header() const;

  const char16_t* text_;
};
