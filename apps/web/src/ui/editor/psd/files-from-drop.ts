/** The most files one drop collects; entries past it are ignored. */
export const DROP_FILES_MAX = 500;

/** The part of a drop this reads; a DataTransfer fits it. */
export interface DropData {
  readonly items?: ArrayLike<{ readonly kind: string; webkitGetAsEntry(): FileSystemEntry | null }>;
  readonly files: ArrayLike<File>;
}

const isFile = (entry: FileSystemEntry): entry is FileSystemFileEntry => entry.isFile;
const isDirectory = (entry: FileSystemEntry): entry is FileSystemDirectoryEntry => entry.isDirectory;

const fileOf = (entry: FileSystemFileEntry) => new Promise<File>((resolve, reject) => entry.file(resolve, reject));

/** One batch of a directory's children; an empty batch means the directory has been read completely. */
const batchOf = (reader: FileSystemDirectoryReader) =>
  new Promise<FileSystemEntry[]>((resolve, reject) => reader.readEntries(resolve, reject));

/**
 * Every file of a drop, folders walked depth first, at most 500. The entries are taken before the first await:
 * the browser empties the drop's data once the event handler returns.
 */
export async function filesFromDrop(data: DropData): Promise<File[]> {
  const entries: FileSystemEntry[] = [];
  for (const item of Array.from(data.items ?? [])) {
    if (item.kind !== "file") continue;
    const entry = item.webkitGetAsEntry();
    if (entry) entries.push(entry);
  }
  if (entries.length === 0) return Array.from(data.files).slice(0, DROP_FILES_MAX);

  const files: File[] = [];
  // A stack of its own: a deeply nested folder never exhausts the call stack.
  const stack = entries.reverse();
  while (stack.length > 0 && files.length < DROP_FILES_MAX) {
    const entry = stack.pop()!;
    if (isFile(entry)) {
      files.push(await fileOf(entry));
    } else if (isDirectory(entry)) {
      const reader = entry.createReader();
      const children: FileSystemEntry[] = [];
      for (let batch = await batchOf(reader); batch.length > 0; batch = await batchOf(reader)) children.push(...batch);
      for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]!);
    }
  }
  return files;
}
