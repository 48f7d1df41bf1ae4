// @vitest-environment jsdom
import type { VarsheenImportResult, VarsheenProblem, VarsheenRun } from "@quilmora/application";
import { afterEach, describe, expect, it, vi } from "vitest";
import { click, mount, type Mounted } from "./fakes.testing";
import { VarsheenImportStatus } from "./import-status";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
});

const RUN: VarsheenRun = { albumId: "p 7", pick: "liked", source: "tunnel" };

function success(patch: Partial<Extract<VarsheenImportResult, { ok: true }>> = {}): VarsheenImportResult {
  return {
    ok: true,
    downloaded: 11,
    failed: [],
    summary: { edited: 0, original: 10, preview: 1, total: 11 },
    previewOnly: ["IMG_0009.jpg"],
    unreachable: ["IMG_0012.jpg"],
    cancelled: false,
    infos: [],
    ...patch,
  };
}

async function show(r: VarsheenImportResult, run: VarsheenRun = RUN) {
  const onRun = vi.fn();
  const onDismiss = vi.fn();
  mounted = await mount(
    <VarsheenImportStatus
      progress={null}
      result={{ run, r }}
      onStop={() => undefined}
      onRun={onRun}
      onDismiss={onDismiss}
    />,
    { varsheen: { connect: async () => ({ ok: false, reason: "unavailable" }) } },
    { path: "/album/a1/anh" },
  );
  return { onRun, onDismiss };
}

describe("VarsheenImportStatus", () => {
  it("shows the list phase, then downloads against the total, and stops on request", async () => {
    const onStop = vi.fn();
    const draw = (done: number, phase: "list" | "download") => (
      <VarsheenImportStatus
        progress={{ phase, done, total: phase === "list" ? 0 : 12, failed: 0 }}
        result={null}
        onStop={onStop}
        onRun={() => undefined}
        onDismiss={() => undefined}
      />
    );
    mounted = await mount(draw(0, "list"), {});
    expect(mounted.text()).toContain("Đang lấy danh sách ảnh từ Varsheen…");
    expect(mounted.host.querySelector<HTMLElement>(".set-bar span")?.style.width).toBe("3%");
    mounted.unmount();
    mounted = await mount(draw(3, "download"), {});
    expect(mounted.text()).toContain("Đang tải ảnh từ Varsheen: 3 trên 12");
    expect(mounted.host.querySelector<HTMLElement>(".set-bar span")?.style.width).toBe("25%");
    await click(mounted.button("Dừng"));
    expect(onStop).toHaveBeenCalledOnce();
  });

  it("reports a partial import: counts by copy, photos without address with the fix for their source, previews", async () => {
    const { onRun } = await show(success());
    const text = mounted!.text();
    expect(text).toContain("Đã lấy 11 ảnh từ Varsheen. (10 bản gốc)");
    expect(text).toContain("1 ảnh chưa lấy được: album lấy ảnh từ máy tính mà Varsheen Agent đang tắt.");
    expect(text).toContain("1 ảnh chỉ lấy được bản xem trước (khoảng 1600 px)");
    await click(mounted!.button("Lấy lại"));
    expect(onRun).toHaveBeenCalledWith(RUN);
  });

  it("names the first 8 failed files, in the warning tone when some arrived and as an error when none did", async () => {
    const failed = Array.from({ length: 9 }, (_, index) => ({ fileName: `f${index}.jpg`, error: new Error("x") }));
    await show(success({ failed, unreachable: [], previewOnly: [] }));
    const note = mounted!.host.querySelector(".error-note")!;
    expect(note.className).toContain("tone-warn");
    expect(note.textContent).toContain("QMR-211");
    expect(note.textContent).toContain("9 file: f0.jpg, f1.jpg, f2.jpg, f3.jpg, f4.jpg, f5.jpg, f6.jpg, f7.jpg…");
    mounted!.unmount();
    await show(success({ downloaded: 0, failed: failed.slice(0, 1), unreachable: [], previewOnly: [] }));
    expect(mounted!.host.querySelector(".error-note")?.className).toContain("tone-err");
  });

  it("says a stop keeps the photos already taken, with edited and original counts left out", async () => {
    await show(success({ cancelled: true, downloaded: 4, unreachable: [], previewOnly: [] }));
    expect(mounted!.text()).toContain("Đã dừng. 4 ảnh đã lấy từ Varsheen vẫn ở trong album.");
    expect(mounted!.text()).not.toContain("bản gốc");
  });

  it.each<[VarsheenProblem | "empty" | "unreachable", VarsheenRun, string]>([
    ["empty", RUN, "Khách chưa chọn ảnh nào trong album Varsheen này."],
    ["empty", { ...RUN, pick: "all" }, "Album Varsheen này chưa có ảnh nào tải được."],
    ["archived", RUN, "Album này đang được cất kho trên Varsheen."],
    [
      "unreachable",
      { albumId: "x", pick: "liked", source: "google_drive" },
      "Chưa ảnh nào tải được: thư mục Google Drive của album chưa chia sẻ công khai.",
    ],
    [
      "unreachable",
      { albumId: "x", pick: "liked" },
      'hoặc Varsheen Agent trên máy chứa ảnh đang tắt. Sửa xong bấm "Lấy lại" Mã lỗi QMR-211',
    ],
    ["too_many", RUN, "Varsheen đang nhận quá nhiều yêu cầu."],
    ["not_found", RUN, "Không thấy album này trong tài khoản Varsheen của bạn"],
    ["disabled", RUN, "Kết nối Varsheen đang tắt."],
    ["network", RUN, "QMR-501"],
    ["unavailable", RUN, "QMR-212"],
  ])("explains %s", async (reason, run, text) => {
    await show({ ok: false, reason } as VarsheenImportResult, run);
    expect(mounted!.text()).toContain(text);
  });

  it("offers the whole album after an empty pick of liked photos", async () => {
    const { onRun } = await show({ ok: false, reason: "empty" }, RUN);
    await click(mounted!.button("Lấy cả album"));
    expect(onRun).toHaveBeenCalledWith({ ...RUN, pick: "all" });
  });

  it("shows nothing for an expired sign-in, and a connect that resumes the import on this page otherwise", async () => {
    await show({ ok: false, reason: "login_required" });
    expect(mounted!.text()).toBe("/album/a1/anh");
    mounted!.unmount();
    const connect = vi.fn(async () => ({ ok: false as const, reason: "unavailable" as const }));
    mounted = await mount(
      <VarsheenImportStatus
        progress={null}
        result={{ run: RUN, r: { ok: false, reason: "not_connected" } }}
        onStop={() => undefined}
        onRun={() => undefined}
        onDismiss={() => undefined}
      />,
      { varsheen: { connect } },
      { path: "/album/a1/anh?x=1" },
    );
    await click(mounted.button("Kết nối Varsheen"));
    expect(connect).toHaveBeenCalledWith("/album/a1/anh?varsheen=p%207&lay=liked&nguon=tunnel");
  });
});
