/*
 * Tests the runtime class tree, the moment each class becomes findable by name, checked downcasts
 * and exception messages. Small class families cover the three macro levels: dynamic, creatable
 * and serial. Registration lasts beyond a single test, so the tests that expect a name to be
 * unknown use classes of their own.
 */
#include "platform/base/objects/cobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/base/objects/afxexcept.h"

namespace {

class CAnimal : public CObject {
  DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
  DECLARE_DYNCREATE(CDog)

 protected:
  // Protected, yet creation still works because the macro's CreateObject is a member of the class.
  CDog() = default;
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CPuppy : public CDog {
  DECLARE_SERIAL(CPuppy)
};
// The schema of 3, being other than 0xFFFF, is what makes IsSerializable true for this class alone
// in the family.
IMPLEMENT_SERIAL(CPuppy, CDog, 3)

class CStone : public CObject {
  DECLARE_DYNCREATE(CStone)
};
IMPLEMENT_DYNCREATE(CStone, CObject)

TEST(CRuntimeClass, DescribesTheClassTree) {
  // Filling the table uses RUNTIME_CLASS on each entry, so they are all registered before the loop
  // looks them up by name.
  struct Case {
    CRuntimeClass* pClass;
    const char* name;
    UINT schema;
    bool creatable;
    CRuntimeClass* pBase;
  } cases[] = {
      {RUNTIME_CLASS(CAnimal), "CAnimal", 0xFFFF, false, RUNTIME_CLASS(CObject)},
      {RUNTIME_CLASS(CDog), "CDog", 0xFFFF, true, RUNTIME_CLASS(CAnimal)},
      {RUNTIME_CLASS(CPuppy), "CPuppy", 3, true, RUNTIME_CLASS(CDog)},
      {RUNTIME_CLASS(CObject), "CObject", 0xFFFF, false, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.pClass->m_lpszClassName, c.name);
    EXPECT_EQ(c.pClass->m_wSchema, c.schema);
    EXPECT_EQ(c.pClass->m_pBaseClass, c.pBase);
    EXPECT_EQ(CRuntimeClass::FromName(c.name), c.pClass) << c.name;
    // CAnimal and CObject have no creation function, so null is the expected result for them.
    std::unique_ptr<CObject> created(c.pClass->CreateObject());
    EXPECT_EQ(created != nullptr, c.creatable) << c.name;
    if (created) {
      EXPECT_EQ(created->GetRuntimeClass(), c.pClass);
    }
  }
  EXPECT_EQ(CRuntimeClass::FromName(u"CPuppy"), RUNTIME_CLASS(CPuppy));
  // Near misses on both sides: one name stops a letter early, the other runs a letter past the
  // end.
  EXPECT_EQ(CRuntimeClass::FromName("CPupp"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(u"CPuppyX"), nullptr);
  // The cast selects the narrow overload; a bare nullptr would be ambiguous between the two.
  EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);
  // The framework's own classes are found too, once used.
  CRuntimeClass* archiveException = RUNTIME_CLASS(CArchiveException);
  EXPECT_EQ(CRuntimeClass::FromName("CArchiveException"), archiveException);

  std::unique_ptr<CObject> puppy(CRuntimeClass::CreateObject(u"CPuppy"));
  ASSERT_NE(puppy, nullptr);
  EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CDog)));
  EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CAnimal)));
  EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(puppy->IsKindOf(RUNTIME_CLASS(CStone)));
  EXPECT_TRUE(puppy->IsSerializable());
  EXPECT_TRUE(RUNTIME_CLASS(CPuppy)->IsDerivedFrom(RUNTIME_CLASS(CAnimal)));
  EXPECT_FALSE(RUNTIME_CLASS(CAnimal)->IsDerivedFrom(RUNTIME_CLASS(CPuppy)));
}

// Classes an archive names are found before any object of them exists; the
// others from their first use on, with their base classes, also when that
// first use comes from several threads at once.
class CHerd : public CObject {
  DECLARE_SERIAL(CHerd)
};
IMPLEMENT_SERIAL(CHerd, CObject, 1)

class CCow : public CObject {
  DECLARE_DYNAMIC(CCow)
};
IMPLEMENT_DYNAMIC(CCow, CObject)

class CCalf : public CCow {
  DECLARE_DYNCREATE(CCalf)
};
IMPLEMENT_DYNCREATE(CCalf, CCow)

class CFoal : public CObject {
  DECLARE_DYNCREATE(CFoal)
};
IMPLEMENT_DYNCREATE(CFoal, CObject)

class CLamb : public CObject {
  DECLARE_DYNCREATE(CLamb)
};
IMPLEMENT_DYNCREATE(CLamb, CObject)

