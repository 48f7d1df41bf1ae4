import type { ExportData } from "./export";
import type { FileData } from "./file-data";

/** The folder one export writes its files into. */
export interface OutputFolder {
  /** Shown to the user. */
  readonly name: string;
  /** Export data: a finished file of the desktop shell is moved into the folder without passing the page. */
  write(fileName: string, data: ExportData): Promise<void>;
  /** Opens the folder in the system's file manager, where the platform can. */
  reveal?(): Promise<void>;
}

export interface BackupFolderStatus {
  /** The folder's name. */
  readonly name: string;
  /** "granted" when writing needs no further question; after the platform forgets a grant, one click allows it. */
  readonly permission: "granted" | "prompt" | "denied";
}

/** A folder chosen once and remembered, written into later without asking: automatic backups. */
export interface AutoBackupTarget {
  supported(): boolean;
  /** Null when no folder is chosen. */
  status(): Promise<BackupFolderStatus | null>;
  /** Opens the folder chooser (inside a user's click); the folder's name, or null when cancelled. */
  pick(): Promise<string | null>;
  /** Asks for write permission again (inside a user's click). */
  allow(): Promise<boolean>;
  forget(): Promise<void>;
  write(dir: string, fileName: string, data: FileData): Promise<void>;
  list(dir: string): Promise<string[]>;
  remove(dir: string, fileName: string): Promise<void>;
}

/** The partner service's agent folder: written the same way, never listed or pruned. */
export type ProofFolderTarget = Pick<AutoBackupTarget, "supported" | "status" | "pick" | "allow" | "write">;
