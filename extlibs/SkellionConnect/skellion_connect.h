// SkellionConnect: converting document files with the document printer, by
// driving the outside converter application. Exported for native callers
// (the Skc functions: 0 or a positive id on success, negative codes
// otherwise) and offered to scripts through the extension frame.
#pragma once

#include "platform/base/system/windef.h"

// The converter application's interface: the entries this library calls,
// in the order the application's dual interface lists them.
class ISkellionConverter {
 public:
  virtual HRESULT GetStatus(int* percentComplete, int* pageBeingProcessed) = 0;
  virtual HRESULT BeginConversion(LPCWSTR source, LPCWSTR destination, int customPaper, double first, double second,
                                  int flag) = 0;
  virtual HRESULT EndConversion(int flag) = 0;
  virtual HRESULT SetStatusMessage(LPCWSTR text) = 0;
  virtual ULONG Release() = 0;

 protected:
  ~ISkellionConverter() = default;
};

// Creates the converter as the application's local server would; the
// library starts with one that answers REGDB_E_CLASSNOTREG, since no
// converter application is installed here.
using SkcConverterFactory = HRESULT (*)(ISkellionConverter** converter);

// Paper of a begin call: counts when size is not negative and custom is
// non-zero; first and second are then the custom width and height.
struct SkcPaper {
  int size;
  int custom;
  double first;
  double second;
};

#define SKC_EXPORT extern "C" __attribute__((visibility("default")))

SKC_EXPORT int SkcIsAvailable();
SKC_EXPORT int SkcCanDoConversion(LPCWSTR path);
SKC_EXPORT int SkcBeginConversion(LPCWSTR source, LPCWSTR destination, const SkcPaper* paper);
SKC_EXPORT int SkcBeginConversion2(LPCWSTR source, LPCWSTR destination, const SkcPaper* paper, int flag);
SKC_EXPORT int SkcGetConversionStatus(int id, int waitMilliseconds, int* percentComplete, int* pageBeingProcessed);
SKC_EXPORT int SkcEndConversion(int id, int bringToFront);
SKC_EXPORT int SkcEndConversion2(int id, int bringToFront, int endFlag);
SKC_EXPORT int SkcSetStatusMessage(int id, LPCWSTR text);
SKC_EXPORT int SkcGetCurrentPaperSettings(int* orientation, int* paperSize, double* width, double* height);
SKC_EXPORT int SkcGetConvertibleFileTypesInfo(LPCWSTR* extensions, LPCWSTR* filter);
// Answers the factory it replaces.
SKC_EXPORT SkcConverterFactory SkcSetConverterFactory(SkcConverterFactory factory);
