// @vitest-environment jsdom
import { AlbumPlacesService, PendingWork, type AlbumPlacesPort, type PlacesStatus } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { CarryOverGate, CarryOverSummary } from "./carry-over-gate";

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
  carry: { from: 47862, to: 47861, stage: "collect", files: [], left: [] },
};

// What the run that delivers reads besides the backups; none is opened when only names are left.
const deliverDeps = {
  albums: { list: async () => [], get: async () => null, save: async () => undefined, remove: async () => undefined },
  dataSafety: { backup: {} },
  clock: { now: () => 1 },
  id: () => "c0ffee0000000001",
};

async function mount(userId: string | null, first: PlacesStatus = astray) {
  const calls: string[] = [];
  let status = first;
  const port: AlbumPlacesPort = {
    status: async () => status,
    restart: async (to) => void calls.push(`restart ${to}`),
    startCarry: async () => true,
    putCarried: async () => undefined,
    collected: async () => undefined,
    readCarried: async () => new Blob(),
    endCarry: async (arrived) => {
      calls.push(`end ${arrived}`);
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
      <ServicesCtx.Provider value={{ albumPlaces, ...deliverDeps } as unknown as Services}>
        <SessionCtx.Provider value={{ user: userId ? { id: userId } : null } as unknown as SessionState}>
          <CarryOverSummary />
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
    expect(again).toEqual(["end null"]);
    expect(document.querySelector(".the-pages")).not.toBeNull();
  });

  it("after the delivery names the album the source left behind, and why", async () => {
    const left = [{ name: "Chân dung", code: "QMR-102" as const }];
    const calls = await mount("u1", {
      ...astray,
      port: 47861,
      carry: { from: 47862, to: 47861, stage: "deliver", files: [], left },
    });
    const summary = document.querySelector(".moved-port-note")?.textContent;
    expect(summary).toContain("Chưa mang về được album “Chân dung”; album ấy vẫn còn nguyên ở cổng 47862.");
    expect(summary).toContain("Dữ liệu album bị hỏng, không đọc được");
    expect(calls).toEqual(["end 0"]);
  });
});
