// @vitest-environment jsdom
import { SettingsService } from "@quilmora/application";
import { act, lazy, Suspense, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AUTH_TIMEOUT_MS, HttpAuthGateway } from "../infrastructure/auth/auth-http";
import { createHttpJson } from "../infrastructure/http";
import { useSignOut } from "../ui/account/use-sign-out";
import { useSession } from "../ui/app-context";
import { RequireAuth } from "./app";
import { AppProviders } from "./app-providers";
import type { Services } from "./services";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const USER = { id: "0123456789abcdef", email: "lan@studio.test" };

/** What the service does with the next question about the session. */
type Service = "hangs" | "refuses" | "shell-offline" | "signed-out" | "signed-in";

let service: Service;
let root: Root;

function answer(): Promise<Response> {
  switch (service) {
    case "hangs":
      return new Promise(() => undefined);
    case "refuses":
      return Promise.reject(new TypeError("fetch failed"));
    case "shell-offline":
      return Promise.resolve(Response.json({ error: "offline" }, { status: 502 }));
    case "signed-out":
      return Promise.resolve(Response.json({ ok: true, user: null }));
    case "signed-in":
      return Promise.resolve(Response.json({ ok: true, user: USER }));
  }
}

function Screen() {
  const { logout } = useSession();
  return (
    <p id="screen">
      <button id="logout" onClick={() => void logout()} />
    </p>
  );
}

/** An album screen whose account signs out as the menu's "Đăng xuất" does. */
function SigningOut() {
  const signOut = useSignOut();
  return <button id="sign-out" onClick={signOut} />;
}

function SignInProbe() {
  const { search } = useLocation();
  return <p id="signin">{search}</p>;
}

function mount(screen: ReactNode = <Screen />, preload?: () => void) {
  const services = {
    auth: new HttpAuthGateway(createHttpJson({ fetch: answer })),
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    setOwner: () => undefined,
    isDev: false,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <AppProviders services={services}>
        <MemoryRouter initialEntries={["/album/abc"]}>
          <Routes>
            <Route
              path="/album/:albumId"
              element={
                <Suspense fallback={<p>Đang tải…</p>}>
                  <RequireAuth {...(preload ? { preload } : {})}>{screen}</RequireAuth>
                </Suspense>
              }
            />
            <Route path="/dang-nhap" element={<SignInProbe />} />
          </Routes>
        </MemoryRouter>
      </AppProviders>,
    ),
  );
}

const text = () => document.body.textContent ?? "";
const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
const retry = () =>
  act(async () => [...document.querySelectorAll("button")].find((b) => b.textContent === "Thử lại")?.click());
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  act(() => root.unmount());
  document.body.replaceChildren();
  vi.useRealTimers();
});

describe("RequireAuth under AppProviders", () => {
  it("waits out a hung service, then offers a retry instead of the sign-in page", async () => {
    service = "hangs";
    mount();
    await pass(AUTH_TIMEOUT_MS - 1);
    expect(text()).toContain("Đang kiểm tra đăng nhập…");
    await pass(1);
    expect($(".error-note")?.textContent).toContain("QMR-501");
    expect($("#signin")).toBeNull();

    await retry();
    expect(text()).toContain("Đang kiểm tra đăng nhập…");
    await pass(AUTH_TIMEOUT_MS);
    expect($(".error-note")?.textContent).toContain("QMR-501");

    service = "signed-in";
    await retry();
    await pass(0);
    expect($("#screen")).not.toBeNull();

    // Once answered, signing out is signing out.
    service = "signed-out";
    await act(async () => $("#logout")?.click());
    await pass(0);
    expect($("#signin")).not.toBeNull();
  });

  // Failures other than a time-out count as signed out.
  it.each<[string, Service]>([
    ["refuses the connection", "refuses"],
    ["is unreachable through the shell", "shell-offline"],
    ["says nobody is signed in", "signed-out"],
  ])("sends the visitor to sign in at once when the service %s", async (_case, kind) => {
    service = kind;
    mount();
    await pass(0);
    expect($("#signin")?.textContent).toBe("?tiep=%2Falbum%2Fabc");
  });

  it("loads the screen's code while the session is checked and keeps the waiting screen until it is in", async () => {
    let loaded: (module: { default: typeof Screen }) => void = () => undefined;
    const code = new Promise<{ default: typeof Screen }>((resolve) => (loaded = resolve));
    const load = vi.fn(() => code);
    const Later = lazy(load);
    service = "signed-in";
    mount(<Later />, () => void load());
    expect(load).toHaveBeenCalledOnce();
    await pass(0);
    expect(text()).toContain("Đang kiểm tra đăng nhập…");
    expect(text()).not.toContain("Đang tải…");
    await act(async () => loaded({ default: Screen }));
    await pass(0);
    expect($("#screen")).not.toBeNull();
  });

  it("after a sign-out from inside an album opens the sign-in page with no path to return to", async () => {
    service = "signed-in";
    mount(<SigningOut />);
    await pass(0);
    service = "signed-out";
    await act(async () => $("#sign-out")?.click());
    await pass(0);
    expect($("#signin")?.textContent).toBe("");
  });

  it("sends the visitor to sign in once a retry hears that nobody is signed in", async () => {
    service = "hangs";
    mount();
    await pass(AUTH_TIMEOUT_MS);
    service = "signed-out";
    await retry();
    await pass(0);
    expect($("#signin")?.textContent).toBe("?tiep=%2Falbum%2Fabc");
  });
});