TEST(CRuntimeClass, FindsArchivedClassesAtOnceAndOthersFromTheirFirstUse) {
  // No RUNTIME_CLASS(CHerd) comes before this, so the lookup relies on the registration made at
  // static initialisation.
  std::unique_ptr<CObject> herd(CRuntimeClass::CreateObject("CHerd"));
  ASSERT_NE(herd, nullptr);
  EXPECT_STREQ(herd->GetRuntimeClass()->m_lpszClassName, "CHerd");

  // These two checks must precede the first use of CCalf below. Nothing unregisters the class
  // afterwards, so they would fail if the test ran twice in one process.
  EXPECT_EQ(CRuntimeClass::FromName("CCalf"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CCow"), nullptr);
  std::unique_ptr<CObject> calf(RUNTIME_CLASS(CCalf)->CreateObject());
  EXPECT_EQ(CRuntimeClass::FromName("CCalf"), calf->GetRuntimeClass());
  EXPECT_EQ(CRuntimeClass::FromName("CCow"), RUNTIME_CLASS(CCow)) << "a base class comes with its first derived";

  // An object's own class, asked for through the object, counts as a use.
  CFoal foal;
  // Constructing an object does not register its class.
  EXPECT_EQ(CRuntimeClass::FromName("CFoal"), nullptr);
  // IsKindOf asks the object for its class, and that registers CFoal; naming CObject registers
  // nothing.
  EXPECT_TRUE(foal.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_NE(CRuntimeClass::FromName("CFoal"), nullptr);

  std::vector<std::thread> threads;
  // Eight threads make 800 uses in all and may race on the first. Whichever takes the lock later
  // must find the class already linked, since linking it twice would corrupt the list.
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([] {
      for (int round = 0; round < 100; ++round) EXPECT_STREQ(RUNTIME_CLASS(CLamb)->m_lpszClassName, "CLamb");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(CRuntimeClass::FromName("CLamb"), RUNTIME_CLASS(CLamb));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  // CHerd was linked before the classes used in this test, so the search has to pass through their
  // links to reach it.
  EXPECT_EQ(CRuntimeClass::FromName("CHerd"), RUNTIME_CLASS(CHerd)) << "still found once all the others joined";
}

TEST(CRuntimeClass, DowncastsCheckTheClass) {
  std::unique_ptr<CObject> puppy(RUNTIME_CLASS(CPuppy)->CreateObject());
  std::unique_ptr<CObject> stone(RUNTIME_CLASS(CStone)->CreateObject());
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, puppy.get()), puppy.get());
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, stone.get()), nullptr);
  // The cast gives the null a CObject type to test; null yields null, with no exception.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CAnimal, puppy.get()), puppy.get());
  EXPECT_EQ(STATIC_DOWNCAST(CAnimal, static_cast<CObject*>(nullptr)), nullptr);
  try {
    STATIC_DOWNCAST(CAnimal, stone.get());
    // Reached only if the downcast above fails to throw.
    ADD_FAILURE() << "a wrong downcast passed";
  } catch (CInvalidArgException* e) {
    // Framework exceptions are thrown as pointers, so the handler has to release them through
    // Delete.
    e->Delete();
  }
}

TEST(CException, ReportsItsMessage) {
  char16_t buffer[80];
  struct Case {
    // The deleter calls Delete, the framework's way to release an exception, in place of a plain
    // delete.
    std::unique_ptr<CException, void (*)(CException*)> exception;
    const char16_t* message;
  };
  const auto owned = [](CException* e) { e->Delete(); };
  Case cases[] = {
      {{new CArchiveException(CArchiveException::endOfFile, u"site.dat"), owned},
       u"An attempt was made to read past the end of site.dat."},
      {{new CArchiveException(CArchiveException::badClass), owned},
       u"An unnamed archive contains an unexpected object."},
      {{new CMemoryException, owned}, u"Out of memory."},
  };
  for (const Case& c : cases) {
    // Starts at a nonzero value so that the 0 expected below proves the call wrote it.
    UINT help = 7;
    EXPECT_TRUE(c.exception->GetErrorMessage(buffer, 80, &help));
    EXPECT_EQ(std::u16string(buffer), c.message);
    EXPECT_EQ(help, 0u);
  }
  // Truncated like lstrcpyn, always terminated.
  EXPECT_TRUE(cases[2].exception->GetErrorMessage(buffer, 4));
  // A size of 4 leaves room for three characters and the terminator.
  EXPECT_EQ(std::u16string(buffer), u"Out");
  CException plain;
  EXPECT_FALSE(plain.GetErrorMessage(buffer, 80));
  // The buffer still held "Out", so this shows that a failed call empties it.
  EXPECT_EQ(buffer[0], u'\0');

  // The shared exceptions survive Delete.
  for (int i = 0; i < 2; ++i) {
    // The second round throws and type-tests again after the first has called Delete, which would
    // go wrong if Delete had destroyed a shared object.
    try {
      AfxThrowMemoryException();
    } catch (CException* e) {
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
      e->Delete();
    }
  }
}

}  // namespace
