import { chmod, mkdir, writeFile } from "node:fs/promises";
import path from "node:path";

/**
 * A stand-in for the system's folder dialog: a "zenity" in `home/bin`, which a window shell puts first on its PATH,
 * answering the folder named in a file. Resolves with the function that creates a folder and makes it the answer.
 */
export async function fakeFolderDialog(home: string): Promise<(folder: string) => Promise<void>> {
  const bin = path.join(home, "bin");
  const answer = path.join(home, "folder-answer.txt");
  await mkdir(bin, { recursive: true });
  await writeFile(path.join(bin, "zenity"), `#!/bin/sh\ncat '${answer}'\n`);
  await chmod(path.join(bin, "zenity"), 0o755);
  return async (folder) => {
    await mkdir(folder, { recursive: true });
    await writeFile(answer, `${folder}\n`);
  };
}
