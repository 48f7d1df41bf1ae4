import { AppError, type AddAssetsResult, type AlbumRef } from "@quilmora/application";
import { usedAssetIds, type Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

/** Files the store refused, as one error: a single one unchanged, several under the first's code. */
export function mergedFailure(failed: readonly AppError[]): AppError | null {
  if (failed.length <= 1) return failed[0] ?? null;
  return new AppError(failed[0]!.code, failed.map((error) => error.detail || error.message).join(" · "));
}

export interface AddNote {
  readonly text: string;
  /** Some files were animated: only their first frame was kept. */
  readonly warn: boolean;
}

/** What an addition did, or null when it did nothing worth saying. */
export function addNote({ added, existing, animated }: AddAssetsResult): AddNote | null {
  const parts = [
    added > 0 && t("Đã thêm {n} ảnh vào kho. Bấm vào ảnh để đặt lên trang.", { n: added }),
    existing > 0 && t("{n} ảnh đã có sẵn trong kho.", { n: existing }),
    animated.length > 0 &&
      t("{names}: ảnh động, chỉ giữ khung hình đầu (bản in không chuyển động).", { names: animated.join(", ") }),
  ].filter((part): part is string => typeof part === "string");
  return parts.length === 0 ? null : { text: parts.join(" "), warn: animated.length > 0 };
}

/** "Adding {done}/{total}…" counts the file being worked on; the bar counts finished ones. */
export function addProgress(done: number, total: number): { text: string; fraction: number } {
  return {
    text: t("Đang thêm {done}/{total}…", { done: Math.min(total, done + 1), total }),
    fraction: done / Math.max(1, total),
  };
}

const LISTED_ALBUMS = 5;

/** The removal question's body: used images stay on the computer for the albums that use them. */
export function removeBody(usedIn: readonly AlbumRef[]): string {
  if (usedIn.length === 0)
    return t("Ảnh chưa dùng trong album nào và sẽ bị xoá khỏi máy. Bấm Hoàn tác ngay sau đó nếu lỡ tay.");
  return t(
    "Ảnh đang dùng trong {n} album: {list}. Các album đó vẫn giữ và in đúng ảnh này (file vẫn nằm trên máy), chỉ không hiện trong kho nữa.",
    {
      n: usedIn.length,
      list: usedIn
        .slice(0, LISTED_ALBUMS)
        .map((album) => album.name)
        .join(", "),
    },
  );
}

/** The stored albums that use an image, and the open one when it does: its changes may not be saved yet. */
export function withOpenAlbum(
  usedIn: readonly AlbumRef[],
  open: Album | null | undefined,
  assetId: string,
): AlbumRef[] {
  if (!open || usedIn.some((ref) => ref.id === open.id) || !usedAssetIds(open).includes(assetId)) return [...usedIn];
  return [...usedIn, { id: open.id, name: open.name }];
}
