/**
 * One file into a folder the user granted: created, written through a writable stream, closed. A write that fails
 * midway is aborted and a file this write created is removed again, so no half-written or empty file remains;
 * a file that was there before keeps its old contents.
 */
export async function writeToDir(dir: FileSystemDirectoryHandle, fileName: string, data: Blob): Promise<void> {
  let existed = true;
  try {
    await dir.getFileHandle(fileName);
  } catch (error) {
    if (!(error instanceof DOMException && error.name === "NotFoundError")) throw error;
    existed = false;
  }
  const handle = await dir.getFileHandle(fileName, { create: true });
  let writable: FileSystemWritableFileStream | undefined;
  try {
    writable = await handle.createWritable();
    // Closes the stream when all is written, aborts it on a failure.
    await data.stream().pipeTo(writable);
  } catch (error) {
    await writable?.abort().catch(() => undefined);
    if (!existed) await dir.removeEntry(fileName).catch(() => undefined);
    throw error;
  }
}
