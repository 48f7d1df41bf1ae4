// @vitest-environment jsdom
import { DesktopSetupService } from "@quilmora/application";
import { setLang } from "@quilmora/i18n";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createDesktopCall } from "../../infrastructure/desktop/desktop-call";
import { DesktopSetup } from "../../infrastructure/desktop/desktop-setup";
import { SetupApp } from "./setup-app";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;

beforeEach(() => {
  setLang("vi");
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  document.body.replaceChildren();
});

type Reply = readonly [number, unknown] | "offline" | "hold";

/**
 * A shell behind the real adapter: each route answers with its queue of replies (the last one repeats); "hold"
 * keeps the request open until `release`, "offline" is a lost connection.
 */
function shellWith(routes: Record<string, readonly Reply[]>) {
  const sent: { path: string; body: unknown }[] = [];
  const held: (() => void)[] = [];
  const call = createDesktopCall(() => async (input, init) => {
    const path = String(input).replace("/__desktop/install/", "");
    sent.push({ path, body: init?.body ? JSON.parse(String(init.body)) : null });
    const queue = routes[path] ?? ["offline"];
    const reply = queue[0]!;
    if (queue.length > 1) routes[path] = queue.slice(1);
    if (reply === "offline") throw new TypeError("Failed to fetch");
    if (reply === "hold") await new Promise<void>((resolve) => held.push(resolve));
    const [status, body] = reply === "hold" ? [200, { ok: true }] : reply;
    return new Response(JSON.stringify(body), { status });
  });
  return { service: new DesktopSetupService(new DesktopSetup(call)), sent, release: () => held.shift()?.() };
}

async function draw(service: DesktopSetupService): Promise<void> {
  await act(async () => root.render(<SetupApp service={service} />));
}

const text = () => host.textContent ?? "";
const heading = () => host.querySelector("h1")?.textContent;
const button = (name: string) =>
  [...host.querySelectorAll("button")].find((candidate) => candidate.textContent === name) ?? null;
const box = () => host.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
const picture = () => host.querySelector(".setup-picture")?.getAttribute("src");
const press = (name: string) => act(async () => button(name)!.click());

const INSTALL = { mode: "install", version: "1.3.0", installDir: "/home/lan/.local/share/Programs/Quilmora" };
const UNINSTALL = { mode: "uninstall", version: "1.3.0", dataDir: "/home/lan/.local/share/com.quilmora.desktop" };

