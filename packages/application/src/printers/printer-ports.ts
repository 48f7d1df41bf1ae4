import type { Album, PhotographerProfile, PrinterApplication, PrinterMemo, PrinterPhotoKind } from "@quilmora/domain";
import type { ExportProgress, PrintExportOptions } from "../exporting/export-options";
import type { CancelToken } from "../ports/export";
import type { FileData } from "../ports/file-data";
import type { NamedFileData } from "../ports/personal-assets";

/** The web service's print-file storage; switched off when it cannot be read. */
export interface PrintFileConfig {
  readonly enabled: boolean;
  readonly keepDays: number;
  /** The largest file the web service accepts; it enforces this itself. */
  readonly maxBytes: number;
}

export type UploadTicketReason = "not_configured" | "bad_file" | "too_large" | "quota" | "login_required" | "network";

export type UploadTicket =
  | {
      readonly ok: true;
      /** Pre-signed for exactly one PUT of this file. */
      readonly uploadUrl: string;
      /** Where the lab downloads the file. */
      readonly downloadUrl: string;
      readonly expiresAt: number;
    }
  | { readonly ok: false; readonly reason: UploadTicketReason };

export interface UploadSource {
  readonly name: string;
  /** Bytes. */
  readonly size: number;
}

export interface UploadedLink {
  readonly name: string;
  /** The download address. */
  readonly url: string;
  readonly expiresAt: number;
}

/** A sign-up photo as sent: its kind and the shrunk JPEG as base64. */
export interface PrinterPhotoUpload {
  readonly kind: PrinterPhotoKind;
  readonly data: string;
}

export type ApplyOutcome =
  | { readonly ok: true }
  | { readonly ok: false; readonly reason: string; readonly fields?: Readonly<Record<string, string>> };

/** The maker's printer directory and print-file storage. */
export interface PrinterDirectory {
  /** The raw directory body; fails with "HTTP " and the status when it cannot be read. */
  list(): Promise<unknown>;
  apply(application: PrinterApplication, photos: readonly PrinterPhotoUpload[]): Promise<ApplyOutcome>;
  printFileConfig(): Promise<PrintFileConfig>;
  ticket(source: UploadSource): Promise<UploadTicket>;
}

/** Puts one file to a pre-signed address in one request; fails with "HTTP <status>", "network" or "cancelled". */
export interface FileUploader {
  put(
    url: string,
    file: FileData,
    onProgress: (fraction: number) => void,
    cancel?: { readonly cancelled: boolean },
  ): Promise<void>;
}

/** Per account ("khach" for a guest); `read` fails on a stored value that is not JSON. */
export interface PrinterMemoStore {
  read(account: string): unknown;
  write(account: string, memos: readonly PrinterMemo[]): void;
}

export interface ProfileStore {
  read(account: string): unknown;
  write(account: string, profile: PhotographerProfile): void;
}

/** Runs the print export into memory: the files it would have saved, with their names and types. */
export type PrintFileExport = (
  album: Album,
  options: PrintExportOptions,
  onProgress: (progress: ExportProgress) => void,
  cancel: CancelToken,
) => Promise<NamedFileData[]>;
