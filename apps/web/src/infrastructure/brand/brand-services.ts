import type { BrandLogo, StudioBrandStore, WatermarkSpec } from "@quilmora/application";
import { IdbStudioBrandStore } from "./brand-store";
import { logoPreviewUrl, prepareLogo } from "./prepare-logo";
import { drawWatermarkPreview } from "./watermark";

/** What the brand settings screen needs of the machine: the store, logo files and the preview overlay. */
export interface BrandServices {
  readonly store: StudioBrandStore;
  /** QMR-208 with the file name and the reason when the file cannot serve as a logo. */
  readonly prepareLogo: (file: File) => Promise<BrandLogo>;
  readonly logoPreviewUrl: (logo: BrandLogo) => string;
  readonly drawWatermarkPreview: (
    overlay: HTMLCanvasElement,
    spec: WatermarkSpec | null,
    parts: 1 | 2,
  ) => Promise<void>;
}

export function createBrandServices(store: StudioBrandStore = new IdbStudioBrandStore()): BrandServices {
  return { store, prepareLogo, logoPreviewUrl, drawWatermarkPreview };
}
