import { rgbExtractorTables } from "@quilmora/color";
import { describe, expect, it } from "vitest";
import { DesktopError, type DesktopCall, type DesktopInit } from "./desktop-call";
import { createNativeExport, isNativeFile } from "./native-export";

/** A desktop call that records each request and answers from a table, by command. */
function recordingCall(answers: Record<string, unknown> = {}) {
  const requests: { path: string; init?: DesktopInit }[] = [];
  const call: DesktopCall = async (path, init) => {
    requests.push({ path, init });
    const command = path.split("?")[0]!.split("/").pop()!;
    const answer = answers[command];
    if (answer instanceof Error) throw answer;
    return answer ?? { ok: true };
  };
  return { call, requests };
}

async function failure(promise: Promise<unknown>): Promise<DesktopError> {
  const error = await promise.then(
    () => null,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(DesktopError);
  return error as DesktopError;
}

describe("the export-writer client", () => {
  it("sends the query values percent-encoded in their order, and the band's bytes only when given", async () => {
    const { call, requests } = recordingCall({ band: { bytes: 7 } });
    const client = createNativeExport(call);
    const body = new Uint8Array([1, 2, 3, 4]);
    expect(await client.band("j1", { seq: 3, y: 96, rows: 4, slot: 1, len: 4, body })).toEqual({ bytes: 7 });
    await client.band("j1", { seq: 4, y: 100, rows: 8 });
    await client.save("j1", "f1", "Album_ban-in/trang 01-02.jpg");
    await client.color("j1", "f16", 16, rgbExtractorTables("display-p3", "adobe-rgb", 16));
    expect(requests.map((r) => r.path)).toEqual([
      "/__desktop/export/band?job=j1&seq=3&rows=4&y=96&slot=1&len=4",
      "/__desktop/export/band?job=j1&seq=4&rows=8&y=100",
      "/__desktop/export/save?job=j1&id=f1&rel=Album_ban-in%2Ftrang%2001-02.jpg",
      "/__desktop/export/color?job=j1&input=f16&bits=16&same=0",
    ]);
    expect(requests.every((r) => r.init?.method === "POST")).toBe(true);
    const sent = requests[0]!.init?.body;
    expect(sent).toBeInstanceOf(Blob);
    expect(new Uint8Array(await (sent as Blob).arrayBuffer())).toEqual(body);
    expect(requests[1]!.init?.body).toBeUndefined();
    expect((requests[3]!.init?.body as Uint8Array).length).toBe(393_290);
  });

  it("sends the job spec as JSON and refuses replies without their fields", async () => {
    const good = recordingCall({ open: { job: "0123456789abcdef01234567" }, finish: { bytes: 42 } });
    const client = createNativeExport(good.call);
    expect(await client.open({ kind: "file" })).toBe("0123456789abcdef01234567");
    expect(good.requests[0]!.init?.json).toEqual({ kind: "file" });
    expect(await client.finish("j")).toBe(42);
    for (const answers of [
      { open: { job: "" } },
      { open: {} },
      { finish: { bytes: "42" } },
      { slots: { slots: -1 } },
    ]) {
      const bad = createNativeExport(recordingCall(answers).call);
      const attempt =
        "open" in answers ? bad.open({ kind: "file" }) : "finish" in answers ? bad.finish("j") : bad.slots();
      const error = await failure(attempt);
      expect([error.status, error.code]).toEqual([200, "bad_reply"]);
    }
  });

  it("swallows every failure of abort", async () => {
    const client = createNativeExport(recordingCall({ abort: new DesktopError(0, "offline") }).call);
    await expect(client.abort("j")).resolves.toBeUndefined();
  });

  it("reads a file back as a blob and tells the shell's code, a plain failure and no answer apart", async () => {
    const replies: Record<string, () => Promise<Response>> = {
      ok: async () => new Response("file bytes", { status: 200 }),
      gone: async () => Response.json({ error: "gone" }, { status: 404 }),
      plain: async () => new Response("Internal failure", { status: 500 }),
      offline: () => Promise.reject(new TypeError("fetch failed")),
    };
    const paths: string[] = [];
    const client = createNativeExport(recordingCall().call, () => async (input) => {
      paths.push(String(input));
      return replies[new URL(String(input), "http://shell").searchParams.get("job")!]!();
    });
    expect(await (await client.read("ok")).text()).toBe("file bytes");
    expect(paths[0]).toBe("/__desktop/export/read?job=ok");
    for (const [job, status, code] of [
      ["gone", 404, "gone"],
      ["plain", 500, "http"],
      ["offline", 0, "offline"],
    ] as const) {
      const error = await failure(client.read(job));
      expect([error.status, error.code]).toEqual([status, code]);
    }
  });
});

describe("isNativeFile", () => {
  it.each([
    [{ nativeJob: "j", bytes: 3 }, true],
    [{ nativeJob: "j", bytes: "3" }, false],
    [{ bytes: 3 }, false],
    [new Blob(["x"]), false],
    [new Uint8Array(3), false],
    [null, false],
  ])("%o is %s", (value, expected) => {
    expect(isNativeFile(value)).toBe(expected);
  });
});
