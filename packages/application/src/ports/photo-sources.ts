import type { PhotoRef } from "@quilmora/domain";

/** A photo the user chose, with the platform's handle of the original when one was given. */
export interface PickedPhoto<S = unknown> {
  readonly file: File;
  readonly source?: S;
}

export type SourceState = "ok" | "needs-permission" | "missing" | "not-linked";

export interface ChangedOriginal<F> {
  readonly photoId: string;
  /** The new contents. */
  readonly file: F;
}

/** Follows the originals of linked photos, to bring edits made outside the program into the album. */
export interface PhotoSourceWatch<F = File> {
  readonly supported: boolean;
  /** The originals that changed since they were last seen, with their new contents. */
  changed(photoIds: readonly string[]): Promise<ChangedOriginal<F>[]>;
  /** How many linked originals need the user's permission again. */
  needsPermission(photoIds: readonly string[]): Promise<number>;
  /** Moves the link to the photo's new id and remembers the file as it is now. */
  moved(oldId: string, newId: string, file: F): Promise<void>;
}

export interface EditedPhoto {
  readonly oldId: string;
  /** The re-imported photo. */
  readonly ref: PhotoRef;
}

/** What is known of a photo's original; every field may be unknown. */
export interface PhotoFileDetails {
  /** Desktop only. */
  readonly path?: string;
  readonly sizeBytes?: number;
  readonly modifiedAt?: number;
  /** False: moved or deleted; absent: unknown. */
  readonly exists?: boolean;
  /** "link": used in place; "copy": copied into the program's library. */
  readonly mode?: "link" | "copy";
}

/** A program the user chose for opening photos; the page never holds its path. */
export interface PhotoApp {
  readonly id: string;
  readonly name: string;
}

/** The original file of a photo as the user's system sees it. */
export interface PhotoFileActions {
  /** Whether folders and other programs can be opened; the interface hides those entries otherwise. */
  readonly external: boolean;
  info(photoId: string): Promise<PhotoFileDetails>;
  reveal(photoId: string): Promise<void>;
  openDefault(photoId: string): Promise<void>;
  listApps(): Promise<PhotoApp[]>;
  /** Null when the user cancelled the chooser. */
  addApp(): Promise<PhotoApp | null>;
  openWith(photoId: string, appId: string): Promise<void>;
  removeApp(appId: string): Promise<void>;
}

/** Where nothing outside the page can be opened. */
export const noPhotoFiles: PhotoFileActions = Object.freeze({
  external: false,
  info: async () => ({}),
  reveal: async () => {},
  openDefault: async () => {},
  listApps: async () => [],
  addApp: async () => null,
  openWith: async () => {},
  removeApp: async () => {},
});

/** Originals the album cannot reach as they are. */
export interface OriginalsStatus {
  /** Linked originals that need the user's permission again. */
  readonly needPermission: number;
  readonly missing: readonly string[];
}
