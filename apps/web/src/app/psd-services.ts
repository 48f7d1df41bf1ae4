import type { FileData, PsdReader, PsdSource } from "@quilmora/application";

/** A reader whose work can be ended, freeing what it holds; the next opening starts it again. */
export interface EndablePsdReader extends PsdReader {
  end(): void;
}

/**
 * The PSD reader for the page's services. The reading library is large, so its module loads on the first
 * opening; `end` ends the reader made then, and the next opening makes a new one.
 */
export function lazyPsdReader(make: () => Promise<EndablePsdReader>): EndablePsdReader {
  let current: Promise<EndablePsdReader> | null = null;
  return {
    open(file: FileData, name: string): Promise<PsdSource> {
      current ??= make();
      const made = current;
      // A failed start is not kept: the next opening tries again.
      made.catch(() => {
        if (current === made) current = null;
      });
      return made.then((reader) => reader.open(file, name));
    },
    end() {
      const made = current;
      current = null;
      made?.then((reader) => reader.end()).catch(() => undefined);
    },
  };
}
