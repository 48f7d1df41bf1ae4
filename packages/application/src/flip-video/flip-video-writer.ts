import type { FlipPose, VideoRect } from "@quilmora/domain";
import type { Raster } from "../ports/export";
import type { FileData } from "../ports/file-data";

/** What the writer draws for one frame: a spread or the cover held still, or a page turning between two spreads. */
export type FlipFrame =
  | { readonly kind: "still"; readonly image: Raster }
  | ({ readonly kind: "flip"; readonly from: Raster; readonly to: Raster } & FlipPose);

export interface FlipVideoStart {
  readonly size: { readonly width: number; readonly height: number };
  readonly fps: number;
  /** Seconds. */
  readonly duration: number;
  /** Blurred and darkened behind every frame. */
  readonly background: Raster;
  readonly music: FileData | null;
}

/** Draws frames and encodes them, with the music, into an MP4 file. */
export interface FlipVideoWriter {
  readonly supported: boolean;
  /** `audio`: whether the music will be in the file. */
  start(options: FlipVideoStart): Promise<{ readonly audio: boolean }>;
  /** `t` in seconds from the start of the video. */
  frame(frame: FlipFrame, rect: VideoRect, t: number): Promise<void>;
  finish(): Promise<FileData>;
  /** Drops everything started; safe to call at any time. */
  cancel(): void;
}
