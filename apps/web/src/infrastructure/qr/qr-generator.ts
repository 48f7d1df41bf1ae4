import type * as QrCode from "qrcode";

export type QrGenerator = typeof QrCode;

let generator: Promise<QrGenerator> | null = null;

/**
 * The QR generator, loaded on the first code made so that pages without one never fetch it. A failed load (a
 * dropped connection, a stale bundle) is tried again on the next code.
 */
export function loadQrGenerator(): Promise<QrGenerator> {
  generator ??= import("qrcode").then(
    (module) => ((module as QrGenerator & { default?: QrGenerator }).default ?? module) as QrGenerator,
    (error: unknown) => {
      generator = null;
      throw error;
    },
  );
  return generator;
}
