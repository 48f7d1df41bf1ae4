import { qrBitsToHex, type QrMatrix } from "@quilmora/domain";
import { loadQrGenerator } from "./qr-generator";

/**
 * The modules of the QR code of a text at error correction level M (a code that survives 15 % damage, such as a
 * stain on the page), packed row by row four modules per hex digit.
 */
export async function qrMatrix(text: string): Promise<QrMatrix> {
  const { create } = await loadQrGenerator();
  const { modules } = create(text, { errorCorrectionLevel: "M" });
  const bits = Array.from(modules.data, (module) => module !== 0);
  return { size: modules.size, modules: qrBitsToHex(bits) };
}
