// An album's photos as the photo store's 1600 px previews, made once and kept for later runs, served to the page.
import { existsSync, mkdirSync } from "node:fs";
import path from "node:path";
import type { Page } from "playwright-core";
import type { PhotoRef } from "../../packages/domain/src";
import { photo } from "../../packages/domain/src/testing/album-fixture";
import { grainedPhoto } from "../../tests/e2e/support/generated-jpeg";
import { PREVIEW_ROUTE } from "./preview-photos-page";

const PREVIEW = { width: 1600, height: 1067 };

export interface PreviewPhotos {
  /** Photo ids of the store's form. */
  readonly ids: readonly string[];
  /** Their records in an album, taken a second apart. */
  readonly refs: PhotoRef[];
  file(id: string): string;
  /** Writes the photos not yet in the folder, each its own. */
  make(): Promise<void>;
  /** Answers the page's requests for them at PREVIEW_ROUTE on `origin`. */
  serve(page: Page, origin: string): Promise<void>;
}

/** `count` photos in `work`/photos. */
export function previewPhotos(work: string, count: number): PreviewPhotos {
  const folder = path.join(work, "photos");
  const ids = Array.from({ length: count }, (_, i) => `p_${i.toString(16).padStart(24, "0")}`);
  const file = (id: string) => path.join(folder, `${id}.jpg`);
  return {
    ids,
    refs: ids.map((id, i) =>
      photo(id, { takenAt: 1_700_000_000_000 + i * 1000, name: `IMG_${String(i + 1).padStart(4, "0")}.jpg` }),
    ),
    file,
    async make() {
      mkdirSync(folder, { recursive: true });
      for (const [seed, id] of ids.entries())
        if (!existsSync(file(id))) await grainedPhoto(file(id), PREVIEW.width, PREVIEW.height, seed + 1, seed);
    },
    async serve(page, origin) {
      await page.route(`${origin}${PREVIEW_ROUTE}*`, (route) =>
        route.fulfill({ path: file(path.basename(new URL(route.request().url()).pathname, ".jpg")) }),
      );
    },
  };
}
