/*
 * Keeps the single table of services installed by higher subsystems and calls through it, with a
 * neutral answer for an empty slot. Like the table, the answers can change between calls, because
 * no wrapper remembers a slot or a result.
 */
#include "engine/model/documents/model_services.h"

#include "engine/model/runs/run.h"

namespace {

constexpr int kDefaultCharSet = 1;

}  // namespace

RunModelServices& GetRunModelServices() {
  static RunModelServices services;
  return services;
}

int ServiceDefaultCharSet() {
  auto fn = GetRunModelServices().defaultCharSet;
  return fn ? fn() : kDefaultCharSet;
}

bool ServiceTagHasLibraryText(int tagId) {
  auto fn = GetRunModelServices().tagHasLibraryText;
  return fn && fn(tagId);
}

void ServiceCollectTagAttrNames(const TagInfo* tag, std::vector<CString>& names) {
  if (auto fn = GetRunModelServices().collectTagAttrNames) fn(tag, names);
}

// Null text answers false here and never reaches the installed function.
bool ServiceMatchesServerMarkup(const char16_t* text) {
  auto fn = GetRunModelServices().matchesServerMarkup;
  return fn && text && fn(text);
}

// The test is turned round compared with the other yes-or-no services, because the neutral answer
// is true.
bool ServiceUsesCssForSingleLineParagraphs() {
  auto fn = GetRunModelServices().usesCssForSingleLineParagraphs;
  return !fn || fn();
}

bool ServiceUsesLogicalEmphasis() {
  auto fn = GetRunModelServices().usesLogicalEmphasis;
  return !fn || fn();
}

void ServiceSetInlineStyleProperty(Run* run, int propertyId, const char16_t* value) {
  if (auto fn = GetRunModelServices().setInlineStyleProperty) fn(run, propertyId, value);
}

bool ServiceInlineStyleHasValue(Run* run, int propertyId, const char16_t* value) {
  auto fn = GetRunModelServices().inlineStyleHasValue;
  return fn && fn(run, propertyId, value);
}

int ServiceUpdateCharSet(Run* run, int defaultCharSet) {
  if (auto fn = GetRunModelServices().updateCharSet) return fn(run, defaultCharSet);
  // Without the service the given default is ignored and nothing is stored. The run has to be a
  // text run, since its character set is read through AsText.
  return run->AsText()->charSet;
}
