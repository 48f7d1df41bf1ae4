// @vitest-environment jsdom
import { createServer, type IncomingMessage, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { XhrUploader } from "./xhr-uploader";

interface Received {
  readonly method: string;
  readonly path: string;
  readonly bytes: number;
}

/**
 * An object store stand-in that answers the CORS preflight and records every PUT. Its "*" origin fails any
 * request sent with credentials, as a real store's does.
 */
function objectStore(received: Received[]): Server {
  return createServer((request: IncomingMessage, response) => {
    response.setHeader("Access-Control-Allow-Origin", "*");
    if (request.method === "OPTIONS") {
      response.setHeader("Access-Control-Allow-Methods", "PUT");
      response.setHeader("Access-Control-Allow-Headers", "Content-Type");
      response.end();
      return;
    }
    let bytes = 0;
    request.on("data", (chunk: Buffer) => (bytes += chunk.length));
    request.on("end", () => {
      received.push({ method: request.method!, path: request.url!, bytes });
      response.statusCode = request.url === "/refused" ? 403 : 201;
      response.end();
    });
  });
}

describe("XhrUploader", () => {
  const received: Received[] = [];
  const server = objectStore(received);
  let base = "";

  beforeAll(async () => {
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  it("sends the file as one cross-origin PUT without credentials", async () => {
    const file = new File([new Uint8Array(200_000)], "album.pdf", { type: "application/pdf" });
    await new XhrUploader().put(`${base}/o/abc?sig=1`, file, () => {});
    expect(received.filter((entry) => entry.method === "PUT")).toEqual([
      { method: "PUT", path: "/o/abc?sig=1", bytes: 200_000 },
    ]);
  });

  it.each([
    ["a refusing status", "/refused", "HTTP 403"],
    ["no server", "closed", "network"],
  ])("fails on %s", async (_case, path, message) => {
    const url = path === "closed" ? "http://127.0.0.1:1/o" : `${base}${path}`;
    await expect(new XhrUploader().put(url, new Blob(["x"]), () => {})).rejects.toThrow(message);
  });
});

/** Just enough of XMLHttpRequest to drive progress and abort by hand. */
class FakeXhr {
  status = 0;
  sent: unknown = null;
  aborted = false;
  readonly upload: { onprogress: ((event: ProgressEvent) => void) | null } = { onprogress: null };
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onabort: (() => void) | null = null;
  open() {}
  send(body: unknown) {
    this.sent = body;
  }
  abort() {
    this.aborted = true;
    this.onabort?.();
  }
  progress(loaded: number, total: number, lengthComputable = true) {
    this.upload.onprogress?.({ loaded, total, lengthComputable } as ProgressEvent);
  }
}

describe("XhrUploader progress and cancel", () => {
  it("reports computable progress and aborts at the first report after the cancel flag", async () => {
    const xhr = new FakeXhr();
    const fractions: number[] = [];
    const cancel = { cancelled: false };
    const put = new XhrUploader(() => xhr as unknown as XMLHttpRequest).put(
      "u",
      new Blob(["x"]),
      (fraction) => {
        fractions.push(fraction);
      },
      cancel,
    );
    xhr.progress(25, 100);
    xhr.progress(50, 0, false);
    cancel.cancelled = true;
    xhr.progress(75, 100);
    await expect(put).rejects.toThrow("cancelled");
    expect(fractions).toEqual([0.25]);
    expect(xhr.aborted).toBe(true);
  });
});
