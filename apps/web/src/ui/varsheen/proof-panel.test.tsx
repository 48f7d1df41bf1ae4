// @vitest-environment jsdom
import type { VarsheenStatus } from "@quilmora/application";
import type { Album, AlbumVarsheenProof } from "@quilmora/domain";
import { act, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { StudioBrandState } from "../brand/use-studio-brand";
import {
  click,
  CONNECTED,
  fakeGateway,
  mount,
  partnerAlbum,
  partnerPhoto,
  settle,
  type Mounted,
} from "./fakes.testing";
import { agentPathProblem, VarsheenProofPanel } from "./proof-panel";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
});

const NOW = Date.UTC(2026, 11, 15, 9);

function album(patch: Partial<Album> = {}): Album {
  return {
    schemaVersion: 1,
    id: "a1",
    ownerId: "me",
    name: "Minh Lan",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [],
    spreads: ["s1", "s2", "s3"].map((id) => ({ id, panes: [] })),
    createdAt: 1,
    updatedAt: 1,
    ...patch,
  };
}

const PROOF: AlbumVarsheenProof = {
  round: 1,
  name: "Duyệt album – Minh Lan",
  path: "D:\\Varsheen\\Duyệt album – Minh Lan",
  savedAt: NOW - 60_000,
  pages: [
    { spreadId: "s1", file: "Trang 01-02.jpg" },
    { spreadId: "s2", file: "Trang 03-04.jpg" },
    { spreadId: "s3", file: "Trang 05-06.jpg" },
  ],
};

interface Setup {
  readonly status?: VarsheenStatus | null;
  readonly start?: Album;
  readonly supported?: boolean;
  readonly chosen?: string | null;
  readonly permission?: "granted" | "prompt";
  readonly allow?: boolean;
  readonly failOn?: string;
  readonly storedPath?: string | null;
}

let shown: Album;

function Panel({ start }: { start: Album }) {
  const [current, setCurrent] = useState(start);
  return (
    <VarsheenProofPanel
      album={current}
      brand={{ watermark: () => null } as unknown as StudioBrandState}
      mutate={(edit) =>
        setCurrent((value) => {
          shown = edit(value);
          return shown;
        })
      }
    />
  );
}

async function panel(setup: Setup = {}) {
  const { gateway, answers } = fakeGateway({ status: setup.status === undefined ? CONNECTED : setup.status });
  let chosen = setup.chosen ?? null;
  const written: string[] = [];
  const zipped: string[] = [];
  const stored = { path: setup.storedPath ?? null };
  const folder = {
    supported: () => setup.supported ?? true,
    status: vi.fn(async () => (chosen === null ? null : { name: chosen, permission: setup.permission ?? "granted" })),
    pick: vi.fn(async () => {
      chosen = "Varsheen";
      stored.path = "/home/me/Varsheen";
      return chosen;
    }),
    allow: vi.fn(async () => setup.allow ?? true),
    write: vi.fn(async (dir: string, file: string) => {
      if (file === setup.failOn) throw new Error("disk full");
      written.push(`${dir}/${file}`);
    }),
  };
  const saver = { save: vi.fn(async () => undefined) };
  const metrics = { track: vi.fn() };
  const services = {
    varsheen: gateway,
    varsheenAgent: { folder, path: { load: () => stored.path, save: (path: string | null) => (stored.path = path) } },
    exportDeps: {
      rasterizer: { rasterize: vi.fn(async () => ({})), discard: vi.fn() },
      zip: () => ({
        add: async (name: string) => void zipped.push(name),
        finish: async () => new Blob(["zip"]),
      }),
      saver,
    },
    reviewImageBlob: async () => new Blob(["jpeg"], { type: "image/jpeg" }),
    metrics,
    clock: { now: () => NOW },
  };
  shown = setup.start ?? album();
  mounted = await mount(<Panel start={shown} />, services, { path: "/album/a1/xuat?muc=duyet" });
  await settle();
  return { gateway, answers, folder, written, zipped, saver, metrics, stored };
}

