/**
 * Caps on the album's lists. The album schema refuses a stored album past them, so edits that add refuse to
 * cross them as well: an album that was saved must always open again.
 */
export const MAX_SPREADS = 200;
export const MAX_PANE_ELEMENTS = 200;
export const MAX_PHOTOS = 5000;
