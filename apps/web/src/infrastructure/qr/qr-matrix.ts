import { qrBitsToHex, type QrMatrix } from "@quilmora/domain";
import type * as QrCode from "qrcode";

type QrCodeModule = typeof QrCode;

let generator: Promise<QrCodeModule> | null = null;

/** The generator is loaded on the first code made, so pages without a QR code never fetch it. */
function loadGenerator(): Promise<QrCodeModule> {
  generator ??= import("qrcode").then(
    (module) => ((module as QrCodeModule & { default?: QrCodeModule }).default ?? module) as QrCodeModule,
    (error: unknown) => {
      // A failed load (a dropped connection, a stale bundle) is tried again on the next code.
      generator = null;
      throw error;
    },
  );
  return generator;
}

/**
 * The modules of the QR code of a text at error correction level M (a code that survives 15 % damage, such as a
 * stain on the page), packed row by row four modules per hex digit.
 */
export async function qrMatrix(text: string): Promise<QrMatrix> {
  const { create } = await loadGenerator();
  const { modules } = create(text, { errorCorrectionLevel: "M" });
  const bits = Array.from(modules.data, (module) => module !== 0);
  return { size: modules.size, modules: qrBitsToHex(bits) };
}
