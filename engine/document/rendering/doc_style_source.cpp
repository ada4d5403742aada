#include "engine/document/rendering/doc_style_source.h"

#include "engine/document/core/corvel_doc.h"

Run* DocStyleSource::GetRootRun() { return document_.GetRootRun(); }

StyleLookupTable* DocStyleSource::GetStyleLookupTable() { return &document_.GetStyleLookupTable(); }

CString DocStyleSource::GetDocumentPath() { return document_.GetPathName(); }

bool DocStyleSource::IsQuirksMode() { return document_.IsQuirksMode(); }

int DocStyleSource::GetCodePage() { return document_.GetEncoding(); }
