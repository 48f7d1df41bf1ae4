import type { FaceBox, PhotoAnalysis } from "@quilmora/domain";

export interface PhotoLookResult {
  /** Null when the photo's preview could not be read. */
  readonly analysis: PhotoAnalysis | null;
  /** Why faces were asked for and not searched; the hash and sharpness are still there. */
  readonly faceError?: string;
}

/** Looks at photos by id; may throw. */
export interface PhotoAnalyzer {
  /** How many photos it analyses at once. */
  readonly concurrency: number;
  analyze(photoId: string, faces: boolean): Promise<PhotoLookResult>;
}

/** Finds faces in an image, largest first. */
export interface FaceFinder<I> {
  find(image: I): Promise<FaceBox[]>;
}
