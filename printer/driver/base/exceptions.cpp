/*
 * Gives the exception classes their messages and names. Both calls are virtual, so a handler that
 * caught the base class by reference still gets the answer of the class thrown.
 */
#include "printer/driver/base/exceptions.h"

namespace GrendakBase {

// The default for classes without a message is an empty string, so a handler can ask without
// checking the class first.
SharedString GrendakException::GetMessage() const { return SharedString(); }
SharedString GrendakExceptionWithMessage::GetMessage() const { return message_; }

// The names are string literals, so a pointer from GetName stays valid after the exception is
// gone.
const char16_t* FileWriteException::GetName() const { return u"FileWriteException"; }
const char16_t* FileNotFoundException::GetName() const { return u"FileNotFoundException"; }
const char16_t* FileWrongFormatException::GetName() const { return u"FileWrongFormatException"; }
const char16_t* NullPointerException::GetName() const { return u"NullPointerException"; }
const char16_t* InternalErrorException::GetName() const { return u"InternalErrorException"; }
const char16_t* OutOfMemoryException::GetName() const { return u"OutOfMemoryException"; }

}  // namespace GrendakBase

const char16_t* ObjectWrongTypeException::GetName() const { return u"ObjectWrongTypeException"; }
const char16_t* SystemFontNotFoundException::GetName() const { return u"SystemFontNotFoundException"; }
const char16_t* ObjectIDNotFoundException::GetName() const { return u"ObjectIDNotFoundException"; }
const char16_t* ObjectIllegalSwapException::GetName() const { return u"ObjectIllegalSwapException"; }
