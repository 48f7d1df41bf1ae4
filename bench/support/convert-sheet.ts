// ImageMagick's convert as the peer that lays photos out on a sheet.

/** A frame on the sheet in whole pixels. */
export interface PixelBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/**
 * convert's arguments that lay `file` over `box` on the image before them, covering it (cut to the box's shape,
 * centred); JPEG decoding stops at the smallest size that still covers the box, as ours does.
 */
export function coveredPhotoArgs(file: string, { x, y, w, h }: PixelBox): string[] {
  return [
    "(",
    "-define",
    `jpeg:size=${w}x${h}`,
    file,
    "-resize",
    `${w}x${h}^`,
    "-gravity",
    "center",
    "-extent",
    `${w}x${h}`,
    ")",
    "-gravity",
    "northwest",
    "-geometry",
    `+${x}+${y}`,
    "-composite",
  ];
}
