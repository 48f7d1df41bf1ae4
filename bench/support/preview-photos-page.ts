// The page side of `preview-photos`: no Node modules, as it is bundled into benchmark pages.

/** Where the benchmark serves the photos to the page, by id. */
export const PREVIEW_ROUTE = "/__bench/photos/";

/** Fetches every photo's preview once, before anything is timed: the app reads them from its store. */
export async function fetchPreviews(ids: readonly string[], into: Map<string, Blob>): Promise<void> {
  await Promise.all(
    ids.map(async (id) => {
      const response = await fetch(`${PREVIEW_ROUTE}${id}.jpg`);
      if (!response.ok) throw new Error(`photo ${id}: ${response.status}`);
      into.set(id, await response.blob());
    }),
  );
}
