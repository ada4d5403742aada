/*
 * Checks what a handler relies on: names that match the class, a message that survives copying,
 * and an empty message where none was given.
 */
#include "printer/driver/base/exceptions.h"

#include <gtest/gtest.h>

namespace GrendakBase {
namespace {

TEST(Exceptions, NameTheirClassAndShareTheirMessage) {
  const FileNotFoundException thrown(SharedString(u"C:/spool/media.oskl"));
  const FileNotFoundException copy(thrown);
  // Text() returns a pointer, so this compares addresses and passes when the copy shares the
  // original's text.
  EXPECT_EQ(copy.GetMessage().Text(), thrown.GetMessage().Text());
  EXPECT_EQ(std::u16string_view(copy.GetName()), u"FileNotFoundException");
  const struct {
    // The references keep the temporaries alive as long as the array, and calling through the base
    // class makes the loop test virtual dispatch.
    const GrendakException& exception;
    std::u16string_view name;
  } cases[] = {{FileWrongFormatException(SharedString(u"x")), u"FileWrongFormatException"},
               {NullPointerException(), u"NullPointerException"},
               {InternalErrorException(), u"InternalErrorException"},
               {OutOfMemoryException(), u"OutOfMemoryException"},
               {ObjectWrongTypeException(), u"ObjectWrongTypeException"},
               {SystemFontNotFoundException(), u"SystemFontNotFoundException"},
               {ObjectIDNotFoundException(), u"ObjectIDNotFoundException"},
               {ObjectIllegalSwapException(), u"ObjectIllegalSwapException"}};
  for (const auto& c : cases) EXPECT_EQ(std::u16string_view(c.exception.GetName()), c.name);
  EXPECT_EQ(NullPointerException().GetMessage().Length(), 0u);
}

}  // namespace
}  // namespace GrendakBase
