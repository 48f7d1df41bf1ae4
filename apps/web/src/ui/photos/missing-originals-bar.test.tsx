// @vitest-environment jsdom
import type { OriginalsStatus } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { album } from "../../../../../packages/domain/src/testing/album-fixture";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { MissingOriginalsBar } from "./missing-originals-bar";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
const text = () => document.body.textContent ?? "";

async function mount(answers: OriginalsStatus[], relinkSupported: boolean) {
  const check = vi.fn(async () => answers.shift() ?? { needPermission: 0, missing: [] });
  const regrant = vi.fn(async () => undefined);
  const relinkFromFolder = vi.fn(async (ids: string[], ..._rest: unknown[]) => ({
    found: ids,
    missing: [],
    scanned: 3,
  }));
  const services = {
    originals: { check, regrant },
    dataSafety: { relinkSupported, relinkFromFolder },
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  // p1 and p2 sit in frames; p3 is in the album's list only.
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <MissingOriginalsBar album={album()} />
      </ServicesCtx.Provider>,
    ),
  );
  return { check, regrant, relinkFromFolder };
}

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

describe("the missing-originals bar", () => {
  it("asks only about the photos in use and, without a folder search, says how to add them again", async () => {
    const { check } = await mount([{ needPermission: 0, missing: ["p2"] }], false);
    expect(check).toHaveBeenCalledWith(["p1", "p2"]);
    expect(text()).toContain("1 ảnh đang dùng không còn file gốc ở chỗ cũ");
    expect(text()).toContain('Thêm lại các ảnh đó bằng nút "Chọn ảnh trên máy"');
  });

  it("finds the photo in a folder by its name, asks again for access, and keeps the result once nothing is missing", async () => {
    const { check, regrant, relinkFromFolder } = await mount([{ needPermission: 0, missing: ["p2"] }], true);
    await act(async () =>
      [...document.querySelectorAll("button")].find((b) => b.textContent === "Tìm ảnh gốc trong thư mục…")!.click(),
    );
    expect(relinkFromFolder.mock.calls[0]![0]).toEqual(["p2"]);
    expect(relinkFromFolder.mock.calls[0]![3]).toEqual(["p2.jpg"]);
    expect(regrant).toHaveBeenCalledWith(["p1", "p2"]);
    expect(check).toHaveBeenCalledTimes(2);
    expect(text()).not.toContain("không còn file gốc");
    expect(text()).toContain("Đã tìm lại 1/1 ảnh gốc.");
  });
});
