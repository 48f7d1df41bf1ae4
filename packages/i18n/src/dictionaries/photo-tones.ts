import type { Dictionary } from "./dictionary";

/** Colouring spreads by their photos' tones. */
const dictionary: Dictionary = {
  "Màu theo ảnh trên mặt này": "Colours from the photos on this spread",
  "Nền, chữ theo ảnh (mặt này)": "Match background and text to photos (this spread)",
  "Cả cuốn": "Whole album",
};

export default dictionary;
