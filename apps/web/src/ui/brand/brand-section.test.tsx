// @vitest-environment jsdom
import type { StudioBrandStore } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { BrandSection } from "./brand-section";
import { useStudioBrand } from "./use-studio-brand";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const store: StudioBrandStore = { read: async () => null, writeSettings: async () => {}, writeLogo: async () => {} };

function Section() {
  return <BrandSection target="review" state={useStudioBrand()} />;
}

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  document.body.replaceChildren();
});

async function start() {
  const services = {
    brand: { store, prepareLogo: async () => null, logoPreviewUrl: () => "", drawWatermarkPreview: async () => {} },
    clock: { now: () => Date.now() },
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={{ user: null } as unknown as SessionState}>
          <Section />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

const byText = (selector: string, text: string) =>
  [...document.querySelectorAll<HTMLElement>(selector)].find((element) => element.textContent === text) ?? null;
const nameField = () => document.querySelector<HTMLInputElement>('input[type="text"]');

function type(input: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

describe("the studio logo section", () => {
  it("opens its editor by itself when turned on with nothing to draw, and keeps it open while the name is typed", async () => {
    await start();
    expect(nameField()).toBeNull();
    act(() => document.querySelector<HTMLInputElement>('input[type="checkbox"]')!.click());
    expect(document.querySelector(".brand-warning")?.textContent).toBe("Chưa có logo hay tên studio để gắn.");
    expect(nameField()!.maxLength).toBe(60);

    type(nameField()!, "H");
    expect(document.querySelector(".brand-warning")).toBeNull();
    expect(nameField()).not.toBeNull();
    expect(document.body.textContent).toContain("Chưa có logo nên tạm dùng tên studio.");

    act(() => byText("button", "Thu gọn")!.click());
    expect(nameField()).toBeNull();
    act(() => byText("button", "Chỉnh")!.click());
    expect(nameField()!.value).toBe("H");
  });
});
