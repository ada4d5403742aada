/*
 * Rebuilds a page's markup from a compiled template and the data read out of the page.
 * ApplyTemplateToText fills in the folder URLs and turns file exceptions into result codes; inside
 * it the order is fixed: page data, template path, compiled template, region names, defaults, then
 * the template's program, whose output is compared with the old text. Compiling a template that is
 * itself made from a template calls back into ApplyTemplateToText, and the nesting chain stops
 * cycles. A single static cache entry keeps one compiled template that is not nested.
 */
#include "templates/apply/apply_template.h"

#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/files/file_times.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_exception.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_engine.h"
#include "templates/apply/region_reconcile.h"
#include "templates/apply/template_eval_context.h"
#include "templates/apply/template_eval_natives.h"
#include "templates/apply/template_sandbox.h"
#include "templates/compile/template_parser.h"
#include "templates/files/template_files.h"
#include "templates/files/updated_page_follow_up.h"
#include "templates/parse/instance_parser.h"

namespace {

struct TemplateCacheEntry {
  CString path;
  FileStamp stamp;
  std::shared_ptr<ParsedTemplateInfo> info;
};

// Allocated on first use and never deleted, so no destructor of a cached script runs at program
// exit.
TemplateCacheEntry& TheTemplateCache() {
  static auto* entry = new TemplateCacheEntry;
  return *entry;
}

void ReportTemplateFileError(const CFileException& error) {
  static constexpr const char16_t* kCauseKeys[] = {
      u"templates/error/notFound",         u"templates/error/badPath",       u"templates/error/tooManyOpenFiles",
      u"templates/error/accessDenied",     u"templates/error/invalidFile",   u"templates/error/removeCurrentDir",
      u"templates/error/directoryFull",    u"templates/error/badSeek",       u"templates/error/hardIO",
      u"templates/error/sharingViolation", u"templates/error/lockViolation", u"templates/error/diskFull",
      u"templates/error/endOfFile",
  };
  // The key table follows the order of the causes from fileNotFound on, so a key must stay at its
  // cause's position: accessDenied is three past fileNotFound and picks entry 3. A cause below
  // fileNotFound gives a negative index and the unknown text.
  const int index = error.m_cause - CFileException::fileNotFound;
  const bool known = index >= 0 && index < static_cast<int>(std::size(kCauseKeys));
  LocalizedMessageBoxFormat(known ? kCauseKeys[index] : u"templates/error/unknown", MB_OK | MB_ICONEXCLAMATION,
                            CString(error.m_strFileName));
}

// The template's reference from the page: below the site root "/" and the
// path there, outside it the template's file URL.
CString TemplateReferenceFor(const CString& templatePath, const CString& siteRootURL) {
  // Without a site root the reference is the plain local path, not a URL.
  if (siteRootURL.IsEmpty()) return templatePath;
  CString templateURL;
  PathToFileURL(templatePath.GetString(), templateURL);
  CString root = siteRootURL;
  // The closing slash makes the prefix end at a folder: with a root ending in /site, a template
  // under /site2 would otherwise count as inside it.
  if (root.Right(1) != u"/") root += u"/";
  // The root is matched without regard to case, but the rest keeps the template's own spelling.
  // Since the root's slash is cut off with it, one is put back: Templates/a.dwt becomes
  // /Templates/a.dwt.
  if (templateURL.GetLength() > root.GetLength() && templateURL.Left(root.GetLength()).CompareNoCase(root) == 0)
    return CString(u"/") + templateURL.Mid(root.GetLength());
  return templateURL;
}

// The local path the page's reference names.
CString TemplatePathFromReference(const TemplateInstanceData& data, const CString& pageFolderURL,
                                  const CString& siteRootURL) {
  // The reference is unescaped first, then resolved against the page's folder or the site root,
  // and only the absolute URL is turned into a path. An empty base is passed as null.
  CString unescaped;
  UnescapeURL(data.templateRef, unescaped, nullptr, 65001);
  CString absolute;
  MakeAbsoluteURL(pageFolderURL.IsEmpty() ? nullptr : pageFolderURL.GetString(),
                  siteRootURL.IsEmpty() ? nullptr : siteRootURL.GetString(), unescaped.GetString(), absolute);
  CString path;
  URLToPath(absolute.GetString(), path);
  return path;
}

// Only tells the user: the answer to the box is dropped and the caller goes on with the template.
void WarnTemplateOutsideSites(const CString& templatePath) {
  if (CSites::Get().FindSiteByLocalPath(templatePath)) return;
  LocalizedMessageBoxFormat(u"templates/error/template outside sites", MB_OK | MB_ICONEXCLAMATION, templatePath);
}

// Runs the compiled program, which writes the new markup into the text the context was created
// with. The context keeps bare pointers to data and to the boilerplate in info, so both must
// outlive its use.
int RunTemplateProgram(TemplateEvalContext& context, ParsedTemplateInfo& info, TemplateInstanceData& data,
                       const CString& templatePath) {
  context.data = &data;
  context.boilerplate = &info.boilerplate;
  context.noTemplateMarkup = !info.hasTemplateMarkup;
  context.serverModel = IsServerModelTemplate(templatePath);
  // The flag is cleared for the run alone, and only when the template declares parameters or
  // repeats. It is put back because ApplyWithinFileErrors reads it afterwards to work out
  // outRefreshBehaviors.
  const bool olderMarkup = data.usesOlderMarkup;
  if (!info.templateData.Params().empty() || !info.templateData.Repeats().empty()) data.usesOlderMarkup = false;
  bool ok = true;
  {
    TemplateEvalScope current(context);
    // A template whose own program writes the instance start must not get a second one. The same
    // goes for the end, which is also left out after a failed run.
    if (!info.writesInstanceStart) WriteTemplateInstanceStart(context);
    ok = info.script && RunCompiledTemplate(*info.script);
    if (ok && !info.writesInstanceEnd) WriteTemplateInstanceEnd(context);
  }
  data.usesOlderMarkup = olderMarkup;
  return ok ? kApplyChanged : kApplyFailed;
}

// Does the work of ApplyTemplateToText, which catches the file exceptions thrown from here. The
// page text is replaced only as the last step, so a failure or a cancelled question leaves it as
// it was, though a data object passed in by the caller may already have been changed.
int ApplyWithinFileErrors(TemplateApplication& a) {
  TemplateInstanceData parsed(1252);
  TemplateInstanceData* data = a.preparsedData;
  // Preparsed data comes first and skips the parser; otherwise the caller's dataOnly object is
  // filled, or a local one that ends with this call.
  if (!data) {
    data = a.dataOnly ? a.dataOnly : &parsed;
    EntityEncoder encoder(nullptr, 1252);
    InstanceParser parser(&encoder, *data, a.pageIsTemplate, nullptr);
    // A dataOnly caller gets whatever could be read: neither a parse error here nor a failed merge
    // of the defaults further down ends the call.
    parser.SetContinueAfterError(a.dataOnly != nullptr);
    if (!parser.Parse(a.pageText, a.pagePath) && !a.dataOnly) return kApplyFailed;
  }
  // Kept now because attaching a new template sets isInstance below, and the context must know
  // whether the page was an instance before.
  const bool wasInstance = data->isInstance;
  CString templatePath;
  // A template given by the caller wins over the reference in the page, which is overwritten.
  if (!a.newTemplatePath.IsEmpty()) {
    data->templateRef = TemplateReferenceFor(a.newTemplatePath, a.siteRootURL);
    data->isInstance = true;
    templatePath = a.newTemplatePath;
  } else if (data->isInstance) {
    templatePath = TemplatePathFromReference(*data, a.pageFolderURL, a.siteRootURL);
    // The reference is the page's own text: only template files are
    // compiled into it.
    if (!IsTemplateFile(templatePath)) return kApplyTemplateUnreadable;
    if (!a.pageIsTemplate) WarnTemplateOutsideSites(templatePath);
  } else {
    a.outCodeOutsideHTMLLocked = 0;
    return kApplyNoTemplate;
  }

  CString newText;
  TemplateEvalContext context(&newText);
  context.newInstance = !wasInstance;
  context.pageFolderURL = a.pageFolderURL;
  context.pageRootURL = a.siteRootURL;
  MakeFolderFileURLs(templatePath, context.templateFolderURL, context.templateRootURL);
  context.pageIsTemplate = a.pageIsTemplate;
  context.nestedEditables = a.passthroughSource != nullptr;
  const ScopeLocation pageLocation{a.pageFolderURL, a.siteRootURL};
  // These values must be in data before LoadParsedTemplate, which hands data on as the next
  // passthrough source when the template found is nested in turn. A source without a path is taken
  // to lie where this page does.
  if (a.passthroughSource) {
    a.passthroughSource->SetEncoding(data->Encoding());
    ScopeLocation sourceLocation = pageLocation;
    if (!a.passthroughSourcePath.IsEmpty())
      MakeFolderFileURLs(a.passthroughSourcePath, sourceLocation.folderURL, sourceLocation.siteRootURL);
    data->ApplyPassthroughValues(*a.passthroughSource, sourceLocation, pageLocation);
  }
  std::vector<CString> emptyChain;
  std::shared_ptr<ParsedTemplateInfo> info;
  const int loaded = LoadParsedTemplate(templatePath, *data, a.pagePath, a.passthroughSource != nullptr,
                                        a.nestingChain ? *a.nestingChain : emptyChain, info);
  if (loaded != kApplyChanged) return loaded;
  context.doctype = info->doctype;
  context.xmlDeclaration = info->xmlDeclaration;
  context.encoding = info->encoding;
  context.codePage = info->encoding;
  data->SetEncoding(info->encoding);
  // Any nonzero answer ends the apply as cancelled, before defaults are merged or the program
  // runs.
  if (ReconcileRegionNames(*data, info->templateData, templatePath, a.pagePath, info->encoding) != 0)
    return kApplyCancelled;
  CString conversionError;
  int conversionCode = 0;
  const ScopeLocation templateLocation{context.templateFolderURL, context.templateRootURL};
  if (!data->MergeTemplateDefaults(GetJSContext(), info->templateData, pageLocation, templateLocation, &conversionError,
                                   &conversionCode) &&
      !a.dataOnly)
    return kApplyFailed;
  data->codeOutsideHTMLIsLocked = info->codeOutsideHTMLIsLocked;
  // Stops with the defaults merged and no program run, so kApplyChanged here means that the data
  // is ready, not that the page text differs.
  if (a.dataOnly) {
    a.outCodeOutsideHTMLLocked = data->codeOutsideHTMLIsLocked ? 1 : 0;
    a.outEncoding = data->Encoding();
    return kApplyChanged;
  }
  if (RunTemplateProgram(context, *info, *data, templatePath) != kApplyChanged) return kApplyFailed;
  // The two flags only report what is still to be done to the text; for a nested template
  // ParseTemplateText passes them to PostProcessUpdatedPage.
  a.outConvertToXHTML = info->templateData.hasXHTMLDoctype && !data->hasXHTMLDoctype ? 1 : 0;
  a.outRefreshBehaviors =
      data->refreshBehaviors || (data->callsBehaviors && data->usesOlderMarkup && !data->hasVersionMarker) ? 1 : 0;
  a.outCodeOutsideHTMLLocked = data->codeOutsideHTMLIsLocked ? 1 : 0;
  a.outEncoding = info->encoding;
  // The output fields are already set at this point, so they are valid for an unchanged page too.
  if (newText == a.pageText) return kApplyUnchanged;
  a.pageText = newText;
  return kApplyChanged;
}

}  // namespace

