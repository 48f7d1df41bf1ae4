import type { CommunityGateway } from "@quilmora/application";
import type { CommunityLayout, MySubmission } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { vi } from "vitest";
import type { Services } from "../../app/services";
import type { CommunityMemory } from "../../infrastructure/community/community-memory-local";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export function entry(id: string, patch: Partial<CommunityLayout> = {}): CommunityLayout {
  return {
    id,
    name: `Mẫu ${id}`,
    group: "Cưới",
    kind: "page",
    photoCount: 3,
    aspect: 1,
    author: "Ẩn danh",
    uses: 0,
    createdAt: 1_700_000_000_000,
    ...patch,
  };
}

export function submission(id: string, clientRef: string, patch: Partial<MySubmission> = {}): MySubmission {
  return {
    id,
    clientRef,
    name: `Mẫu ${clientRef}`,
    status: "pending",
    reason: "",
    createdAt: 1_700_000_000_000,
    uses: 0,
    usesLast7Days: 0,
    ...patch,
  };
}

/** A gateway whose answers the test sets; every member is a spy. */
export function fakeCommunity(patch: Partial<CommunityGateway> = {}) {
  return {
    list: vi.fn(async () => ({ items: [], next: null }) as unknown),
    get: vi.fn(async () => ({}) as unknown),
    share: vi.fn(async () => ({ ok: true, id: "c1" }) as const),
    mine: vi.fn(async () => ({ items: [] }) as unknown),
    use: vi.fn(async () => undefined),
    report: vi.fn(async () => ({ ok: true })),
    authorProfile: vi.fn(async () => ({ profile: null, url: null })),
    saveAuthorProfile: vi.fn(async () => ({ ok: false, reason: "network" }) as const),
    ...patch,
  } satisfies CommunityGateway;
}

/** This computer's memory kept in the test: it outlives a page "reload" as local storage does. */
export function memoryCommunity(): CommunityMemory & { seen: string[]; hintOff: boolean } {
  const memory = {
    seen: [] as string[],
    hintOff: false,
    seenRejected: () => [...memory.seen],
    addSeen: (ids: readonly string[]) => void memory.seen.push(...ids),
    shareHintOff: () => memory.hintOff,
    turnShareHintOff: () => void (memory.hintOff = true),
  };
  return memory;
}

export interface Mounted {
  readonly host: HTMLElement;
  text(): string;
  button(name: string): HTMLButtonElement | undefined;
  render(ui: ReactNode): Promise<void>;
  unmount(): void;
}

/** Draws `ui` with the given services, signed in as "me". */
export async function mount(ui: ReactNode, services: object, session: Partial<SessionState> = {}): Promise<Mounted> {
  setLang("vi");
  const host = document.createElement("div");
  document.body.append(host);
  const root: Root = createRoot(host);
  const fullSession = { user: { id: "me" }, lang: "vi", loading: false, offline: false, ...session } as SessionState;
  const render = async (next: ReactNode) =>
    act(async () =>
      root.render(
        <ServicesCtx.Provider value={{ metrics: { track: () => undefined }, ...services } as unknown as Services}>
          <SessionCtx.Provider value={fullSession}>{next}</SessionCtx.Provider>
        </ServicesCtx.Provider>,
      ),
    );
  await render(ui);
  return {
    host,
    text: () => document.body.textContent ?? "",
    button: (name) =>
      [...document.body.querySelectorAll("button")].find(
        (button) => button.getAttribute("aria-label") === name || button.textContent?.trim() === name,
      ),
    render,
    unmount: () => {
      act(() => root.unmount());
      host.remove();
    },
  };
}

/** Runs a user action and lets the promises it started settle. */
export async function press(element: HTMLElement | undefined): Promise<void> {
  if (!element) throw new Error("nothing to press");
  await act(async () => element.click());
}

/** Types into a controlled input or text area as a user would. */
export async function type(element: HTMLInputElement | HTMLTextAreaElement, value: string): Promise<void> {
  const proto = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  await act(async () => {
    Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
