/** An original edited since it was last seen, with its new contents. */
export interface ChangedPhoto<F> {
  readonly photoId: string;
  readonly file: F;
}

/** Notices originals edited after import; the file type is the platform's. */
export interface PhotoSourceWatch<F> {
  readonly supported: boolean;
  changed(photoIds: readonly string[]): Promise<ChangedPhoto<F>[]>;
  /** How many linked originals need the user's permission again. */
  needsPermission(photoIds: readonly string[]): Promise<number>;
  /** The edited original was imported again as `newId`: its link moves there. */
  moved(oldId: string, newId: string, file: F): Promise<void>;
}
