// The entries of a page's repeating regions, edited as the page's markup with
// its locking off: an entry lies in locked markup of a page made from a
// template, and only these commands may add, take away or reorder entries.
// Tag names as the tag form or the comment form writes them.
var kRepeatTag = ['QVTINSTANCE:REPEAT', '!-- INSTANCEBEGINREPEAT'];
var kEntryTag = ['QVTINSTANCE:REPEATENTRY', '!-- INSTANCEBEGINREPEATENTRY'];
var kEntryBegin = '<!-- InstanceBeginRepeatEntry -->';
var kEntryEnd = '<!-- InstanceEndRepeatEntry -->';

function isTagged(node, names) {
  return node != null && node.nodeType == 1 && names.indexOf(node.tagName) >= 0;
}

function entriesOf(repeat) {
  var entries = [];
  for (var i = 0; i < repeat.childNodes.length; ++i) {
    if (isTagged(repeat.childNodes[i], kEntryTag)) entries.push(repeat.childNodes[i]);
  }
  return entries;
}

// The entry a command works on: the entry given; else the one holding the
// selection (within the repeat given, when one is); else the repeat's last.
function currentEntry(dom, node) {
  if (dom == null) return null;
  if (isTagged(node, kEntryTag)) return node;
  var repeat = isTagged(node, kRepeatTag) ? node : null;
  for (var at = dom.getSelectedNode(); at != null; at = at.parentNode) {
    if (isTagged(at, kEntryTag) && (repeat == null || at.parentNode == repeat)) return at;
  }
  var entries = repeat ? entriesOf(repeat) : [];
  return entries.length ? entries[entries.length - 1] : null;
}

// Where the entry stands among its repeat's children.
function indexOfChild(node) {
  var siblings = node.parentNode.childNodes;
  for (var i = 0; i < siblings.length; ++i) {
    if (siblings[i] == node) return i;
  }
  return -1;
}

// The repeat's content written anew from its children's markup, changed by
// edit (the children's markup as a list, the entry's place in it).
function rewriteRepeat(dom, entry, edit) {
  var repeat = entry.parentNode;
  var pieces = [];
  for (var i = 0; i < repeat.childNodes.length; ++i) {
    var child = repeat.childNodes[i];
    pieces.push(child.nodeType == 1 ? child.outerHTML : child.data);
  }
  edit(pieces, indexOfChild(entry));
  dom.disableLocking();
  try {
    repeat.innerHTML = pieces.join('');
  } finally {
    dom.enableLocking();
  }
}

// The neighbouring entry in the direction ("up", "down", "listBegin",
// "listEnd"; quotes allowed), or null.
function targetEntry(entry, direction) {
  var entries = entriesOf(entry.parentNode);
  var at = entries.indexOf(entry);
  switch (String(direction).replace(/['"]/g, '')) {
    case 'up': return at > 0 ? entries[at - 1] : null;
    case 'down': return at + 1 < entries.length ? entries[at + 1] : null;
    case 'listBegin': return at > 0 ? entries[0] : null;
    case 'listEnd': return at + 1 < entries.length ? entries[entries.length - 1] : null;
  }
  return null;
}

// The clipboard's markup when it is one whole entry, else null.
function clipboardEntry() {
  var text = String(tl.getClipboardText() || '').replace(/^\s+|\s+$/g, '');
  if (text.indexOf(kEntryBegin) != 0 || text.lastIndexOf(kEntryEnd) != text.length - kEntryEnd.length) return null;
  // Exactly one entry: no second begin inside.
  return text.indexOf(kEntryBegin, kEntryBegin.length) < 0 ? text : null;
}
