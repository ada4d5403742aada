/*
 * Defines the run-time class information of the named collections and the Serialize overrides of
 * those that refuse archiving. The classes registered with IMPLEMENT_SERIAL can also be created by
 * an archive while loading, and they inherit the element-wise Serialize of their template. Those
 * registered with IMPLEMENT_DYNAMIC have type identity alone, and their overrides throw in both
 * directions before anything is read or written.
 */
#include "platform/base/collections/afxcoll.h"

// Each macro must pair with the DECLARE macro in its class. The 0 is the schema number an archive
// compares on loading.
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)

// Pointers mean nothing in another process, and a UINT's width is the
// writer's: archiving them would write data that cannot be read back.
void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CUIntArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CPtrList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapStringToPtr::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapPtrToPtr::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapPtrToWord::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapWordToPtr::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
