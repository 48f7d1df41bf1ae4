/** What is known of a photo's original; an empty record when nothing is. */
export interface PhotoFileDetails {
  /** Full path, for display; only where originals live on disk. */
  readonly path?: string;
  readonly sizeBytes?: number;
  /** Milliseconds since 1970. */
  readonly modifiedAt?: number;
  /** False: moved or deleted; absent: unknown. */
  readonly exists?: boolean;
  /** "link": used in place; "copy": copied into the application's library. */
  readonly mode?: "link" | "copy";
}

/** A program the user chose for opening photos; the page holds only its id, never its path. */
export interface PhotoApp {
  readonly id: string;
  readonly name: string;
}

/** Where an original lives, and opening it. */
export interface PhotoFileActions {
  /** Whether the folder and other programs can be opened; where not, the interface hides those entries. */
  readonly external: boolean;
  info(photoId: string): Promise<PhotoFileDetails>;
  /** Opens the containing folder with the file selected; fails with QMR-217. */
  reveal(photoId: string): Promise<void>;
  /** Opens it with the system's default program; fails with QMR-217. */
  openDefault(photoId: string): Promise<void>;
  listApps(): Promise<PhotoApp[]>;
  /** Opens the system's program chooser: the chosen program, now remembered, or null when cancelled. */
  addApp(): Promise<PhotoApp | null>;
  /** Fails with QMR-217 for the photo, QMR-218 for the program. */
  openWith(photoId: string, appId: string): Promise<void>;
  removeApp(appId: string): Promise<void>;
}
