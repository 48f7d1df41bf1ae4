import type { VarsheenPhoto } from "./varsheen-types";

/** A liked partner photo with only an original address; `extra` overrides. */
export const varsheenPhoto = (id: string, extra: Partial<VarsheenPhoto> = {}): VarsheenPhoto => ({
  id,
  fileName: `${id}.jpg`,
  width: 6000,
  height: 4000,
  takenAt: null,
  liked: true,
  recommended: false,
  comment: null,
  previewUrl: null,
  originalUrl: `https://img.example.com/${id}`,
  editedPreviewUrl: null,
  editedOriginalUrl: null,
  ...extra,
});
