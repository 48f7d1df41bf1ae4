// @vitest-environment jsdom
import { AppError, type AppWindow, type CloseRequest } from "@quilmora/application";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { CloseGuard } from "./close-guard";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const unhandled: unknown[] = [];
const onUnhandled = (reason: unknown) => void unhandled.push(reason);
process.on("unhandledRejection", onUnhandled);
afterEach(() => {
  unhandled.length = 0;
  document.body.replaceChildren();
});

/** The guard on a window whose quit ends as given; the shell's refused close is raised as `request`. */
async function refusedClose(request: CloseRequest, quit: () => Promise<void>) {
  const calls: string[] = [];
  let closeRequested: (request: CloseRequest) => void = () => {};
  const appWindow: AppWindow = {
    setExporting: () => undefined,
    closeAnswered: () => void calls.push("closeAnswered"),
    onCloseRequested: (listener) => {
      closeRequested = listener;
      return () => undefined;
    },
    quit: () => {
      calls.push("quit");
      return quit();
    },
  };
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={{ appWindow } as unknown as Services}>
        <CloseGuard />
      </ServicesCtx.Provider>,
    ),
  );
  await act(async () => {
    closeRequested(request);
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  return { calls, unmount: () => act(() => root.unmount()) };
}

/** The guard asked about an export; the user confirms. */
async function confirmClose(quit: () => Promise<void>) {
  const refused = await refusedClose("confirm", quit);
  expect(refused.calls).toEqual([]);
  const confirm = document.querySelector<HTMLButtonElement>(".dialog-confirm .btn-danger");
  expect(confirm?.textContent).toBe("Đóng app");
  await act(async () => {
    confirm!.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  return refused;
}

describe("CloseGuard", () => {
  it("shows a refused quit as its error, keeps the page usable and lets the shell ask again", async () => {
    const { calls, unmount } = await confirmClose(() => Promise.reject(new AppError("QMR-302", "trước khi đóng app")));
    expect(calls).toEqual(["quit", "closeAnswered"]);
    expect(document.querySelector(".dialog-confirm")).toBeNull();
    const note = document.querySelector(".error-note");
    expect(note?.textContent).toContain("QMR-302");
    expect(unhandled).toEqual([]);

    // Closing the note leaves nothing in the way.
    await act(async () => document.querySelector<HTMLButtonElement>(".error-note-head button")!.click());
    expect(document.querySelector(".error-note")).toBeNull();
    unmount();
  });

  it("shows nothing when the quit goes through", async () => {
    const { calls, unmount } = await confirmClose(() => Promise.resolve());
    expect(calls).toEqual(["quit"]);
    expect(document.querySelector(".error-note")).toBeNull();
    unmount();
  });

  it("saves and quits without a question when no export is asked about, and ends the shell's hold on failure", async () => {
    const done = await refusedClose("save", () => Promise.resolve());
    expect(done.calls).toEqual(["quit"]);
    expect(document.querySelector(".dialog-confirm")).toBeNull();
    done.unmount();

    const { calls, unmount } = await refusedClose("save", () =>
      Promise.reject(new AppError("QMR-302", "trước khi đóng app")),
    );
    // The failed save is the close's answer: the next close gets a grace period of its own.
    expect(calls).toEqual(["quit", "closeAnswered"]);
    expect(document.querySelector(".dialog-confirm")).toBeNull();
    expect(document.querySelector(".error-note")?.textContent).toContain("QMR-302");
    expect(unhandled).toEqual([]);
    unmount();
  });
});
