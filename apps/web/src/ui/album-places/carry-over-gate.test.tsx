// @vitest-environment jsdom
import { AlbumPlacesService, PendingWork, type AlbumPlacesPort, type PlacesStatus } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { CarryOverGate } from "./carry-over-gate";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

// A carry-over from 47862 that waits for the run on 47862; this run came up on 47863.
const astray: PlacesStatus = {
  port: 47863,
  usualPort: 47861,
  requested: false,
  places: [],
  carry: { from: 47862, to: 47861, stage: "collect", files: [] },
};

async function mount(userId: string | null) {
  const calls: string[] = [];
  let status = astray;
  const port: AlbumPlacesPort = {
    status: async () => status,
    restart: async (to) => void calls.push(`restart ${to}`),
    startCarry: async () => true,
    putCarried: async () => undefined,
    collected: async () => undefined,
    readCarried: async () => new Blob(),
    endCarry: async (carried) => {
      calls.push(`end ${carried}`);
      status = { ...status, carry: null };
    },
  };
  const albumPlaces = new AlbumPlacesService(
    port,
    new PendingWork(),
    { read: () => null, write: () => undefined },
    () => "restart",
    { has: () => false, add: () => undefined },
  );
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={{ albumPlaces } as unknown as Services}>
        <SessionCtx.Provider value={{ user: userId ? { id: userId } : null } as unknown as SessionState}>
          <CarryOverGate>
            <p className="the-pages">pages</p>
          </CarryOverGate>
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
  return calls;
}

const button = (name: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find((candidate) => candidate.textContent === name)!;

describe("CarryOverGate", () => {
  it("lets the sign-in come first", async () => {
    await mount(null);
    expect(document.querySelector(".the-pages")).not.toBeNull();
  });

  it("on the wrong port says where the carry-over needs to run, tries there again or gives it up", async () => {
    const calls = await mount("u1");
    expect(document.querySelector(".the-pages")).toBeNull();
    expect(document.querySelector("h1")?.textContent).toBe("Chưa mở được đúng chỗ để mang album về");
    expect(document.body.textContent).toContain("Quilmora cần chạy ở cổng 47862");
    await act(async () => button("Thử lại").click());
    expect(calls).toEqual(["restart 47862"]);
    expect(document.body.textContent).toContain("Quilmora đang mở lại…");

    act(() => root?.unmount());
    document.body.innerHTML = "";
    const again = await mount("u1");
    await act(async () => button("Huỷ việc mang album").click());
    expect(again).toEqual(["end false"]);
    expect(document.querySelector(".the-pages")).not.toBeNull();
  });
});
