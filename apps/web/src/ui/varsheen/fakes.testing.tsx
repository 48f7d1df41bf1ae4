import type {
  VarsheenAlbumsResult,
  VarsheenGateway,
  VarsheenPhotosResult,
  VarsheenStatus,
} from "@quilmora/application";
import type { VarsheenAlbum, VarsheenPhoto } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, useLocation } from "react-router";
import { vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export const CONNECTED: VarsheenStatus = {
  enabled: true,
  connected: true,
  varsheenEmail: "studio@varsheen.test",
  createUrl: "https://varsheen.test/tao",
};

export function partnerAlbum(id: string, patch: Partial<VarsheenAlbum> = {}): VarsheenAlbum {
  return {
    id,
    name: `Album ${id}`,
    customerName: "",
    createdAt: null,
    updatedAt: null,
    filesCount: 20,
    likesCount: 5,
    coverUrl: null,
    hasEdited: false,
    source: "other",
    ...patch,
  };
}

export function partnerPhoto(id: string, patch: Partial<VarsheenPhoto> = {}): VarsheenPhoto {
  return {
    id,
    fileName: `${id}.jpg`,
    width: 100,
    height: 100,
    takenAt: null,
    liked: true,
    recommended: false,
    comment: null,
    previewUrl: null,
    originalUrl: `https://img.varsheen.test/${id}.jpg`,
    editedPreviewUrl: null,
    editedOriginalUrl: null,
    ...patch,
  };
}

/** A gateway whose answers the test sets and whose calls it counts. */
export function fakeGateway(start: {
  status?: VarsheenStatus | null;
  albums?: VarsheenAlbumsResult;
  photos?: VarsheenPhotosResult;
  connect?: Awaited<ReturnType<VarsheenGateway["connect"]>>;
}) {
  const answers = {
    status: start.status === undefined ? CONNECTED : start.status,
    albums: start.albums ?? ({ ok: true, albums: [] } as VarsheenAlbumsResult),
    photos: start.photos ?? ({ ok: true, photos: [] } as VarsheenPhotosResult),
    connect: start.connect ?? ({ ok: true, url: "https://varsheen.test/dong-y" } as const),
  };
  const gateway = {
    status: vi.fn(async () => answers.status),
    connect: vi.fn(async (_returnTo: string) => answers.connect),
    disconnect: vi.fn(async () => true),
    albums: vi.fn(async () => answers.albums),
    photos: vi.fn(async (_albumId: string, _pick: string) => answers.photos),
  };
  return { gateway, answers };
}

/** The address the router holds, for tests of query keys. */
export function LocationProbe() {
  const { pathname, search } = useLocation();
  return <output data-testid="location">{`${pathname}${search}`}</output>;
}

export interface Mounted {
  readonly host: HTMLElement;
  readonly root: Root;
  location(): string;
  text(): string;
  button(name: string): HTMLButtonElement | undefined;
  unmount(): void;
}

/** Draws `ui` inside the page's providers at `path`, signed in as me@quilmora.test. */
export async function mount(
  ui: ReactNode,
  services: Record<string, unknown>,
  { path = "/album", session = {} }: { path?: string; session?: Partial<SessionState> } = {},
): Promise<Mounted> {
  setLang("vi");
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  const fullSession = {
    user: { id: "me", email: "me@quilmora.test" },
    lang: "vi",
    clientNotes: true,
    setClientNotes: () => undefined,
    ...session,
  } as unknown as SessionState;
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={{ metrics: { track: () => undefined }, ...services } as unknown as Services}>
        <SessionCtx.Provider value={fullSession}>
          <MemoryRouter initialEntries={[path]}>
            {ui}
            <LocationProbe />
          </MemoryRouter>
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
  return {
    host,
    root,
    location: () => host.querySelector('[data-testid="location"]')?.textContent ?? "",
    text: () => host.textContent ?? "",
    button: (name) =>
      [...host.querySelectorAll("button")].find(
        (candidate) => candidate.textContent?.trim() === name || candidate.getAttribute("aria-label") === name,
      ),
    unmount: () => {
      act(() => root.unmount());
      host.remove();
    },
  };
}

/** Lets pending promises settle inside React's act. */
export const settle = () => act(async () => undefined);

export const click = (element: HTMLElement | undefined) =>
  act(async () => {
    if (!element) throw new Error("nothing to click");
    element.click();
  });
