// The player for a movie or video the user picks in the file chooser (or
// that the shared assets hand over), as the editing view writes it for a
// dropped file of its kind. Nothing chosen, a file no player takes, or one
// larger than the role lets a page depend on (refused with its reason),
// inserts nothing.
function chosenMediaPlayer(chooserTitle, assetAddress) {
  var address = assetAddress ? String(assetAddress) : browseForFileURL('select', chooserTitle);
  if (!address || tl.isGreaterThanMaxDependentFileSize(address)) return '';
  return tl.getMediaMarkup(address);
}
