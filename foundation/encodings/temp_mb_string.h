// Short-lived 8-bit copies of wide text for the system interfaces that take
// bytes. One process-wide 2048-byte buffer serves one instance at a time;
// others allocate their own.
#pragma once

#include "platform/base/system/windef.h"

class TempMBConvertionString {
 public:
  TempMBConvertionString() = default;
  // A length of -1 converts up to the text's NUL (nothing for a null text).
  TempMBConvertionString(int codePage, const char16_t* text, int length);
  virtual ~TempMBConvertionString();
  TempMBConvertionString(const TempMBConvertionString&) = delete;
  TempMBConvertionString& operator=(const TempMBConvertionString&) = delete;

  virtual int Convert(int codePage, const char16_t* text, int length);
  virtual char* GetBuffer() { return buffer_; }
  virtual int GetLength() const { return length_; }

 private:
  void MakeRoom(int bytes);
  void GiveBack();

  char* buffer_ = nullptr;
  int capacity_ = 0;
  int length_ = 0;
  bool borrowed_ = false;
};

// Converts with the system's ANSI code page.
class MBAPIString : public TempMBConvertionString {
 public:
  MBAPIString(const char16_t* text, int length);
  char* GetBufferThroughSlot() { return GetBuffer(); }
  char* Set(const char16_t* text, int length);
};