int ApplyTemplateToText(TemplateApplication& a) {
  a.outEncoding = -1;
  a.outConvertToXHTML = 0;
  a.outRefreshBehaviors = 0;
  if ((a.pageFolderURL.IsEmpty() || a.siteRootURL.IsEmpty()) && !a.pagePath.IsEmpty())
    MakeFolderFileURLs(a.pagePath, a.pageFolderURL, a.siteRootURL);
  try {
    return ApplyWithinFileErrors(a);
  } catch (CFileException* e) {
    // The exception arrives as a pointer and must be released with Delete, so the cause is read
    // first. Only a missing file has a code of its own; other causes share kApplyFileError.
    const int result = e->m_cause == CFileException::fileNotFound ? kApplyFileNotFound : kApplyFileError;
    e->Delete();
    return result;
  }
}

// The result is shared with the cache entry, so a caller's copy stays valid after another template
// takes the entry. The page data and the chain matter only for a nested template.
int LoadParsedTemplate(const CString& templatePath, TemplateInstanceData& pageData, const CString& pagePath,
                       bool noCache, std::vector<CString>& nestingChain, std::shared_ptr<ParsedTemplateInfo>& out) {
  TemplateCacheEntry& cache = TheTemplateCache();
  FileStamp stamp;
  // Taken before the file is read: if the file changes in between, the entry carries the older
  // stamp and the next call compiles again instead of serving the old text.
  stamp.Read(templatePath.GetString());
  // A hit also needs a script compiled in the current run of the engine; one left from an earlier
  // run is compiled anew. Paths are compared exactly, so another spelling of the same path merely
  // misses.
  if (!noCache && cache.info && cache.path == templatePath && !cache.info->isNested && cache.stamp == stamp &&
      cache.info->script && cache.info->script->engineRun == CurrentScriptEngineRun()) {
    out = cache.info;
    return kApplyChanged;
  }
  CString text;
  if (!ReadTemplateFile(templatePath, text)) return kApplyTemplateUnreadable;
  auto info = std::make_shared<ParsedTemplateInfo>();
  const int result = ParseTemplateText(*info, text, templatePath, pageData, pagePath, nestingChain);
  if (result != kApplyChanged) return result;
  // A nested template is not kept: its text was regenerated with this page's data and from its
  // parent's file, and the stamp covers neither.
  if (!noCache && !info->isNested) {
    cache.path = templatePath;
    cache.stamp = stamp;
    cache.info = info;
  }
  out = info;
  return kApplyChanged;
}

