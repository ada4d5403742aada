// The driver's exceptions. They carry no codes: a handler tells them apart by
// class, and GetName names the class in a report.
#pragma once

#include <exception>

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

// Root of the driver's exceptions; one catch of this class by reference takes them all. It does
// not override what(), so a handler for std::exception gets no driver text from there.
class GrendakException : public std::exception {
 public:
  virtual SharedString GetMessage() const;
  // Pure, so a new exception class cannot be thrown until it names itself.
  virtual const char16_t* GetName() const = 0;
};

// Still abstract, since it adds the message but no name.
class GrendakExceptionWithMessage : public GrendakException {
 public:
  explicit GrendakExceptionWithMessage(const SharedString& message) : message_(message) {}
  SharedString GetMessage() const override;

 private:
  SharedString message_;
};

// WriteAll throws this with the message "unknown", not with a path.
class FileWriteException : public GrendakExceptionWithMessage {
 public:
  using GrendakExceptionWithMessage::GrendakExceptionWithMessage;
  const char16_t* GetName() const override;
};

// FileHandle::Open puts the path it tried in the message.
class FileNotFoundException : public GrendakExceptionWithMessage {
 public:
  using GrendakExceptionWithMessage::GrendakExceptionWithMessage;
  const char16_t* GetName() const override;
};

class FileWrongFormatException : public GrendakExceptionWithMessage {
 public:
  using GrendakExceptionWithMessage::GrendakExceptionWithMessage;
  const char16_t* GetName() const override;
};

// Has no message of its own, so GetMessage gives the empty string of the base.
class NullPointerException : public GrendakException {
 public:
  const char16_t* GetName() const override;
};

class InternalErrorException : public GrendakException {
 public:
  const char16_t* GetName() const override;
};

class OutOfMemoryException : public GrendakException {
 public:
  const char16_t* GetName() const override;
};

}  // namespace GrendakBase

// This class and the three after it are in the global namespace, yet a handler for
// GrendakBase::GrendakException catches them too.
class ObjectWrongTypeException : public GrendakBase::GrendakException {
 public:
  const char16_t* GetName() const override;
};

class SystemFontNotFoundException : public GrendakBase::GrendakException {
 public:
  const char16_t* GetName() const override;
};

class ObjectIDNotFoundException : public GrendakBase::GrendakException {
 public:
  const char16_t* GetName() const override;
};

class ObjectIllegalSwapException : public GrendakBase::GrendakException {
 public:
  const char16_t* GetName() const override;
};
