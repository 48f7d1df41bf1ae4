export type AlbumShape = "square" | "portrait" | "landscape";

export interface SizePreset {
  readonly widthCm: number;
  readonly heightCm: number;
  /** Interface text, shown through the translation function. */
  readonly note: string;
}

const preset = (widthCm: number, heightCm: number, note: string): SizePreset =>
  Object.freeze({ widthCm, heightCm, note });

/** Page sizes offered for a new album, five per shape. */
export const SIZE_PRESETS: Readonly<Record<AlbumShape, readonly SizePreset[]>> = Object.freeze({
  square: Object.freeze([
    preset(15, 15, "Nhỏ, để bàn"),
    preset(20, 20, "Phổ biến"),
    preset(25, 25, "Album cưới"),
    preset(30, 30, "Album lớn"),
    preset(35, 35, "Khổ đại"),
  ]),
  portrait: Object.freeze([
    preset(15, 20, "Nhỏ gọn"),
    preset(20, 25, "Chân dung"),
    preset(20, 30, "Phổ biến"),
    preset(25, 35, "Tạp chí"),
    preset(30, 40, "Khổ đại"),
  ]),
  landscape: Object.freeze([
    preset(20, 15, "Album gia đình"),
    preset(25, 20, "Phổ biến"),
    preset(30, 20, "Du lịch, kỷ yếu"),
    preset(35, 25, "Album cưới"),
    preset(40, 30, "Khổ đại"),
  ]),
});
