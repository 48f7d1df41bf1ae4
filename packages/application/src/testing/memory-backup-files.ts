import type { ArchiveReader, BackupFiles } from "../backup/backup-ports";

/**
 * Backup packages in memory: each finished package is a blob whose entries are kept beside it, so use cases
 * round-trip through the backup format without a ZIP writer. A blob that no bundle made opens as damaged.
 */
export class MemoryBackupFiles implements BackupFiles {
  readonly #packages = new WeakMap<Blob, ReadonlyMap<string, Blob>>();

  bundle() {
    const entries = new Map<string, Blob>();
    return {
      add: async (name: string, data: Blob) => void entries.set(name, data),
      finish: async () => {
        const data = new Blob([[...entries.keys()].join("\n")]);
        this.#packages.set(data, new Map(entries));
        return data;
      },
    };
  }

  textData(text: string, mimeType: string): Blob {
    return new Blob([text], { type: mimeType });
  }

  async open(data: Blob): Promise<ArchiveReader> {
    const entries = this.#packages.get(data);
    if (!entries) throw new Error("không phải gói ZIP");
    const entry = (name: string) => {
      const found = entries.get(name);
      if (!found) throw new Error(`thiếu ${name}`);
      return found;
    };
    return {
      has: (name) => entries.has(name),
      data: async (name) => entry(name),
      text: async (name) => entry(name).text(),
      crc: () => undefined,
    };
  }
}
