// @vitest-environment jsdom
import type { PhotoRef, PhotoVarsheenMeta } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it, vi } from "vitest";
import { click, mount, type Mounted } from "./fakes.testing";
import { ClientNotesToggle, VarsheenPhotoMarks, varsheenPhotoNote } from "./photo-marks";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
});

const photo = (varsheen?: PhotoVarsheenMeta): PhotoRef => ({
  id: "p",
  name: "IMG_1.jpg",
  width: 10,
  height: 10,
  takenAt: 1,
  ...(varsheen ? { varsheen } : {}),
});
const meta = (patch: Partial<PhotoVarsheenMeta> = {}): PhotoVarsheenMeta => ({
  photoId: "v1",
  liked: true,
  recommended: false,
  ...patch,
});

describe("partner marks on a photo", () => {
  it.each<[string, PhotoRef, boolean, string]>([
    ["no partner facts", photo(), true, ""],
    ["a liked photo", photo(meta()), true, ""],
    ["an un-picked photo", photo(meta({ unpicked: true })), true, ", khách đã bỏ chọn trên Varsheen"],
    ["a note shown", photo(meta({ comment: " tối quá " })), true, ", khách góp ý: tối quá"],
    ["a note hidden", photo(meta({ comment: "tối quá" })), false, ""],
    [
      "both",
      photo(meta({ unpicked: true, comment: "tối quá" })),
      true,
      ", khách đã bỏ chọn trên Varsheen, khách góp ý: tối quá",
    ],
  ])("names %s in the accessible name", (_name, value, shown, note) => {
    setLang("vi");
    expect(varsheenPhotoNote(value, shown)).toBe(note);
  });

  it("draws the broken heart and the note, the note's text only outside compact mode and while notes are shown", async () => {
    const value = photo(meta({ unpicked: true, comment: "tối quá" }));
    mounted = await mount(<VarsheenPhotoMarks photo={value} />, {});
    expect(mounted.host.querySelector(".unpicked")?.getAttribute("title")).toBe(
      "Khách đã bỏ chọn ảnh này trên Varsheen",
    );
    expect(mounted.host.querySelector(".comment")?.getAttribute("title")).toBe("tối quá");
    expect(mounted.host.querySelector(".varsheen-mark-text")?.textContent).toBe("tối quá");
    mounted.unmount();
    mounted = await mount(<VarsheenPhotoMarks photo={value} compact />, {});
    expect(mounted.host.querySelector(".comment")).not.toBeNull();
    expect(mounted.host.querySelector(".varsheen-mark-text")).toBeNull();
    mounted.unmount();
    mounted = await mount(
      <VarsheenPhotoMarks photo={photo(meta({ comment: "tối quá" }))} />,
      {},
      {
        session: { clientNotes: false },
      },
    );
    expect(mounted.host.querySelector(".varsheen-marks")).toBeNull();
  });

  it("switches the notes setting, and hides itself when no photo has a note", async () => {
    const setClientNotes = vi.fn();
    mounted = await mount(<ClientNotesToggle count={3} />, {}, { session: { clientNotes: true, setClientNotes } });
    await click(mounted.button("Ẩn góp ý của khách trên ảnh (3 ảnh có góp ý)"));
    expect(setClientNotes).toHaveBeenCalledWith(false);
    mounted.unmount();
    mounted = await mount(<ClientNotesToggle count={3} />, {}, { session: { clientNotes: false } });
    expect(mounted.button("Hiện góp ý của khách trên ảnh (3 ảnh có góp ý)")).toBeDefined();
    mounted.unmount();
    mounted = await mount(<ClientNotesToggle count={0} />, {});
    expect(mounted.host.querySelector("button")).toBeNull();
  });
});
