/** Folders are walked into only this deep below a dropped folder: files down to five levels below it are found. */
const DEEPEST_WALKED_PARENT = 4;
const PHOTO_NAME = /\.(jpe?g|png|webp)$/i;

/** The parts of a drop's data that are read; the browser's `DataTransfer` has them. */
export interface DropData {
  readonly files: ArrayLike<File>;
  readonly items: ArrayLike<{ readonly kind: string; webkitGetAsEntry(): FileSystemEntry | null }>;
}

function isDirectory(entry: FileSystemEntry): entry is FileSystemDirectoryEntry {
  return entry.isDirectory;
}

function fileOf(entry: FileSystemFileEntry): Promise<File | null> {
  return new Promise((resolve) => entry.file(resolve, () => resolve(null)));
}

/** One batch of a folder's children; a failed read counts as the empty batch that ends the listing. */
function nextBatch(reader: FileSystemDirectoryReader): Promise<FileSystemEntry[]> {
  return new Promise((resolve) => reader.readEntries(resolve, () => resolve([])));
}

async function walk(folder: FileSystemDirectoryEntry, depth: number, into: File[]): Promise<void> {
  const reader = folder.createReader();
  for (let batch = await nextBatch(reader); batch.length > 0; batch = await nextBatch(reader)) {
    for (const child of batch) {
      if (isDirectory(child)) {
        if (depth <= DEEPEST_WALKED_PARENT) await walk(child, depth + 1, into);
      } else if (child.isFile && PHOTO_NAME.test(child.name)) {
        const file = await fileOf(child as FileSystemFileEntry);
        if (file) into.push(file);
      }
    }
  }
}

/**
 * The photos of a drop: the dropped files, and the photos inside dropped folders. It must be called inside the
 * drop event: the drop's data is gone once the event is over, so files and entries are taken before the first wait.
 */
export function desktopPhotosFromDrop(data: DropData): Promise<File[]> {
  const files = Array.from(data.files);
  const entries = Array.from(data.items)
    .filter((item) => item.kind === "file")
    .map((item) => item.webkitGetAsEntry());
  // Without folders the files go as they are: a wrong type is reported by the import, as on the web.
  if (!entries.some((entry) => entry !== null && isDirectory(entry))) return Promise.resolve(files);
  return (async () => {
    const found: File[] = [];
    for (const [index, entry] of entries.entries()) {
      if (entry === null) {
        const dropped = files[index];
        if (dropped) found.push(dropped);
      } else if (isDirectory(entry)) {
        await walk(entry, 0, found);
      } else if (entry.isFile) {
        const file = await fileOf(entry as FileSystemFileEntry);
        if (file) found.push(file);
      }
    }
    return found;
  })();
}

/** The shell offers no picker of its own: null makes the interface use the ordinary file input. */
export async function desktopPickPhotos(): Promise<null> {
  return null;
}

/** The ordinary folder input serves here too. */
export async function desktopPickPhotoFolder(): Promise<null> {
  return null;
}
