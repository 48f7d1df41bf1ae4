// @vitest-environment jsdom
import { EMPTY_PROFILE, type LayoutTemplate, type ShareResult } from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { photoEl, textEl } from "../../../../../packages/domain/src/testing/album-fixture";
import { fakeCommunity, mount, press, type Mounted } from "./fakes.testing";
import { ShareLayoutDialog } from "./share-layout-dialog";
import { ShareManyDialog } from "./share-many-dialog";

let shown: Mounted;
beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => {
  shown.unmount();
  vi.useRealTimers();
});

const base = LAYOUTS.find((layout) => layout.kind === "page" && !layout.grid)!;
const template = (id: string, name: string, font = "Inter", texts = 1): LayoutTemplate => ({
  ...base,
  id,
  name,
  category: "Mẫu của tôi",
  photoCount: 1,
  slotOrientation: ["any"] as unknown as LayoutTemplate["slotOrientation"],
  elements: [photoEl(`${id}-p`, null, 0), ...Array.from({ length: texts }, (_, i) => textEl(`${id}-t${i}`, { font }))],
});

const preview = vi.fn(async () => "UklGRiQAAABXRUJQ");

async function settle() {
  await act(async () => vi.advanceTimersByTime(300));
}

async function tick(label: string) {
  const box = [...document.body.querySelectorAll("label")].find((el) => el.textContent === label)!;
  await act(async () => box.querySelector("input")!.click());
}

async function openOne(
  layout: LayoutTemplate,
  share: (request: unknown) => Promise<ShareResult>,
  renderLayoutPreview: () => Promise<string> = preview,
) {
  const shareSpy = vi.fn(share);
  const community = fakeCommunity({ share: shareSpy });
  const onShared = vi.fn();
  shown = await mount(
    <ShareLayoutDialog template={layout} pageAspect={1.5} onClose={() => undefined} onShared={onShared} />,
    { community, renderLayoutPreview },
  );
  await settle();
  return { share: shareSpy, onShared };
}

async function submitOne(layout: LayoutTemplate, share: (request: unknown) => Promise<ShareResult>) {
  const opened = await openOne(layout, share);
  await tick("Mẫu do tôi tự thiết kế, không chép của ai.");
  await tick("Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.");
  await press(shown.button("Gửi chờ duyệt"));
  return opened;
}

