import type { FileData } from "./file-data";

export interface StudioLogo {
  /** The logo file, already shrunk. */
  readonly blob: FileData;
  /** Pixels. */
  readonly width: number;
  readonly height: number;
  readonly name: string;
}

export interface StudioBrandRow {
  /** As stored, unchecked: the caller checks it. */
  readonly settings: unknown;
  readonly logo: StudioLogo | null;
}

/** The studio's brand settings and logo, per owner (the guest is "khach"). */
export interface StudioBrandStore {
  read(ownerId: string): Promise<StudioBrandRow | null>;
  writeSettings(ownerId: string, settings: unknown): Promise<void>;
  writeLogo(ownerId: string, logo: StudioLogo | null): Promise<void>;
}