describe("the install screen", () => {
  it("offers a new install on an ordinary start, with an empty path", async () => {
    await draw(shellWith({ mode: [[200, { mode: "app", version: "1.3.0" }]] }).service);
    expect(heading()).toBe("Cài đặt Quilmora");
    expect(host.querySelector(".setup-path code")?.textContent).toBe("");
    expect(box().checked).toBe(true);
    expect(document.activeElement).toBe(button("Cài ngay"));
    expect(picture()).toBe("/setup/album-trang.webp");
    expect(text()).not.toContain("Bản Quilmora cũ");
  });

  it.each([
    ["an installed version", { installedVersion: "1.2.0" }, false],
    ["the old installer's copy", { oldNsis: true }, true],
  ])("offers the update over %s", async (_name, extra, note) => {
    await draw(shellWith({ mode: [[200, { ...INSTALL, ...extra }]] }).service);
    expect(heading()).toBe("Cập nhật Quilmora lên bản 1.3.0");
    expect(button("Cập nhật lên bản 1.3.0")).not.toBeNull();
    expect(text().includes("Album và cài đặt của bạn được giữ nguyên.")).toBe(note);
  });

  it("counts an empty installed version as none and the text true as no old copy", async () => {
    await draw(shellWith({ mode: [[200, { ...INSTALL, installedVersion: "", oldNsis: "true" }]] }).service);
    expect(heading()).toBe("Cài đặt Quilmora");
  });

  it("installs with the box's value, locks it while busy and keeps the done line", async () => {
    const shell = shellWith({ mode: [[200, INSTALL]], run: ["hold"] });
    await draw(shell.service);
    await act(async () => box().click());
    await press("Cài ngay");
    expect(text()).toContain("Đang cài đặt…");
    expect(button("Cài ngay")).toBeNull();
    expect(box().disabled).toBe(true);
    await act(async () => shell.release());
    expect(text()).toContain("Xong rồi, đang mở Quilmora…");
    expect(button("Huỷ")).toBeNull();
    expect(shell.sent.at(-1)).toEqual({ path: "run", body: { desktopShortcut: false } });
  });

  it("shows a refusal as QMR-222 with the shell's reason, without a report button, and brings the buttons back", async () => {
    const shell = shellWith({
      mode: [[200, INSTALL]],
      run: [
        [500, { ok: false, reason: "disk" }],
        [200, { ok: true }],
      ],
    });
    await draw(shell.service);
    await press("Cài ngay");
    const note = host.querySelector('[role="alert"]')!;
    expect(note.textContent).toContain("QMR-222");
    expect(note.querySelector("code")?.textContent).toBe("disk");
    expect(note.textContent).not.toContain("Báo lỗi");
    expect(box().disabled).toBe(false);
    await press("Cài ngay");
    expect(host.querySelector('[role="alert"]')).toBeNull();
    expect(text()).toContain("Xong rồi, đang mở Quilmora…");
  });

  it("shows a failed mode question in the frame as QMR-222, a lost connection with the bridge's message", async () => {
    await draw(shellWith({ mode: ["offline"] }).service);
    const note = host.querySelector('[role="alert"]')!;
    expect(note.textContent).toContain("QMR-222");
    expect(note.querySelector("code")?.textContent).toBe("desktop 0 offline");
    expect(note.textContent).not.toContain("Báo lỗi");
    expect(picture()).toBe("/setup/album-trang.webp");
    expect(heading()).toBeUndefined();
  });

  it("ends quietly on Cancel even when the shell has already gone", async () => {
    const shell = shellWith({ mode: [[200, INSTALL]], quit: ["offline"] });
    await draw(shell.service);
    await press("Huỷ");
    expect(shell.sent.at(-1)).toEqual({ path: "quit", body: {} });
    expect(host.querySelector('[role="alert"]')).toBeNull();
    expect(button("Cài ngay")).not.toBeNull();
  });
});

describe("the removal screen", () => {
  it("keeps data by default, focuses Cancel and names a library folder outside that stays", async () => {
    await draw(shellWith({ mode: [[200, { ...UNINSTALL, libraryOutside: "/srv/ảnh gốc" }]] }).service);
    expect(heading()).toBe("Gỡ Quilmora khỏi máy");
    expect(picture()).toBe("/setup/xuong-in.webp");
    expect(box().checked).toBe(false);
    expect(document.activeElement).toBe(button("Huỷ"));
    expect(text()).toContain("Thư mục này được giữ nguyên:");
    expect(host.querySelector(".setup-path code")?.textContent).toBe("/srv/ảnh gốc");
    expect(button("Gỡ Quilmora")?.className).toContain("btn-dark");
    await act(async () => box().click());
    expect(button("Gỡ Quilmora")?.className).toContain("btn-danger");
  });

  it("removes with the box's value and leaves the busy line; a failure shows QMR-223 and the buttons", async () => {
    const shell = shellWith({ mode: [[200, UNINSTALL]], uninstall: [[409, { ok: false, reason: "busy" }], "hold"] });
    await draw(shell.service);
    expect(text()).not.toContain("Thư mục này được giữ nguyên:");
    await act(async () => box().click());
    await press("Gỡ Quilmora");
    expect(host.querySelector('[role="alert"]')?.textContent).toContain("QMR-223");
    expect(box().checked).toBe(true);
    await press("Gỡ Quilmora");
    expect(text()).toContain("Đang gỡ…");
    expect(host.querySelector('[role="alert"]')).toBeNull();
    expect(box().disabled).toBe(true);
    expect(shell.sent.filter((request) => request.path === "uninstall").map((request) => request.body)).toEqual([
      { removeData: true },
      { removeData: true },
    ]);
  });
});
