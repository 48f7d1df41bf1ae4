// Where photos come from in a browser with file-system access: pickers, drops and folders, each file with its
// handle so that the album can follow later edits of the original.
import type { PickedPhoto } from "@quilmora/application";

/** A file handle as the page uses it. */
export interface FileHandleLike {
  readonly kind: "file";
  readonly name: string;
  getFile(): Promise<File>;
  queryPermission?(descriptor: { mode: "read" }): Promise<PermissionState>;
  requestPermission?(descriptor: { mode: "read" }): Promise<PermissionState>;
}

export interface DirectoryHandleLike {
  readonly kind: "directory";
  readonly name: string;
  values(): AsyncIterable<FileHandleLike | DirectoryHandleLike>;
}

interface PickerScope {
  showOpenFilePicker?(options: object): Promise<FileHandleLike[]>;
  showDirectoryPicker?(options: object): Promise<DirectoryHandleLike>;
}

const scope = () => globalThis as PickerScope;

export const PHOTO_NAME = /\.(jpe?g|png|webp)$/i;
/** The chosen folder is depth 0: four levels of subfolders are searched. */
export const FOLDER_DEPTH = 4;

export const handlesSupported = (): boolean => typeof scope().showOpenFilePicker === "function";
export const folderPickerSupported = (): boolean => typeof scope().showDirectoryPicker === "function";

export function isFileHandle(source: unknown): source is FileHandleLike {
  return (
    typeof source === "object" &&
    source !== null &&
    (source as { kind?: unknown }).kind === "file" &&
    typeof (source as { getFile?: unknown }).getFile === "function"
  );
}

export const isLinkableSource = (source: unknown): boolean => handlesSupported() && isFileHandle(source);

const cancelled = (error: unknown) => error instanceof DOMException && error.name === "AbortError";

/** Null where the browser has no open-file picker (the caller uses a file input); empty when cancelled. */
export async function pickPhotoFiles(multiple = true): Promise<PickedPhoto[] | null> {
  const picker = scope().showOpenFilePicker;
  if (!picker) return null;
  let handles: FileHandleLike[];
  try {
    handles = await picker.call(globalThis, {
      id: "quilmora-anh",
      multiple,
      excludeAcceptAllOption: false,
      types: [
        {
          description: "Ảnh",
          accept: { "image/jpeg": [".jpg", ".jpeg"], "image/png": [".png"], "image/webp": [".webp"] },
        },
      ],
    });
  } catch (error) {
    if (cancelled(error)) return [];
    throw error;
  }
  return Promise.all(handles.map(async (handle) => ({ file: await handle.getFile(), source: handle })));
}

interface DropItem {
  readonly kind: string;
  getAsFileSystemHandle?(): Promise<FileHandleLike | DirectoryHandleLike | null>;
}

export interface DropData {
  readonly files: ArrayLike<File>;
  readonly items: ArrayLike<DropItem>;
}

/**
 * Must be called inside the drop event: the handles are asked for at once, since the drop's data is gone after
 * it. Files come with their handles only when the items and files match one to one.
 */
export function photosFromDrop(data: DropData): Promise<PickedPhoto[]> {
  const files = Array.from(data.files);
  const items = Array.from(data.items).filter((item) => item.kind === "file");
  const requests =
    items.length === files.length
      ? items.map((item) => {
          try {
            return item.getAsFileSystemHandle?.().catch(() => null) ?? Promise.resolve(null);
          } catch {
            return Promise.resolve(null);
          }
        })
      : [];
  return (async () => {
    const handles = await Promise.all(requests);
    if (!handles.some((handle) => handle)) return files.map((file) => ({ file }));
    return Promise.all(
      files.map(async (file, i) => {
        const handle = handles[i];
        if (!isFileHandle(handle)) return { file };
        try {
          return { file: await handle.getFile(), source: handle };
        } catch {
          return { file };
        }
      }),
    );
  })();
}

/** The folder's photos in directory order, down to four levels of subfolders; unreadable files are skipped. */
export async function scanPhotoFolder(folder: DirectoryHandleLike, depth = 0): Promise<PickedPhoto[]> {
  const found: PickedPhoto[] = [];
  for await (const entry of folder.values()) {
    if (entry.kind === "file") {
      if (!PHOTO_NAME.test(entry.name)) continue;
      try {
        found.push({ file: await entry.getFile(), source: entry });
      } catch {
        // A file that vanished or cannot be read is left out.
      }
    } else if (depth < FOLDER_DEPTH) {
      found.push(...(await scanPhotoFolder(entry, depth + 1)));
    }
  }
  return found;
}

async function chooseFolder(id: string): Promise<DirectoryHandleLike | null | undefined> {
  const picker = scope().showDirectoryPicker;
  if (!picker) return undefined;
  try {
    return await picker.call(globalThis, { id, mode: "read" });
  } catch (error) {
    if (cancelled(error)) return null;
    throw error;
  }
}

/** Null without a folder picker; empty when cancelled. */
export async function pickPhotoFolder(): Promise<PickedPhoto[] | null> {
  const folder = await chooseFolder("quilmora-thu-muc");
  if (folder === undefined) return null;
  return folder ? scanPhotoFolder(folder) : [];
}

/** For relinking, inside a user's click: null when cancelled or unsupported; `onPicked` runs before the scan. */
export async function pickFolderToSearch(onPicked?: () => void): Promise<PickedPhoto[] | null> {
  const folder = await chooseFolder("quilmora-thu-muc");
  if (!folder) return null;
  onPicked?.();
  return scanPhotoFolder(folder);
}