describe("VarsheenProofPanel", () => {
  it.each<[string, Setup, boolean]>([
    ["to a connected user", {}, true],
    [
      "for a linked album",
      {
        status: { ...CONNECTED, connected: false },
        start: album({ varsheen: { albumId: "p", pick: "liked", linkedAt: 1, syncedAt: 1 } }),
      },
      true,
    ],
    [
      "for an album with a proof",
      { status: { ...CONNECTED, connected: false }, start: album({ varsheenProof: PROOF }) },
      true,
    ],
    ["to anyone else", { status: { ...CONNECTED, connected: false } }, false],
    ["with the feature off", { status: { ...CONNECTED, enabled: false } }, false],
    ["without a status", { status: null }, false],
  ])("shows itself %s: %s", async (_name, setup, visible) => {
    await panel(setup);
    expect(mounted!.text().includes("Duyệt trên Varsheen")).toBe(visible);
  });

  it("picks the agent folder in the click, saves every spread into the sending's folder and records it", async () => {
    const { folder, written, metrics } = await panel();
    await click(mounted!.button("Lưu ảnh các mặt cho khách duyệt"));
    await settle();
    expect(folder.pick).toHaveBeenCalledOnce();
    expect(written).toEqual([
      "Duyệt album – Minh Lan/Trang 01-02.jpg",
      "Duyệt album – Minh Lan/Trang 03-04.jpg",
      "Duyệt album – Minh Lan/Trang 05-06.jpg",
    ]);
    expect(shown.varsheenProof).toMatchObject({
      round: 1,
      path: "/home/me/Varsheen/Duyệt album – Minh Lan",
      savedAt: NOW,
    });
    expect(metrics.track).toHaveBeenCalledWith("export_done", { goal: "varsheen", format: "jpg" });
    const create = mounted!.host.querySelector<HTMLAnchorElement>("a.btn")!;
    expect(create.textContent).toBe("Mở Varsheen để tạo album");
    expect(create.href).toBe(
      `https://varsheen.test/tao?create=1&path=${encodeURIComponent("/home/me/Varsheen/Duyệt album – Minh Lan")}&name=${encodeURIComponent("Duyệt album – Minh Lan")}`,
    );
    expect(mounted!.button("Lưu bản mới cho khách duyệt")).toBeDefined();
  });

  it("names the second sending's folder with its number", async () => {
    const { written } = await panel({ chosen: "Varsheen", start: album({ varsheenProof: PROOF }) });
    await click(mounted!.button("Lưu bản mới cho khách duyệt"));
    await settle();
    expect(written[0]).toBe("Duyệt album – Minh Lan (bản 2)/Trang 01-02.jpg");
    expect(shown.varsheenProof?.round).toBe(2);
  });

  it.each<[string, Setup, string]>([
    [
      "refused permission",
      { chosen: "Varsheen", permission: "prompt", allow: false },
      "chưa được phép ghi vào thư mục",
    ],
    ["a failed write", { chosen: "Varsheen", failOn: "Trang 03-04.jpg" }, "mặt 2"],
  ])("records nothing after %s and offers to try again", async (_name, setup, detail) => {
    const { written } = await panel(setup);
    await click(mounted!.button("Lưu ảnh các mặt cho khách duyệt"));
    await settle();
    const note = mounted!.host.querySelector(".error-note")!;
    expect(note.textContent).toContain("QMR-213");
    expect(note.querySelector("code")?.textContent).toBe(detail);
    expect(shown.varsheenProof).toBeUndefined();
    const before = written.length;
    await click(mounted!.button("Thử lại"));
    await settle();
    expect(written.length).toBe(before + (setup.failOn ? 1 : 0));
  });

  it("packs a ZIP where the browser cannot write a folder, and tells where it went", async () => {
    const { zipped, saver, metrics } = await panel({ supported: false });
    expect(mounted!.text()).toContain("Quilmora tải về một file zip");
    await click(mounted!.button("Lưu ảnh các mặt cho khách duyệt"));
    await settle();
    expect(zipped[0]).toBe("Duyệt album – Minh Lan/Trang 01-02.jpg");
    expect(saver.save).toHaveBeenCalledWith("Duyệt album – Minh Lan.zip", expect.any(Blob), "application/zip");
    expect(shown.varsheenProof?.path).toBeNull();
    expect(metrics.track).toHaveBeenCalledWith("export_done", { goal: "varsheen", format: "zip" });
    expect(mounted!.text()).toContain('Đã lưu "Duyệt album – Minh Lan.zip" vào thư mục Tải về.');
    expect(mounted!.text()).toContain('chọn thư mục "Duyệt album – Minh Lan" trong thư mục Varsheen Agent');
  });

  it("reads the client's hearts and comments into the album's review, after the user picks the partner album", async () => {
    const { gateway, answers } = await panel({ chosen: "Varsheen", start: album({ varsheenProof: PROOF }) });
    answers.albums = { ok: true, albums: [partnerAlbum("late", { name: "Khác", createdAt: NOW })] };
    await click(mounted!.button("Lấy góp ý về album"));
    await settle();
    expect(mounted!.text()).toContain(
      'Chưa thấy album "Duyệt album – Minh Lan" trên Varsheen. Chọn album bạn vừa tạo:',
    );
    answers.photos = {
      ok: true,
      photos: [
        partnerPhoto("1", { fileName: "Trang 01-02.jpg", liked: true }),
        partnerPhoto("2", { fileName: "Duyệt/Trang 03-04.jpg", liked: false, comment: "đổi ảnh bìa" }),
        partnerPhoto("3", { fileName: "Trang 05-06.jpg", liked: false }),
      ],
    };
    await click(mounted!.button("Lấy góp ý từ album này"));
    await settle();
    expect(gateway.photos).toHaveBeenLastCalledWith("late", "all");
    expect(mounted!.text()).toContain("Đã lấy góp ý về album: 1 mặt cần sửa.");
    expect(shown.varsheenProof).toMatchObject({ varsheenAlbumId: "late", checkedAt: NOW });
    expect(shown.review?.items.map((item) => [item.spreadId, item.ok, item.note])).toEqual([
      ["s1", true, ""],
      ["s2", false, "đổi ảnh bìa"],
    ]);
  });

  it.each<[string, (answers: ReturnType<typeof fakeGateway>["answers"]) => void, string]>([
    [
      "a partner album without the saved spreads",
      (answers) => (answers.photos = { ok: true, photos: [partnerPhoto("x")] }),
      "Album này không có ảnh các mặt đã lưu. Chọn album khác.",
    ],
    [
      "a client who reacted to nothing",
      (answers) =>
        (answers.photos = { ok: true, photos: [partnerPhoto("1", { fileName: "Trang 01-02.jpg", liked: false })] }),
      "Khách chưa thả tim hay bình luận mặt nào.",
    ],
    [
      "an unreachable service",
      (answers) => (answers.photos = { ok: false, reason: "unavailable" }),
      "Chưa hỏi được Varsheen. Thử lại sau ít phút.",
    ],
  ])("says so for %s", async (_name, arrange, text) => {
    const { answers } = await panel({
      chosen: "Varsheen",
      start: album({ varsheenProof: { ...PROOF, varsheenAlbumId: "p9" } }),
    });
    arrange(answers);
    await click(mounted!.button("Lấy góp ý về album"));
    await settle();
    expect(mounted!.text()).toContain(text);
  });

  it("asks a user who is not connected to connect, returning to the review section", async () => {
    const { gateway } = await panel({
      status: { ...CONNECTED, connected: false },
      chosen: "Varsheen",
      start: album({ varsheenProof: PROOF }),
    });
    expect(mounted!.button("Lấy góp ý về album")).toBeUndefined();
    gateway.connect.mockResolvedValueOnce({ ok: false, reason: "unavailable" });
    await click(mounted!.button("Kết nối Varsheen"));
    expect(gateway.connect).toHaveBeenCalledWith("/album/a1/xuat?muc=duyet");
    await act(async () => globalThis.dispatchEvent(new Event("focus")));
    expect(gateway.status).toHaveBeenCalledTimes(2);
  });

  it("stores a valid pasted path when the field is left, and forgets an emptied one", async () => {
    const { stored } = await panel({ chosen: "Varsheen" });
    const field = mounted!.host.querySelector<HTMLInputElement>("input")!;
    const type = async (text: string) => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      await act(async () => {
        setter.call(field, text);
        field.dispatchEvent(new Event("input", { bubbles: true }));
      });
      await act(async () => field.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    };
    await type('"D:\\Varsheen\\"');
    expect(stored.path).toBe("D:\\Varsheen");
    await type("Varsheen");
    expect(stored.path).toBe("D:\\Varsheen");
    expect(mounted!.host.querySelector('[role="alert"]')?.textContent).toContain("Đường dẫn chưa đúng.");
    await type("");
    expect(stored.path).toBeNull();
  });
});

describe("agentPathProblem", () => {
  it.each<[string, string | null, string | null]>([
    ["", "Varsheen", null],
    ["D:\\Varsheen", "Varsheen", null],
    ['"D:\\varsheen\\"', "Varsheen", null],
    ["D:\\Anh", "Varsheen", 'Đường dẫn này không kết thúc bằng thư mục "Varsheen" bạn đã chọn.'],
    ["D:\\Anh", null, null],
    ["Varsheen", "Varsheen", "Đường dẫn chưa đúng. Đường dẫn đầy đủ bắt đầu bằng tên ổ đĩa, ví dụ D:\\Varsheen."],
  ])("%j with the folder %j", (text, name, problem) => {
    expect(agentPathProblem(text, name === null ? null : { name, permission: "granted" })).toBe(problem);
  });
});
