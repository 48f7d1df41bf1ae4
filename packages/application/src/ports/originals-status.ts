/** What a check of the originals behind some photos found. */
export interface OriginalsStatus {
  /** Linked originals that need the user's permission again before they can be read. */
  readonly needPermission: number;
  /** Photo ids whose original is gone or changed, in the order asked. */
  readonly missing: string[];
}
