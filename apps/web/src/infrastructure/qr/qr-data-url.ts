import { loadQrGenerator } from "./qr-generator";

/**
 * The QR code of a text as a PNG data address, drawn here so the text (an authenticator secret) is never sent
 * anywhere: level M, a quiet zone of one module and 240 pixels wide.
 */
export async function qrDataUrl(text: string): Promise<string> {
  const { toDataURL } = await loadQrGenerator();
  return toDataURL(text, { type: "image/png", errorCorrectionLevel: "M", margin: 1, width: 240 });
}
