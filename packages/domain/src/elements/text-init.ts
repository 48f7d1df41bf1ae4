import type { TextAlign } from "./element-types";

/** What a new text block starts from: font sizes in percent of the pane width, `w` the block width in percent. */
export interface TextInit {
  readonly text: string;
  readonly font: string;
  readonly size: number;
  readonly color: string;
  readonly italic?: boolean;
  readonly weight?: number;
  /** In em. */
  readonly letterSpacing?: number;
  readonly lineHeight?: number;
  readonly align?: TextAlign;
  readonly caps?: boolean;
  readonly paraSpacing?: number;
  readonly w: number;
}
