// @vitest-environment jsdom
import type { OriginalsStatus, RelinkResult } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { OriginalsNotice } from "./originals-notice";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const names = (count: number) => Array.from({ length: count }, (_, index) => `IMG_${index + 1}.jpg`);
const ids = (count: number) => Array.from({ length: count }, (_, index) => `p${index + 1}`);
const missing = (count: number): OriginalsStatus => ({ needPermission: 0, missing: ids(count) });

let root: Root;
let relinkFromFolder: ReturnType<typeof vi.fn>;
let allow: ReturnType<typeof vi.fn<() => Promise<void>>>;

function render(status: OriginalsStatus | null, supported = true) {
  const services = { dataSafety: { relinkSupported: supported, relinkFromFolder } } as unknown as Services;
  const notice = (
    <ServicesCtx.Provider value={services}>
      <OriginalsNotice status={status} missingNames={names(status?.missing.length ?? 0)} allow={allow} />
    </ServicesCtx.Provider>
  );
  act(() => root.render(notice));
}

function mount(status: OriginalsStatus | null, result: RelinkResult | null | Error, supported = true) {
  relinkFromFolder = vi.fn(async (_ids: string[], onProgress: (p: unknown) => void, onPicked?: () => void) => {
    onPicked?.();
    onProgress({ checked: 1, total: 1, found: 0 });
    if (result instanceof Error) throw result;
    return result;
  });
  allow = vi.fn(async () => undefined);
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  render(status, supported);
}

const text = () => document.body.textContent ?? "";
const button = (label: string) =>
  [...document.querySelectorAll("button")].find((candidate) => candidate.textContent?.includes(label));
const search = () => act(async () => button("Tìm ảnh gốc trong thư mục…")!.click());

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

describe("the originals notice", () => {
  it("names the first eight of ten missing photos under QMR-408 and offers the folder search", () => {
    mount(missing(10), null);
    expect(text()).toContain("QMR-408");
    expect(text()).toContain(`10 ảnh: ${names(8).join(", ")}…`);
    expect(text()).not.toContain("IMG_9.jpg");
    expect(button("Tìm ảnh gốc trong thư mục…")).toBeDefined();
  });

  it("asks for permission with one click when nothing is missing", async () => {
    mount({ needPermission: 3, missing: [] }, null);
    expect(text()).toContain("cho phép đọc lại 3 ảnh gốc");
    await act(async () => button("Cho phép đọc ảnh gốc")!.click());
    expect(allow).toHaveBeenCalledTimes(1);
    expect(text()).not.toContain("QMR-408");
  });

  it("keeps the result on show after the last missing original was found", async () => {
    mount(missing(2), { found: ids(2), missing: [], scanned: 40 });
    await search();
    // The names go with the ids, for photos this machine knows only from the album.
    expect(relinkFromFolder.mock.calls[0]![0]).toEqual(ids(2));
    expect(relinkFromFolder.mock.calls[0]![3]).toEqual(names(2));
    expect(allow).toHaveBeenCalledTimes(1);
    render({ needPermission: 0, missing: [] });
    expect(text()).toContain("Đã tìm lại 2/2 ảnh gốc.");
    expect(document.querySelector(".relink-result-ok")).not.toBeNull();
  });

  it("says which photos are still missing after a partial find", async () => {
    mount(missing(3), { found: ["p1", "p3"], missing: ["p2"], scanned: 40 });
    await search();
    expect(text()).toContain("Đã tìm lại 2/3 ảnh gốc. Còn thiếu 1 ảnh: IMG_2.jpg");
    expect(document.querySelector(".relink-result-warn")).not.toBeNull();
  });

  it.each([
    [
      "a folder without matches",
      { found: [], missing: ids(10), scanned: 120 },
      `120 file ảnh trong thư mục; còn thiếu ${names(8).join(", ")}…`,
    ],
    ["a failing search", new Error("disk gone"), "tìm ảnh gốc trong thư mục"],
  ])("reports %s as QMR-206, closable, and re-checks nothing", async (_, result, detail) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    mount(missing(10), result);
    await search();
    expect(text()).toContain("QMR-206");
    expect(text()).toContain(detail);
    expect(allow).not.toHaveBeenCalled();
    // Back to the button: another folder can be tried at once.
    expect(button("Tìm ảnh gốc trong thư mục…")).toBeDefined();
    await act(async () =>
      (document.querySelector('.error-note button[aria-label="Đóng"]') as HTMLButtonElement).click(),
    );
    expect(text()).not.toContain("QMR-206");
  });

  it("stays silent when the user cancels the folder picker", async () => {
    mount(missing(2), null);
    await search();
    expect(text()).not.toContain("QMR-206");
    expect(text()).not.toContain("Đã tìm lại");
    expect(allow).not.toHaveBeenCalled();
  });

  it("offers no folder search where folders cannot be searched", () => {
    mount(missing(2), null, false);
    expect(text()).toContain("QMR-408");
    expect(button("Tìm ảnh gốc trong thư mục…")).toBeUndefined();
  });
});
