/** Bytes. */
export interface StorageEstimate {
  readonly usage: number;
  readonly quota: number;
}

export interface OriginalsSummary {
  /** Originals kept in place. */
  readonly link: number;
  /** Originals copied into the library folder. */
  readonly copy: number;
  /** Total size of the copies, bytes. */
  readonly copyBytes: number;
}

/** Each answer is null when it cannot be had; none rejects. */
export interface StorageInfo {
  estimate(): Promise<StorageEstimate | null>;
  persisted(): Promise<boolean | null>;
  /** Only where a ledger of original photo files exists (the desktop shell's); absent elsewhere. */
  originals?(): Promise<OriginalsSummary | null>;
  requestPersist(): Promise<boolean | null>;
}
