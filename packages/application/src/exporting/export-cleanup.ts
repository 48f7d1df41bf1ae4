import type { EncodedImage, ExportDeps, FileBundle, PdfBuilder } from "../ports/export";

// Clean-up after a failure or a cancel: its own failure must never hide the error that caused it.

export async function discardQuietly(deps: ExportDeps, image: EncodedImage): Promise<void> {
  try {
    await deps.encoder.discard?.(image);
  } catch {
    // The shell drops forgotten files by itself after an hour, and at its next start.
  }
}

export async function abortQuietly(output: PdfBuilder | FileBundle | null): Promise<void> {
  try {
    await output?.abort?.();
  } catch {
    // As above.
  }
}
