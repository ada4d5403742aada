// Warnings and errors of an XML parse, per source file, and the copy a
// document keeps of them so that they outlive the parse.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class ErrorInterface {
 public:
  ErrorInterface(const CString& message, int line, int position1, int position2, int category)
      : message_(message), line_(line), position1_(position1), position2_(position2), category_(category) {}
  virtual ~ErrorInterface() = default;

  // The is-warning flag (1 for a warning, 0 for an error) and the fields.
  virtual int Describe(int& category, CString& message, int& line, int& position1, int& position2) const = 0;

 protected:
  void Fields(int& category, CString& message, int& line, int& position1, int& position2) const {
    category = category_, message = message_, line = line_, position1 = position1_, position2 = position2_;
  }

 private:
  CString message_;
  int line_;
  int position1_;
  int position2_;
  int category_;
};

class vWarning : public ErrorInterface {
 public:
  using ErrorInterface::ErrorInterface;
  int Describe(int& category, CString& message, int& line, int& position1, int& position2) const override {
    Fields(category, message, line, position1, position2);
    return 1;
  }
};

class vError : public ErrorInterface {
 public:
  using ErrorInterface::ErrorInterface;
  int Describe(int& category, CString& message, int& line, int& position1, int& position2) const override {
    Fields(category, message, line, position1, position2);
    return 0;
  }
};

// Owned records in the order they were reported.
using ParserMessageList = std::vector<std::unique_ptr<ErrorInterface>>;

// Appends a copy of each of one source file's messages to the document's
// list; a record that is neither a warning nor an error is not copied.
void CopyParserMessages(const ParserMessageList& source, ParserMessageList& documentMessages);