// Parses the text as an instance to learn whether the template has a template itself. If so, that
// one is applied first and templateText is replaced by the result, which is what gets compiled.
int ParseTemplateText(ParsedTemplateInfo& info, CString& templateText, const CString& templatePath,
                      TemplateInstanceData& pageData, const CString& pagePath, std::vector<CString>& nestingChain) {
  // The chain lists the templates being expanded, outermost first. With a made from b and b made
  // from a, it holds a and b when a comes up again, and kApplyCircular then passes up through each
  // level.
  if (std::find(nestingChain.begin(), nestingChain.end(), templatePath) != nestingChain.end()) {
    LocalizedMessageBoxFormat(u"templates/circularNesting", MB_OK | MB_ICONEXCLAMATION, templatePath);
    return kApplyCircular;
  }
  EntityEncoder encoder(nullptr, 1252);
  TemplateInstanceData scratch(1252);
  InstanceParseFacts facts;
  {
    InstanceParser parser(&encoder, scratch, true, nullptr);
    if (!parser.Parse(templateText, templatePath)) return kApplyFailed;
    facts = parser.Facts();
  }
  info.isNested = scratch.isInstance;
  int nestedCodeOutside = -1;
  if (info.isNested) {
    nestingChain.push_back(templatePath);
    TemplateApplication nested;
    nested.pagePath = templatePath;
    nested.pageText = templateText;
    MakeFolderFileURLs(templatePath, nested.pageFolderURL, nested.siteRootURL);
    nested.pageIsTemplate = true;
    nested.passthroughSource = &pageData;
    nested.passthroughSourcePath = pagePath;
    nested.nestingChain = &nestingChain;
    const int result = ApplyTemplateToText(nested);
    // Popped before the result is looked at, so the early returns below leave the chain as they
    // found it.
    nestingChain.pop_back();
    // kApplyUnchanged is as good as kApplyChanged here, since nested.pageText is usable after
    // both.
    if (result > 4) return result;
    if ((nested.outConvertToXHTML || nested.outRefreshBehaviors) &&
        !PostProcessUpdatedPage(nested.pageText, nested.outEncoding, nested.outConvertToXHTML != 0,
                                nested.outRefreshBehaviors != 0))
      return kApplyFollowUpFailed;
    templateText = nested.pageText;
    nestedCodeOutside = nested.outCodeOutsideHTMLLocked;
    // The earlier facts describe the text before it was regenerated, so the new text is parsed
    // again for the compiler.
    TemplateInstanceData regenerated(1252);
    InstanceParser parser(&encoder, regenerated, true, nullptr);
    if (!parser.Parse(templateText, templatePath)) return kApplyFailed;
    facts = parser.Facts();
  }
  info.doctype = facts.doctype;
  info.xmlDeclaration = facts.xmlDeclaration;
  TemplateParser compiler(&encoder, info, facts);
  if (!compiler.Compile(templateText, templatePath)) return kApplyFailed;
  // A lock in the parent template carries over to this one; 0 or -1 leaves what the template
  // itself declared.
  if (nestedCodeOutside == 1) info.codeOutsideHTMLIsLocked = true;
  info.encoding = info.templateData.Encoding();
  info.script = CompileTemplateProgram(info.program, templatePath);
  return info.script ? kApplyChanged : kApplyFailed;
}

