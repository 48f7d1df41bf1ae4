// @vitest-environment jsdom
import { LocalFontsStore } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx } from "../../app-context";
import { FontPicker } from "./font-picker";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLDivElement;
let picked: string[];
let listed: number;

beforeEach(async () => {
  picked = [];
  listed = 0;
  const localFonts = new LocalFontsStore({
    supported: true,
    list: async () => {
      listed += 1;
      return { status: "ok", families: ["Đồng Khánh Local", "Montserrat"] };
    },
  });
  const services = { ensureFonts: async () => undefined, localFonts } as unknown as Services;
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <FontPicker value="Lora" onPick={(family) => picked.push(family)} />
      </ServicesCtx.Provider>,
    ),
  );
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const button = () => host.querySelector<HTMLButtonElement>(".font-picker-button")!;
const search = () => host.querySelector<HTMLInputElement>('input[type="search"]')!;
const rows = () => [...host.querySelectorAll('[role="option"]')].map((row) => row.textContent);
const key = (target: Element, name: string) =>
  act(() => void target.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true })));
function type(value: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(search(), value);
  act(() => void search().dispatchEvent(new Event("input", { bubbles: true })));
}

describe("FontPicker", () => {
  it("opens with Down, moves from the first row, picks with Enter and gives the focus back", () => {
    button().focus();
    key(button(), "ArrowDown");
    expect(search()).not.toBeNull();
    key(search(), "ArrowDown");
    key(search(), "ArrowDown");
    const second = rows()[1]!;
    key(search(), "Enter");
    expect(picked).toEqual([second]);
    expect(search()).toBeNull();
    expect(document.activeElement).toBe(button());
  });

  it("finds installed fonts written with marks from a query without them, leaving library twins out", async () => {
    act(() => button().click());
    await act(async () => host.querySelector<HTMLButtonElement>(".font-list .btn")!.click());
    expect(listed).toBe(1);
    type("dong kh");
    expect(rows()).toEqual(["Đồng Khánh Local"]);
    type("montserrat");
    expect(rows()).toEqual(["Montserrat"]);
  });

  it("says when nothing matches and closes on Esc without picking", () => {
    act(() => button().click());
    type("zzzz");
    expect(host.textContent).toContain("Không thấy font nào khớp.");
    key(search(), "Escape");
    expect(search()).toBeNull();
    expect(picked).toEqual([]);
  });
});
