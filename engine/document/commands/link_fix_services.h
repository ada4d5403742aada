// What the pass that rewrites moved markup's links asks of the subsystems
// above the document: active content made again from its rewritten
// markup, the address arguments of behaviours, the document's styles
// applied again after a style reference moved, and a library item's
// instance brought up to date. Each owner installs its function; until
// then the step is passed over (the styles excepted).
#pragma once

class CorvelDoc;
struct LinkRewriteContext;
struct Run;

struct LinkFixServices {
  // The active-content converters regenerate an OBJECT or EMBED.
  void (*regenerateActiveContent)(CorvelDoc* document, Run* run) = nullptr;
  // The behaviours of the runs from first through last move their address
  // arguments; true when any changed.
  bool (*rewriteBehaviourArguments)(CorvelDoc* document, Run* first, Run* last,
                                    const LinkRewriteContext& context) = nullptr;
  // The document's styles over the whole document (never asked for the
  // application's temporary files); without an owner the document's own
  // style table is rebuilt, which finds the moved sheets from the new
  // folder: this program installs no other owner.
  void (*reapplyDocumentStyles)(CorvelDoc* document) = nullptr;
  // The instance of the library item (a {#LIBITEM} run) is updated.
  void (*updateLibraryItem)(CorvelDoc* document, Run* libraryItem) = nullptr;
};

LinkFixServices& GetLinkFixServices();