describe("the share dialog", () => {
  it("sends the layout with the chosen sample texts once both confirmations are given", async () => {
    const { share, onShared } = await openOne(template("mine-1", "Cưới xanh", "Inter", 2), async () => ({
      ok: true,
      id: "c1",
    }));
    const image = document.body.querySelector<HTMLImageElement>(".share-preview img")!;
    expect(image.src).toBe("data:image/webp;base64,UklGRiQAAABXRUJQ");
    expect(image.alt).toBe("Ảnh xem trước mẫu sẽ chia sẻ");
    const texts = [...document.body.querySelectorAll<HTMLInputElement>(".share-texts input")].map((i) => i.value);
    expect(texts).toEqual(["Tên của bạn", "Ngày đáng nhớ"]);
    expect(shown.button("Gửi chờ duyệt")!.disabled).toBe(true);
    await tick("Mẫu do tôi tự thiết kế, không chép của ai.");
    await tick("Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.");
    await press(shown.button("Gửi chờ duyệt"));
    expect(onShared).toHaveBeenCalledTimes(1);
    const sent = share.mock.calls[0]![0] as unknown as {
      clientRef: string;
      layout: LayoutTemplate;
      meta: object;
    };
    expect(sent.clientRef).toBe("mine-1");
    expect(sent.meta).toEqual({ name: "Cưới xanh", group: "Cưới", author: "", anonymous: false, aspect: 1.5 });
    expect(sent.layout.elements.filter((e) => e.type === "text").map((e) => (e as { text: string }).text)).toEqual([
      "Tên của bạn",
      "Ngày đáng nhớ",
    ]);
  });

  it.each([
    [{ studio: " Studio Ánh Dương ", name: "Lan" }, "Studio Ánh Dương"],
    [{ studio: "", name: "Nguyễn Lan" }, "Nguyễn Lan"],
    [null, ""],
  ])("starts the author from the profile kept on this computer (%o)", async (profile, author) => {
    const profiles = {
      read: (account: string) => (account === "me" && profile ? { ...EMPTY_PROFILE, ...profile } : null),
      write: () => undefined,
    };
    shown = await mount(
      <ShareLayoutDialog
        template={template("mine-4", "Cưới")}
        pageAspect={1.5}
        onClose={() => undefined}
        onShared={() => undefined}
      />,
      { community: fakeCommunity(), renderLayoutPreview: preview, profiles },
    );
    await settle();
    expect(document.body.querySelector<HTMLInputElement>('input[placeholder="Ví dụ: tên studio của bạn"]')!.value).toBe(
      author,
    );
  });

  it("shows no text group for a layout without texts", async () => {
    await openOne(template("mine-2", "Chỉ ảnh", "Inter", 0), async () => ({ ok: true, id: "c" }));
    expect(document.body.querySelector(".share-texts")).toBeNull();
    expect(document.body.querySelector(".share-preview img")).not.toBeNull();
  });

  it.each([
    ["already_pending", "Mẫu này đang chờ duyệt. Đợi kết quả rồi hãy gửi lại."],
    ["daily_limit", "Hôm nay bạn đã chia sẻ 10 mẫu. Mai bạn gửi tiếp nhé."],
    ["too_many_pending", "Bạn đang có 20 mẫu chờ duyệt. Đợi admin duyệt bớt rồi gửi tiếp."],
    ["account_too_new", "Tài khoản cần dùng ít nhất 24 giờ mới chia sẻ được mẫu."],
    ["too_many", "Bạn gửi hơi nhanh. Đợi ít phút rồi thử lại."],
    ["bad_layout", "Mẫu cần ít nhất một ô ảnh và không quá 60 phần tử."],
    ["bad_preview", "Không dựng được ảnh xem trước. Thử lại."],
    ["login_required", "Cần đăng nhập để chia sẻ mẫu."],
    ["too_large", "Mẫu quá nặng để gửi."],
    ["invalid", "Thông tin mẫu chưa hợp lệ. Xem lại tên và nhóm."],
    ["network", "Chưa gửi được. Thử lại sau ít phút."],
  ] as const)("words the refusal %s", async (reason, words) => {
    await submitOne(template("mine-3", "Cưới xanh"), async () => ({ ok: false, reason }));
    expect(document.body.querySelector('.share-dialog [role="alert"]')?.textContent).toBe(words);
  });

  it.each([
    [{ id: "b", name: "Ba ô", source: "builtin", similarity: 0.966 }, 'Giống 97% mẫu có sẵn của Quilmora "Ba ô".'],
    [{ id: "c", name: "Hoa", source: "community", similarity: 0.95 }, 'Giống 95% mẫu "Hoa" đã có trong kho cộng đồng.'],
    [undefined, "Kho đã có mẫu cùng bố cục này."],
  ] as const)("names the layout a duplicate resembles: %j", async (similarTo, words) => {
    await submitOne(template("mine-4", "Cưới xanh"), async () =>
      similarTo ? { ok: false, reason: "duplicate", code: "QMR-708", similarTo } : { ok: false, reason: "duplicate" },
    );
    expect(shown.text()).toContain("QMR-708");
    expect(shown.text()).toContain(words);
  });

  it("shows an exception as the sharing error with its text", async () => {
    await submitOne(template("mine-5", "Cưới xanh"), async () => {
      throw new Error("preview canvas lost");
    });
    expect(shown.text()).toContain("QMR-707");
    expect(shown.text()).toContain("preview canvas lost");
  });

  it("keeps the send button off while the preview failed, until a retry renders one", async () => {
    const failing = vi.fn().mockRejectedValueOnce(new Error("canvas lost")).mockResolvedValue("/9j/4AAQ");
    await openOne(template("mine-7", "Cưới xanh"), async () => ({ ok: true, id: "c" }), failing);
    await tick("Mẫu do tôi tự thiết kế, không chép của ai.");
    await tick("Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.");
    expect(shown.text()).toContain("Không dựng được ảnh xem trước. Thử lại.");
    expect(shown.button("Gửi chờ duyệt")!.disabled).toBe(true);
    await press(shown.button("Thử lại"));
    await settle();
    expect(document.body.querySelector<HTMLImageElement>(".share-preview img")!.src).toBe(
      "data:image/jpeg;base64,/9j/4AAQ",
    );
    expect(shown.button("Gửi chờ duyệt")!.disabled).toBe(false);
  });

  it("holds back a layout with a font outside the library and says which", async () => {
    await openOne(template("mine-6", "Cưới xanh", "Phông Riêng"), async () => ({ ok: true, id: "c" }));
    await tick("Mẫu do tôi tự thiết kế, không chép của ai.");
    await tick("Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.");
    expect(shown.text()).toContain("QMR-710");
    expect(shown.text()).toContain("Font cần đổi: Phông Riêng. Chọn font trong kho ở thẻ Chữ rồi gửi lại.");
    expect(shown.button("Gửi chờ duyệt")!.disabled).toBe(true);
  });
});

