import { describe, expect, it } from "vitest";
import { createDesktopCall, DesktopError } from "./desktop-call";
import { DesktopSetup, parseSetupInfo } from "./desktop-setup";

const FULL = {
  mode: "uninstall",
  version: "1.3.0",
  installedVersion: "1.2.0",
  installDir: "/home/lan/.local/share/Programs/Quilmora",
  dataDir: "/home/lan/.local/share/com.quilmora.desktop",
  libraryOutside: "/srv/anh",
  oldNsis: false,
  language: "en",
};

describe("parseSetupInfo", () => {
  it.each([
    ["a whole reply", FULL, FULL],
    [
      "a bare ordinary start",
      { mode: "app", version: "1.3.0" },
      {
        mode: "app",
        version: "1.3.0",
        installedVersion: null,
        installDir: "",
        dataDir: "",
        libraryOutside: null,
        oldNsis: false,
        language: null,
      },
    ],
    [
      "empty and mistyped members",
      { ...FULL, installedVersion: "", libraryOutside: 5, installDir: null, oldNsis: "true", language: "fr" },
      { ...FULL, installedVersion: null, libraryOutside: null, installDir: "", oldNsis: false, language: null },
    ],
  ])("reads %s", (_name, raw, expected) => {
    expect(parseSetupInfo(raw)).toEqual(expected);
  });

  it.each([
    ["an unknown mode", { ...FULL, mode: "repair" }],
    ["a version that is no text", { ...FULL, version: 13 }],
    ["no version", { mode: "install" }],
    ["an array", [FULL]],
    ["null", null],
  ])("refuses %s", (_name, raw) => {
    expect(parseSetupInfo(raw)).toBeNull();
  });
});

/** A shell answering each route with the given status and body; `null` stands for a lost connection. */
function shell(replies: Record<string, [number, unknown] | null>) {
  const sent: { path: string; method: string; body: unknown }[] = [];
  const call = createDesktopCall(() => async (input, init) => {
    const path = String(input);
    sent.push({ path, method: init?.method ?? "GET", body: init?.body ? JSON.parse(String(init.body)) : null });
    const reply = replies[path];
    if (!reply) throw new TypeError("Failed to fetch");
    return new Response(JSON.stringify(reply[1]), { status: reply[0] });
  });
  return { setup: new DesktopSetup(call), sent };
}

describe("DesktopSetup", () => {
  it("posts the choices to the install routes", async () => {
    const { setup, sent } = shell({
      "/__desktop/install/run": [200, { ok: true }],
      "/__desktop/install/uninstall": [200, { ok: true }],
      "/__desktop/install/quit": [200, { ok: true }],
    });
    await setup.install({ desktopShortcut: false });
    await setup.uninstall({ removeData: true });
    await setup.quit();
    expect(sent).toEqual([
      { path: "/__desktop/install/run", method: "POST", body: { desktopShortcut: false } },
      { path: "/__desktop/install/uninstall", method: "POST", body: { removeData: true } },
      { path: "/__desktop/install/quit", method: "POST", body: {} },
    ]);
  });

  it.each([
    ["busy", 409, { ok: false, reason: "busy" }, "busy"],
    ["a bad request", 400, { ok: false, reason: "bad_request" }, "bad_request"],
    ["a disk failure", 500, { ok: false, reason: "disk" }, "disk"],
    ["a refusal with status 200", 200, { ok: false, reason: "mode" }, "mode"],
    ["a refusal without reason", 500, { ok: false }, "failed"],
  ])("fails with the shell's reason on %s", async (_name, status, body, message) => {
    const { setup } = shell({ "/__desktop/install/run": [status, body] });
    await expect(setup.install({ desktopShortcut: true })).rejects.toThrow(new Error(message));
  });

  it("passes other failures on as the bridge's errors", async () => {
    const offline = shell({}).setup;
    await expect(offline.uninstall({ removeData: false })).rejects.toMatchObject({ status: 0, code: "offline" });
    const missing = shell({ "/__desktop/install/uninstall": [404, { error: "not_found" }] }).setup;
    await expect(missing.uninstall({ removeData: false })).rejects.toBeInstanceOf(DesktopError);
  });

  it("checks the mode reply and ignores every failure of quit", async () => {
    await expect(shell({ "/__desktop/install/mode": [200, FULL] }).setup.mode()).resolves.toEqual(FULL);
    await expect(shell({ "/__desktop/install/mode": [200, { mode: "x" }] }).setup.mode()).rejects.toThrow(
      "Vỏ trả thông tin cài đặt sai dạng",
    );
    await expect(shell({}).setup.quit()).resolves.toBeUndefined();
  });
});
