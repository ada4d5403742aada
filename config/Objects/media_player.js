// The player for a movie or video the user picks in the file chooser (or
// that the shared assets hand over), as the editing view writes it for a
// dropped file of its kind. Nothing chosen, or a file no player takes,
// inserts nothing.
function chosenMediaPlayer(chooserTitle, assetAddress) {
  var address = assetAddress ? String(assetAddress) : browseForFileURL('select', chooserTitle);
  return address ? tl.getMediaMarkup(address) : '';
}
