import type { AdminGateway } from "@quilmora/application";
import type { AdminMe, AdminPerm } from "@quilmora/domain";
import { act, useEffect, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { AdminCtx, type AdminContext, type AskOptions } from "./admin-context";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const EMPTY_BUGS = { items: [], total: 0, counts: { new: 0, doing: 0, done: 0 } };

/** A gateway whose reads are empty and whose actions succeed, with the given members replaced. */
export function fakeGateway(overrides: Partial<AdminGateway> = {}): AdminGateway {
  const ok = async () => ({ ok: true as const });
  const base: AdminGateway = {
    me: vi.fn(async () => null),
    requestCode: vi.fn(ok),
    verifyCode: vi.fn(async () => ({ ok: true as const, next: "totp" as const })),
    enrollStart: vi.fn(async () => ({ ok: true as const, secret: "SECRET", uri: "otpauth://totp/x" })),
    enrollFinish: vi.fn(ok),
    verifyTotp: vi.fn(ok),
    logout: vi.fn(async () => undefined),
    overview: vi.fn(async () => null),
    users: vi.fn(async () => ({ total: 0, page: 0, pageSize: 50, rows: [] })),
    user: vi.fn(async () => null),
    lockUser: vi.fn(ok),
    logoutUser: vi.fn(ok),
    setNote: vi.fn(ok),
    admins: vi.fn(async () => []),
    inviteAdmin: vi.fn(ok),
    updateAdmin: vi.fn(ok),
    audit: vi.fn(async () => []),
    printers: vi.fn(async () => []),
    printerPhoto: vi.fn(async () => null),
    setPrinterStatus: vi.fn(ok),
    updatePrinter: vi.fn(ok),
    setPrinterNote: vi.fn(ok),
    community: vi.fn(async () => []),
    communityPreview: vi.fn(async () => null),
    reviewCommunity: vi.fn(ok),
    listBugs: vi.fn(async () => EMPTY_BUGS),
    listBugGroups: vi.fn(async () => []),
    getBug: vi.fn(async () => null),
    bugShotUrl: vi.fn(async () => ""),
    setBugStatus: vi.fn(ok),
    setBugNote: vi.fn(ok),
    bugReplies: vi.fn(async () => ({ canReply: false, rows: [] })),
    replyBug: vi.fn(ok),
    listNotices: vi.fn(async () => []),
    countNoticeAudience: vi.fn(async () => ({ ok: true as const, count: 0 })),
    sendNotice: vi.fn(async () => ({ ok: true as const, id: 1, recipients: 0 })),
    retractNotice: vi.fn(ok),
  };
  return { ...base, ...overrides };
}

export function adminMe(perms: readonly AdminPerm[], extra: Partial<AdminMe> = {}): AdminMe {
  return { email: "chu@quilmora.com", role: "owner", totpFresh: true, perms: [...perms], ...extra };
}

let root: Root | null = null;
const shown = { path: "" };

function PathProbe() {
  const { pathname } = useLocation();
  useEffect(() => {
    shown.path = pathname;
  }, [pathname]);
  return null;
}

/** The address the router is at now. */
export const currentPath = () => shown.path;

/** Renders under the console's route at `path`, with the gateway and, for single screens, a console context. */
export async function mount(
  node: ReactNode,
  {
    gateway,
    path = "/quan-tri/",
    route = "/quan-tri/*",
    context,
    qrDataUrl = async () => "data:image/png;base64,AAAA",
  }: {
    gateway: AdminGateway;
    path?: string;
    /** The route pattern the screen is mounted at, for screens that read its parameters. */
    route?: string;
    context?: Partial<AdminContext>;
    qrDataUrl?: (text: string) => Promise<string>;
  },
) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  const services = { admin: gateway, qrDataUrl } as unknown as Services;
  const admin: AdminContext | null = context
    ? {
        me: adminMe([]),
        can: () => true,
        ask: () => undefined,
        refreshMe: async () => undefined,
        refreshBugCount: () => undefined,
        ...context,
      }
    : null;
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <AdminCtx.Provider value={admin}>
          <MemoryRouter initialEntries={[path]}>
            <PathProbe />
            <Routes>
              <Route path={route} element={node} />
            </Routes>
          </MemoryRouter>
        </AdminCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

export function unmount() {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
}

/** Lets pending promises and lazy modules settle inside act. */
export async function settle(rounds = 5) {
  for (let i = 0; i < rounds; i += 1) await act(async () => new Promise<void>((resolve) => setTimeout(resolve, 0)));
}

/**
 * Settles until `check` holds; fails after `limitMs`. A lazy screen's first import is compiled on the spot, which
 * on a loaded machine takes seconds: the limit is time, never a count of rounds that a slow machine spends sooner.
 */
export async function until(check: () => boolean, limitMs = 60_000) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    if (check()) return;
    if (Date.now() > deadline) throw new Error("condition never held");
    await act(async () => new Promise<void>((resolve) => setTimeout(resolve, 10)));
  }
}

export async function type(input: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  await act(async () => {
    Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

export async function click(element: Element) {
  await act(async () => (element as HTMLElement).click());
}

export function fieldByLabel<T extends HTMLElement = HTMLInputElement>(label: string): T {
  const found = [...document.querySelectorAll("label")].find(
    (item) => item.querySelector("span")?.textContent === label,
  );
  if (!found) throw new Error(`no field ${label}`);
  return found.querySelector<T>("input, textarea, select")!;
}

export function buttonByText(text: string): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].find((button) => button.textContent?.trim() === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

export const bodyText = () => document.body.textContent ?? "";

export type { AskOptions };
