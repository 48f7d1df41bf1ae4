// Bundled into a page on the shell's origin by the personal-images test: the page's preparation of My images.
import { AppError } from "@quilmora/application";
import { preparePersonalAsset } from "../../../apps/web/src/infrastructure/elements/personal-asset-prepare";

async function measure(blob: Blob) {
  const bitmap = await createImageBitmap(blob);
  const size = { type: blob.type, width: bitmap.width, height: bitmap.height };
  bitmap.close();
  return size;
}

async function hex(blob: Blob): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await blob.arrayBuffer()));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** Prepares a fixture as a picked file would be, and reports what would be stored. */
async function prepare(name: string, type: string) {
  const bytes = await (await fetch(`/__fixture/${encodeURIComponent(name)}`)).blob();
  try {
    const prepared = await preparePersonalAsset(new File([bytes], name, { type }), name, 1000);
    const head = new Uint8Array(await prepared.file.slice(0, 8).arrayBuffer());
    return {
      ok: true as const,
      asset: prepared.asset,
      notes: prepared.notes ?? [],
      file: {
        type: prepared.file.type,
        sha256: await hex(prepared.file),
        head: Array.from(head),
        text: prepared.file.type === "image/svg+xml" ? await prepared.file.text() : null,
      },
      preview: await measure(prepared.preview),
      thumb: await measure(prepared.thumb),
    };
  } catch (error) {
    if (error instanceof AppError) return { ok: false as const, code: error.code, detail: error.detail };
    return { ok: false as const, code: "thrown", detail: String(error) };
  }
}

Object.assign(window, { qmrPersonal: { prepare } });
