// @vitest-environment jsdom
import type { VarsheenAlbumsResult } from "@quilmora/application";
import type { CoupleNames, VarsheenPick } from "@quilmora/domain";
import { act, useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { click, fakeGateway, mount, partnerAlbum, settle, type Mounted } from "./fakes.testing";
import { CoupleNamesCard, useVarsheenSource, VarsheenSourceCard } from "./source-cards";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
});

function Source({ id }: { id: string | null }) {
  const source = useVarsheenSource(id);
  const [pick, setPick] = useState<VarsheenPick>("liked");
  return (
    <>
      <VarsheenSourceCard source={source} pick={pick} onPick={setPick} />
      <output data-testid="pick">{pick}</output>
    </>
  );
}

/** Starts on partner album 7; the buttons switch to another id. */
function Switching() {
  const [id, setId] = useState("7");
  return (
    <>
      <Source id={id} />
      {["8", "9"].map((next) => (
        <button key={next} type="button" onClick={() => setId(next)}>
          {next}
        </button>
      ))}
    </>
  );
}

const radios = () => [...mounted!.host.querySelectorAll<HTMLInputElement>('input[type="radio"]')];

describe("VarsheenSourceCard", () => {
  it("offers the client's picks or the whole album, with the liked choice off when nothing was liked", async () => {
    const albums: VarsheenAlbumsResult = {
      ok: true,
      albums: [partnerAlbum("7", { name: "", customerName: "Tuấn & Hằng", likesCount: 0, hasEdited: true })],
    };
    const { gateway } = fakeGateway({ albums });
    mounted = await mount(<Source id="7" />, { varsheen: gateway }, { path: "/album/moi?varsheen=7" });
    await settle();
    expect(mounted.text()).toContain("Tuấn & Hằng");
    expect(radios().map((radio) => [radio.parentElement?.textContent, radio.disabled])).toEqual([
      ["Ảnh khách đã chọn (0 ảnh)", true],
      ["Cả album (20 ảnh)", false],
    ]);
    expect(mounted.text()).toContain("Ảnh đã chỉnh trên Varsheen được ưu tiên");
    await act(async () => radios()[1]!.click());
    expect(mounted.host.querySelector('[data-testid="pick"]')?.textContent).toBe("all");
  });

  it("asks to connect, returning to this very page, and reads again when the user comes back", async () => {
    const { gateway, answers } = fakeGateway({
      albums: { ok: false, reason: "not_connected" },
      connect: { ok: false, reason: "unavailable" },
    });
    mounted = await mount(<Source id="7" />, { varsheen: gateway }, { path: "/album/moi?varsheen=7" });
    await settle();
    expect(mounted.text()).toContain("Kết nối tài khoản Varsheen một lần");
    await click(mounted.button("Kết nối Varsheen"));
    expect(gateway.connect).toHaveBeenCalledWith("/album/moi?varsheen=7");
    answers.albums = { ok: true, albums: [partnerAlbum("7")] };
    await act(async () => globalThis.dispatchEvent(new Event("focus")));
    await settle();
    expect(mounted.text()).toContain("Album 7");
  });

  it("warns when the album is not in the linked account, and ignores the reply of an id no longer wanted", async () => {
    const { gateway } = fakeGateway({ albums: { ok: true, albums: [partnerAlbum("8")] } });
    mounted = await mount(<Switching />, { varsheen: gateway });
    await settle();
    expect(mounted.text()).toContain("Không thấy album Varsheen này trong tài khoản Varsheen đã kết nối.");

    let answer: (result: VarsheenAlbumsResult) => void = () => undefined;
    gateway.albums.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    await click(mounted.button("9"));
    await click(mounted.button("8"));
    await settle();
    expect(mounted.text()).toContain("Album 8");
    await act(async () => answer({ ok: true, albums: [] }));
    expect(mounted.text()).toContain("Album 8");
  });
});

function Names({ customerName, start }: { customerName: string; start: CoupleNames }) {
  const [names, setNames] = useState(start);
  return <CoupleNamesCard customerName={customerName} names={names} onChange={setNames} />;
}

describe("CoupleNamesCard", () => {
  it("says where filled names came from, and swaps them", async () => {
    mounted = await mount(<Names customerName="Tuấn & Hằng" start={{ brideName: "Hằng", groomName: "Tuấn" }} />, {});
    expect(mounted.text()).toContain('Lấy từ tên khách trên Varsheen "Tuấn & Hằng".');
    await click(mounted.button("Đổi chỗ tên cô dâu và chú rể"));
    const [bride, groom] = [...mounted.host.querySelectorAll("input")];
    expect([bride?.value, groom?.value]).toEqual(["Tuấn", "Hằng"]);
    expect(bride?.maxLength).toBe(40);
  });

  it("asks to fill the names in when none could be guessed", async () => {
    mounted = await mount(<Names customerName="Gia đình Bảo" start={{ brideName: "", groomName: "" }} />, {});
    expect(mounted.text()).toContain("Điền để bìa và các trang hiện đúng tên.");
  });
});
