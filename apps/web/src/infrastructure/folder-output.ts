/** Whether the browser can write files straight into a folder the user picks (the File System Access API). */
export function folderOutputSupported(scope: object = globalThis): boolean {
  return typeof (scope as { showDirectoryPicker?: unknown }).showDirectoryPicker === "function";
}
