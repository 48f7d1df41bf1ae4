import type { PersonalAsset, PreparedAsset, AssetFileRole } from "../personal-assets/personal-asset-schema";
import type { FileData } from "./file-data";

/** A picked or dropped file: its data and its name. */
export type NamedFileData = FileData & { readonly name: string };

/** Checks and prepares a file for My images; fails with QMR-209 naming the file and the reason. */
export interface PersonalAssetPreparer {
  prepare(data: unknown, name: string, now: number): Promise<PreparedAsset>;
}

export type PutResult = "added" | "exists" | "shown";

/** The current account's personal images; the owner is asked for at every call. */
export interface PersonalAssetStore {
  /** Hidden files included, newest first. */
  list(): Promise<PersonalAsset[]>;
  get(id: string): Promise<PersonalAsset | null>;
  data(id: string, which: AssetFileRole): Promise<FileData | null>;
  put(prepared: PreparedAsset): Promise<PutResult>;
  /** Fails with QMR-209 for a missing or damaged row. */
  update(id: string, change: { readonly name?: string; readonly hidden?: boolean }): Promise<void>;
  /** The removed record, for undo within the session. */
  remove(id: string): Promise<PreparedAsset | null>;
}

export interface PersonalAssetServices extends PersonalAssetStore {
  /** A temporary address of the thumbnail, always a picture the program drew, never the user's SVG. */
  thumbUrl(id: string): Promise<string | null>;
  /** Called after every add, rename, hide, show and remove; returns the unsubscribe. */
  onChange(listener: () => void): () => void;
}

/** What backups need of My images. */
export interface AssetBackupStore {
  stored(id: string): Promise<{ readonly asset: PersonalAsset; readonly file: FileData } | null>;
  /** True when the file was added. */
  restore(asset: PersonalAsset, file: FileData): Promise<boolean>;
}
