// Exports written straight into a folder the user picks, each file as soon as it is done. Every export gets a new
// subfolder, so no earlier file is ever overwritten.
import type { OutputFolder } from "@quilmora/application";
import { inPage } from "./file-output";
import { writeToDir } from "./fs-write";

export const PICKER_ID = "quilmora-xuat";

type DirectoryPicker = (options: {
  readonly id: string;
  readonly mode: "readwrite";
  readonly startIn: "downloads";
}) => Promise<FileSystemDirectoryHandle>;

/** Whether the browser can write files straight into a folder the user picks (the File System Access API). */
export function folderOutputSupported(scope: object = globalThis): boolean {
  return typeof (scope as { showDirectoryPicker?: unknown }).showDirectoryPicker === "function";
}

async function exists(root: FileSystemDirectoryHandle, name: string): Promise<boolean> {
  try {
    await root.getDirectoryHandle(name);
    return true;
  } catch (error) {
    if (error instanceof DOMException && error.name === "NotFoundError") return false;
    // A file of that name (TypeMismatchError) takes the name too.
    if (error instanceof DOMException && error.name === "TypeMismatchError") return true;
    throw error;
  }
}

/** A new subfolder `subName`, else the first of "subName (2)", "subName (3)"… that does not exist yet. */
export async function openOutputFolder(root: FileSystemDirectoryHandle, subName: string): Promise<OutputFolder> {
  let name = subName;
  for (let k = 2; await exists(root, name); k++) name = `${subName} (${k})`;
  const dir = await root.getDirectoryHandle(name, { create: true });
  return {
    name: `${root.name}/${name}`,
    write: (fileName, data) => writeToDir(dir, fileName, inPage(data)),
  };
}

/** Must run inside the user's click. Null when the user cancels or the browser has no picker. */
export async function pickOutputFolder(subName: string, scope: object = globalThis): Promise<OutputFolder | null> {
  const picker = (scope as { showDirectoryPicker?: DirectoryPicker }).showDirectoryPicker;
  if (typeof picker !== "function") return null;
  let root: FileSystemDirectoryHandle;
  try {
    root = await picker.call(scope, { id: PICKER_ID, mode: "readwrite", startIn: "downloads" });
  } catch (error) {
    if (error instanceof DOMException && error.name === "AbortError") return null;
    throw error;
  }
  return openOutputFolder(root, subName);
}
