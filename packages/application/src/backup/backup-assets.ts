// The personal images an album uses travel inside its backup as "rieng/" entries.
import { usedAssetIds, type Album } from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { PersonalAsset } from "../personal-assets/personal-asset-schema";
import type { FileData } from "../ports/file-data";
import type { AssetBackupStore } from "../ports/personal-assets";

export interface BackupAsset {
  readonly asset: PersonalAsset;
  readonly file: FileData;
}

const EXTENSIONS: Record<PersonalAsset["mime"], string> = {
  "image/jpeg": "jpg",
  "image/png": "png",
  "image/svg+xml": "svg",
};

export const backupAssetName = (asset: Pick<PersonalAsset, "id" | "mime">): string =>
  `rieng/${asset.id}.${EXTENSIONS[asset.mime]}`;

/** The images on the album's spreads and cover that this machine has; a failed lookup counts as missing. */
export async function collectBackupAssets(album: Album, store?: AssetBackupStore): Promise<BackupAsset[]> {
  if (!store) return [];
  const found: BackupAsset[] = [];
  for (const id of usedAssetIds(album)) {
    const item = await store.stored(id).catch(() => null);
    if (item) found.push(item);
  }
  return found;
}

/** The manifest records (never the hidden flag) and the entries to add. */
export function backupAssetEntries(items: readonly BackupAsset[]): {
  readonly records: PersonalAsset[];
  readonly entries: { readonly name: string; readonly data: FileData }[];
} {
  return {
    records: items.map(({ asset: { hidden: _hidden, ...record } }) => record),
    entries: items.map(({ asset, file }) => ({ name: backupAssetName(asset), data: file })),
  };
}

/** The first listed image whose entry the package lacks. */
export function missingBackupAsset(
  list: readonly PersonalAsset[],
  has: (name: string) => boolean,
): PersonalAsset | undefined {
  return list.find((asset) => !has(backupAssetName(asset)));
}

/** Adds the images; gives how many were new. Without a store nothing is restored. */
export async function restoreBackupAssets(
  list: readonly PersonalAsset[],
  read: (name: string) => Promise<FileData>,
  store?: AssetBackupStore,
): Promise<number> {
  if (!store) return 0;
  let added = 0;
  for (const asset of list) {
    let file: FileData;
    try {
      file = await read(backupAssetName(asset));
    } catch (error) {
      throw new AppError("QMR-105", `ảnh của tôi ${asset.name}: ${reasonOf(error)}`, { cause: error });
    }
    try {
      if (await store.restore(asset, file)) added++;
    } catch (error) {
      if (error instanceof AppError && error.code === "QMR-209") {
        throw new AppError("QMR-105", error.detail, { cause: error });
      }
      throw toAppError(error, "QMR-204", asset.name);
    }
  }
  return added;
}

export function reasonOf(error: unknown): string {
  if (error instanceof AppError) return error.detail || error.message;
  return error instanceof Error ? error.message : String(error);
}