describe("sharing several layouts", () => {
  it("ticks only the usable rows, sends them in turn and words each outcome on its row", async () => {
    const answers: ShareResult[] = [
      { ok: true, id: "c1" },
      { ok: false, reason: "duplicate" },
    ];
    const share = vi.fn(async (_request: unknown) => answers.shift()!);
    const community = fakeCommunity({ share });
    const onDone = vi.fn();
    const onClose = vi.fn();
    const layouts = [
      template("a", "Cưới xanh"),
      template("b", "Cưới đỏ", "Phông Riêng"),
      template("c", "Cưới vàng"),
      template("d", "Ab"),
    ];
    shown = await mount(<ShareManyDialog templates={layouts} pageAspect={1} onClose={onClose} onDone={onDone} />, {
      community,
      renderLayoutPreview: preview,
    });
    const rows = () => [...document.body.querySelectorAll<HTMLLIElement>(".share-row")];
    expect(rows().map((row) => row.querySelector("input")!.checked)).toEqual([true, false, true, false]);
    expect(rows()[1]!.textContent).toContain("Font ngoài kho: Phông Riêng.");
    expect(rows()[3]!.textContent).toContain("Tên mẫu từ 3 đến 60 ký tự. Đổi tên mẫu rồi gửi.");

    await tick("Các mẫu này do tôi tự thiết kế, không chép của ai.");
    await tick("Tôi đồng ý cho mọi người dùng các mẫu này, kể cả cho album bán cho khách.");
    await press(shown.button("Gửi 2 mẫu chờ duyệt"));
    expect(share.mock.calls.map((call) => (call[0] as { clientRef: string }).clientRef)).toEqual(["a", "c"]);
    expect(rows()[0]!.textContent).toContain("Đã gửi, chờ duyệt");
    expect(rows()[2]!.textContent).toContain("Trùng. Kho đã có mẫu cùng bố cục này.");
    expect(shown.text()).toContain("Đã gửi 1 mẫu. Mẫu chưa gửi được vẫn nằm trong Mẫu của tôi");
    // Not every layout went: the dialog stays for a second run, which would send only the duplicate again.
    expect(onDone).not.toHaveBeenCalled();
    expect(shown.button("Gửi 1 mẫu chờ duyệt")).toBeDefined();
    await press(shown.button("Xong"));
    expect(onDone).toHaveBeenCalledWith(1);
    expect(onClose).not.toHaveBeenCalled();
  });
});
