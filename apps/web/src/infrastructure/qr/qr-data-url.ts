import type * as QrCode from "qrcode";

type QrCodeModule = typeof QrCode;

let generator: Promise<QrCodeModule> | null = null;

/** Loaded on the first code drawn, so that only the enrolment step fetches the generator. */
function loadGenerator(): Promise<QrCodeModule> {
  generator ??= import("qrcode").then(
    (module) => ((module as QrCodeModule & { default?: QrCodeModule }).default ?? module) as QrCodeModule,
    (error: unknown) => {
      generator = null;
      throw error;
    },
  );
  return generator;
}

/**
 * The QR code of a text as a PNG data address, drawn here so the text (an authenticator secret) is never sent
 * anywhere: level M, a quiet zone of one module and 240 pixels wide.
 */
export async function qrDataUrl(text: string): Promise<string> {
  const { toDataURL } = await loadGenerator();
  return toDataURL(text, { type: "image/png", errorCorrectionLevel: "M", margin: 1, width: 240 });
}
