import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createDesktopCall, DesktopError } from "./desktop-call";
import { folderError, nativeExportError, openError, photoShellError } from "./desktop-errors";

/** A small stand-in for the shell's routes over a real socket, so the replies cross an actual HTTP exchange. */
let server: Server;
let base = "";
const seen: { method?: string; type?: string; body: string }[] = [];

beforeAll(async () => {
  server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk: Buffer) => (body += chunk.toString()));
    request.on("end", () => {
      seen.push({ method: request.method, type: request.headers["content-type"], body });
      const replies: Record<string, [number, string, string]> = {
        "/__desktop/empty": [200, "application/json", ""],
        "/__desktop/crash": [500, "text/plain", "Internal failure"],
        "/__desktop/missing": [404, "application/json", '{"error":"not_found"}'],
        "/__desktop/odd": [400, "application/json", '{"error":5}'],
        "/__desktop/ok": [200, "application/json", '{"ok":true,"n":[1]}'],
      };
      const [status, type, text] = replies[request.url ?? ""] ?? [404, "text/plain", ""];
      response.writeHead(status, { "Content-Type": type }).end(text);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

const call = createDesktopCall(() => (input, init) => fetch(`${base}${String(input)}`, init));

async function failure(promise: Promise<unknown>): Promise<DesktopError> {
  const error = await promise.then(
    () => null,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(DesktopError);
  return error as DesktopError;
}

describe("desktopCall", () => {
  it("returns the parsed reply and null for an empty 2xx body", async () => {
    expect(await call("/__desktop/ok")).toEqual({ ok: true, n: [1] });
    expect(await call("/__desktop/empty")).toBeNull();
  });

  it.each([
    ["/__desktop/crash", 500, "http"],
    ["/__desktop/missing", 404, "not_found"],
    ["/__desktop/odd", 400, "http"],
  ])("fails %s with status %i and code %s", async (path, status, code) => {
    const error = await failure(call(path));
    expect({ status: error.status, code: error.code, message: error.message }).toEqual({
      status,
      code,
      message: `desktop ${status} ${code}`,
    });
  });

  it("sends JSON with its content type, and nothing else as a header", async () => {
    seen.length = 0;
    await call("/__desktop/ok", { method: "POST", json: { exporting: true } });
    await call("/__desktop/ok", { method: "POST", body: "raw" });
    expect(seen).toEqual([
      { method: "POST", type: "application/json", body: '{"exporting":true}' },
      { method: "POST", type: "text/plain;charset=UTF-8", body: "raw" },
    ]);
  });

  it("fails a refused connection with status 0 and offline, which every mapper turns into its text", async () => {
    // Nothing listens on port 1 of the loopback address.
    const refused = createDesktopCall(() => (input, init) => fetch(`http://127.0.0.1:1${String(input)}`, init));
    const error = await failure(refused("/__desktop/settings"));
    expect([error.status, error.code]).toEqual([0, "offline"]);
    const text = "không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora";
    expect(folderError(error, "QMR-404")).toMatchObject({ code: "QMR-404", detail: text, cause: error });
    expect(photoShellError(error)).toMatchObject({ code: "QMR-216", detail: text });
    expect(openError(error)).toMatchObject({ code: "QMR-217", detail: text });
    expect(nativeExportError(error)).toMatchObject({ code: "QMR-409", detail: text });
  });
});

describe("error mappers", () => {
  it("tell a dropped export from a moved folder only by the mapper", () => {
    expect(nativeExportError(new DesktopError(404, "gone"))).toMatchObject({
      code: "QMR-409",
      detail: "việc xuất đã bị vỏ bỏ, hãy xuất lại",
    });
    expect(folderError(new DesktopError(409, "gone"), "QMR-404")).toMatchObject({
      detail: "thư mục đã bị xoá hoặc đổi tên, hãy chọn lại thư mục",
    });
  });

  it("pass a cancellation on unchanged and name unknown codes", () => {
    const cancelled = new Error("ExportCancelled");
    expect(nativeExportError(cancelled)).toBe(cancelled);
    expect(openError(new DesktopError(500, "app_gone")).code).toBe("QMR-218");
    expect(openError(new DesktopError(500, "weird")).detail).toBe("hệ điều hành không mở được (weird)");
    expect(photoShellError(new Error("boom"))).toMatchObject({ code: "QMR-216", detail: "boom" });
  });
});
