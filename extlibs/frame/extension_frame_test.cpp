// The frame seen from a host that gives less than the whole table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "extlibs/testing/extension_library_test.h"
#include "platform/fs/scratch_folder.h"
#include "script/extensions/qv_extension_api.h"

namespace extlib_test {
namespace {

// Static because the host callback Register is a plain function and has no fixture to reach.
std::map<std::string, QVNative>& Registered() {
  static std::map<std::string, QVNative> natives;
  return natives;
}

int Register(QVObject, const char* name, QVNative native, unsigned) {
  Registered()[name] = native;
  return 1;
}

// Whatever value a test passes, the library reads this 11-character path from it. The array is
// static because the caller reads it after the return.
char16_t* FixedPath(JSContext*, QVValue, std::size_t* length) {
  static char16_t path[] = u"C:\\file.txt";
  if (length) *length = 11;
  return path;
}

// Leaves the size and time outputs alone, as callers such as Remove pass null for them.
int Attributes(const char16_t*, std::uint32_t* attributes, std::uint64_t*, std::int64_t*, std::int64_t*) {
  *attributes = 0;
  return 1;
}

// The host of an older program, which knows fewer entries, or of a broken
// one without its registration entry.
class ShortHostTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registered().clear();
    // Loading a private copy gives this test its own library instance, so no host table from an
    // earlier test remains in it.
    copy_ = scratch_ / "TLfile.so";
    std::filesystem::copy_file(BuiltLibrary("TLfile"), copy_);
    library_ = dlopen(copy_.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library_) << dlerror();
    init_ = reinterpret_cast<QVInitWrapper>(dlsym(library_, "QV_InitWrapper"));
    ASSERT_TRUE(init_);
    table_.QV_RegisterNative = Register;
    table_.QV_ValueToWideString = FixedPath;
    table_.QV_GetConfigFileAttrs = Attributes;
  }
  void TearDown() override {
    // The check is needed because TearDown also runs when an ASSERT in SetUp stopped before the
    // library was loaded.
    if (library_) dlclose(library_);
  }

  pl::ScratchFolder scratch_;
  std::string copy_;
  void* library_ = nullptr;
  QVInitWrapper init_ = nullptr;
  QVExtensionHostTable table_{};
};

TEST_F(ShortHostTableTest, EntriesBeyondTheGivenSizeStayNullAndTheirNativesFail) {
  // 27 entries are enough for registration and argument reading, so initialisation succeeds and
  // the 17 natives are there.
  EXPECT_EQ(init_(&table_, 27 * sizeof(void*)), 1);
  ASSERT_EQ(Registered().size(), 17u);
  QVValue argument = 0;
  QVValue result = 0;
  // The attributes entry (30) lies beyond 27 entries, though the table has it.
  EXPECT_EQ(Registered()["getAttributes"](nullptr, nullptr, 1, &argument, &result), 0);
  EXPECT_EQ(Registered()["read"](nullptr, nullptr, 1, &argument, &result), 0);
  // Exists treats a missing entry as the answer false, whereas read just above fails the call.
  EXPECT_EQ(Registered()["exists"](nullptr, nullptr, 1, &argument, &result), 1);
  EXPECT_EQ(result, kQVFalse);

  Registered().clear();
  // Initialising the same instance again works because CopyHostTable rewrites every slot; now the
  // attributes entry is copied too.
  EXPECT_EQ(init_(&table_, sizeof table_), 1);
  EXPECT_EQ(Registered()["getAttributes"](nullptr, nullptr, 1, &argument, &result), 0)
      << "the string result needs entry 18, which this table lacks";
}

TEST_F(ShortHostTableTest, WithoutARegistrationEntryNothingIsRegistered) {
  // The fixture sets this entry, so it has to be cleared before init_ copies the table.
  table_.QV_RegisterNative = nullptr;
  EXPECT_EQ(init_(&table_, sizeof table_), 0);
  EXPECT_TRUE(Registered().empty());
}

}  // namespace
}  // namespace extlib_test