void BeginTemplateUpdateBatch() { RaiseTemplateBatchDepth(); }

void EndTemplateUpdateBatch() { LowerTemplateBatchDepth(); }

bool ReadTemplateFile(const CString& path, CString& text) {
  try {
    TLFile file(path.GetString(), CFile::modeRead | CFile::shareDenyNone, 65001);
    const ULONGLONG length = file.GetLength();
    const int read = file.ReadText(text, FALSE);
    // An empty file is accepted as empty text; only a file that has bytes but yields no characters
    // is reported.
    if (length > 0 && read <= 0) {
      LocalizedMessageBoxFormat(u"templates/error/read incomplete", MB_OK | MB_ICONEXCLAMATION, path);
      return false;
    }
    return true;
  } catch (CFileException* e) {
    ReportTemplateFileError(*e);
    e->Delete();
    return false;
  }
}

bool IsServerModelTemplate(const CString& templatePath) {
  // The dot is looked for after the last slash of either kind, so one in a folder name does not
  // count as an extension. Without a slash both searches give -1 and the whole name is searched
  // from 0.
  const int slash = std::max(templatePath.ReverseFind(u'\\'), templatePath.ReverseFind(u'/'));
  if (templatePath.Find(u'.', slash + 1) < 0) return false;
  const BlankDocumentProfile* type = DocumentTypeForFileName(templatePath, nullptr);
  if (!type || type->serverModelName.IsEmpty()) return false;
  CString model;
  GetLocalizedString(model, u"site/BQDiscovery/BQServerModel");
  return !model.IsEmpty() && type->serverModelName == model;
}

