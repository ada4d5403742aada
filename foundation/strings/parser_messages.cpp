/*
 * Copies parse messages into a document's list by asking each record for its fields and building a
 * new one.
 */
#include "foundation/strings/parser_messages.h"

void CopyParserMessages(const ParserMessageList& source, ParserMessageList& documentMessages) {
  for (const auto& record : source) {
    int category = 0, line = 0, position1 = 0, position2 = 0;
    CString message;
    // The returned flag chooses the class. Describe gives the category first, while the
    // constructors take it last.
    switch (record->Describe(category, message, line, position1, position2)) {
      case 0:
        documentMessages.push_back(std::make_unique<vError>(message, line, position1, position2, category));
        break;
      case 1:
        documentMessages.push_back(std::make_unique<vWarning>(message, line, position1, position2, category));
        break;
      default: break;
    }
  }
}
