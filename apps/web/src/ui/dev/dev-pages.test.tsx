// @vitest-environment jsdom
import type { DevMail } from "@quilmora/application";
import { COVER_TEMPLATES, LAYOUTS, LINE_ORNAMENTS, TYPOS } from "@quilmora/library";
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { DevCoversPage, DevLayoutsPage, DevTyposPage } from "./dev-galleries";
import DevMailboxPage from "./dev-mailbox-page";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// Previews draw only near the visible part of the page; here none is, so no canvas is drawn.
beforeAll(() => {
  vi.stubGlobal(
    "IntersectionObserver",
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
});

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

async function mount(node: ReactNode, services: Partial<Services>): Promise<HTMLElement> {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root!.render(
      <MemoryRouter>
        <ServicesCtx.Provider value={services as Services}>{node}</ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
  return host;
}

const mail = (id: number, code: string): DevMail => ({
  id,
  to: "lan@studio.test",
  subject: `Mã đăng nhập Quilmora: ${code}`,
  body: `Mã đăng nhập của bạn là ${code}.`,
  createdAt: 1_800_000_000_000 + id,
});

describe("the development mailbox", () => {
  it("shows the mails as the service lists them, and reads them again on the button and on coming back", async () => {
    const answers = [[mail(1, "111111")], [mail(2, "222222"), mail(1, "111111")], []];
    const devMails = vi.fn(async () => answers.shift() ?? []);
    const host = await mount(<DevMailboxPage />, { auth: { devMails } as unknown as Services["auth"] });
    expect([...host.querySelectorAll(".dev-mails h2")].map((h) => h.textContent)).toEqual([
      "Mã đăng nhập Quilmora: 111111",
    ]);
    expect(host.querySelector(".dev-mails li")?.textContent).toContain("Gửi tới lan@studio.test");

    const reload = [...host.querySelectorAll("button")].find((b) => b.textContent === "Đọc lại hộp thư")!;
    await act(async () => reload.click());
    expect(host.querySelector(".dev-mails pre")?.textContent).toBe("Mã đăng nhập của bạn là 222222.");
    expect(host.querySelectorAll(".dev-mails li")).toHaveLength(2);

    await act(async () => window.dispatchEvent(new Event("focus")));
    expect(devMails).toHaveBeenCalledTimes(3);
    expect(host.querySelectorAll(".dev-mails li")).toHaveLength(0);
    expect(host.textContent).toContain("Chưa có thư nào.");
  });
});

describe("the library galleries", () => {
  const drawing = {
    images: { photo: () => null, onChange: () => () => undefined },
    ensureFonts: async () => undefined,
  } as unknown as Partial<Services>;

  it.each([
    ["layouts", <DevLayoutsPage key="l" />, LAYOUTS.map((layout) => layout.id)],
    ["covers", <DevCoversPage key="c" />, COVER_TEMPLATES.map((template) => template.id)],
    ["typography", <DevTyposPage key="t" />, [...TYPOS, ...LINE_ORNAMENTS].map((piece) => piece.id)],
  ])("%s: one entry for every piece of the catalogue", async (_, page, ids) => {
    const host = await mount(page, drawing);
    const shown = [...host.querySelectorAll<HTMLElement>("li[data-id]")].map((item) => item.dataset.id);
    expect(shown.length).toBeGreaterThan(0);
    expect([...shown].sort()).toEqual([...ids].sort());
  });
});