// Callers that still hold a compiled template keep it; the next load compiles again.
void ClearTemplateCache() { TheTemplateCache() = TemplateCacheEntry(); }

// The text is taken by value because ParseTemplateText replaces it when the template is nested.
// The template stands in for its own page, so page and template locations are the same.
bool CheckTemplateTextRuns(CString text, const CString& templatePath, int codePage) {
  try {
    ParsedTemplateInfo info;
    TemplateInstanceData declared(1252);
    std::vector<CString> chain;
    if (ParseTemplateText(info, text, templatePath, declared, templatePath, chain) != kApplyChanged) return false;
    CString written;
    TemplateEvalContext context(&written);
    context.codePage = codePage;
    MakeFolderFileURLs(templatePath, context.pageFolderURL, context.pageRootURL);
    context.templateFolderURL = context.pageFolderURL;
    context.templateRootURL = context.pageRootURL;
    // No page's values, only the template's own defaults: a condition on a
    // parameter is then asked as a new page of the template would ask it.
    TemplateInstanceData defaults(codePage);
    const ScopeLocation location{context.pageFolderURL, context.pageRootURL};
    if (!defaults.MergeTemplateDefaults(GetJSContext(), info.templateData, location, location, nullptr, nullptr))
      return false;
    return RunTemplateProgram(context, info, defaults, templatePath) == kApplyChanged;
  } catch (CFileException* e) {
    ReportTemplateFileError(*e);
    e->Delete();
    return false;
  }
}
