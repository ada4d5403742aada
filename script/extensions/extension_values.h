// Translation between the engine's values and the value words of extension
// libraries. The engine moves its objects and strings, so a word never holds
// an engine pointer: object and string words point to cells the program owns
// and roots; a double word points to the cell's number, which a library may
// read directly. Cells made for one native call live until the outermost
// extension call returns; an extension object's own cell lives with it.
#pragma once

#include <string>

#include "script/extensions/qv_extension_api.h"
#include "script/runtime/js_api.h"

struct QVValueCell {
  double number = 0;
  JS::Heap<JS::Value> value;
};

// Keeps the call's cells and texts alive while it lasts; nested scopes share
// the outermost one's.
class QVCallScope {
 public:
  QVCallScope();
  ~QVCallScope();
  QVCallScope(const QVCallScope&) = delete;
  QVCallScope& operator=(const QVCallScope&) = delete;
};

// The value of a word (undefined for a word no cell stands behind).
JS::Value QVWordToValue(QVValue word);
// The word of a value; false when a cell cannot be made.
bool QVValueToWord(JSContext* cx, JS::HandleValue value, QVValue* word);
JSObject* QVObjectToJS(QVObject object);
QVObject QVObjectFromJS(JSObject* object);
// A word for a double in a call cell.
QVValue QVDoubleWord(double number);

// Text that stays valid until the outermost extension call returns.
char* QVKeepNarrowText(std::string text);
char16_t* QVKeepWideText(std::u16string text);

// A cell that lives until released, rooted; for the extension objects.
QVValueCell* NewQVPermanentCell(JSObject* object);
void ReleaseQVPermanentCell(QVValueCell* cell);
