import type { Page } from "playwright-core";

/** What the test answers for one of its own addresses; `undefined` answers 404. */
export type TestFile = { readonly body: Buffer; readonly contentType: string } | undefined;

/**
 * Serves the addresses starting with `prefix` (origin and path) to the page from the test. Only those requests are
 * paused: a page route (`page.route`) would pause every request of the page and pass each through this process over
 * the DevTools pipe, band and file bodies included: hundreds of MB in one file's exports.
 */
export async function serveTestRoute(
  page: Page,
  prefix: string,
  answer: (url: URL) => Promise<TestFile>,
): Promise<void> {
  const devtools = await page.context().newCDPSession(page);
  devtools.on("Fetch.requestPaused", (event: { requestId: string; request: { url: string } }) => {
    void (async () => {
      // Never cached: a file the test deletes must answer 404 the next time it is asked for.
      const headers = [{ name: "Cache-Control", value: "no-store" }];
      let file: TestFile;
      try {
        file = await answer(new URL(event.request.url));
      } catch (error) {
        // The page sees a failed request; the reason (say, an unbuilt page) belongs in the test's output.
        console.error(`serving ${event.request.url}: ${(error as Error).message}`);
        await devtools.send("Fetch.failRequest", { requestId: event.requestId, errorReason: "Failed" });
        return;
      }
      await devtools.send(
        "Fetch.fulfillRequest",
        file
          ? {
              requestId: event.requestId,
              responseCode: 200,
              responseHeaders: [...headers, { name: "Content-Type", value: file.contentType }],
              body: file.body.toString("base64"),
            }
          : { requestId: event.requestId, responseCode: 404, responseHeaders: headers, body: "" },
      );
    })().catch(() => undefined);
  });
  // DevTools patterns take "*" and "?" as wildcards, escaped with a backslash.
  const pattern = `${prefix.replace(/[\\*?]/g, (char) => `\\${char}`)}*`;
  await devtools.send("Fetch.enable", { patterns: [{ urlPattern: pattern, requestStage: "Request" }] });
}
