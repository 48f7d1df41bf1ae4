// @vitest-environment jsdom
import type { PickedPhoto } from "@quilmora/application";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { click, mount, type Mounted } from "./fakes.testing";
import { SelectionImportDialog } from "./selection-import-dialog";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
  document.body.replaceChildren();
});

const file = (name: string) => new File([name], name, { type: "image/jpeg" });
const button = (name: string) =>
  [...document.querySelectorAll("button")].find((candidate) => candidate.textContent?.trim() === name);

/** Types into a React-controlled text area. */
async function paste(text: string) {
  const area = document.querySelector("textarea")!;
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
  await act(async () => {
    setter.call(area, text);
    area.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function open(pickPhotoFolder: () => Promise<PickedPhoto[] | null>) {
  const onImport = vi.fn();
  mounted = await mount(<SelectionImportDialog onImport={onImport} onClose={() => undefined} />, { pickPhotoFolder });
  return onImport;
}

describe("SelectionImportDialog", () => {
  it("finds 17 of 20 pasted names in the folder, names the 3 missing, and imports the found with their links", async () => {
    const folder = Array.from({ length: 18 }, (_, index) => ({
      file: file(`IMG_${String(index + 1).padStart(4, "0")}.JPG`),
      source: `link-${index + 1}`,
    }));
    const onImport = await open(async () => folder);
    const wanted = Array.from({ length: 20 }, (_, index) => `IMG_${String(index + 1).padStart(4, "0")}`);
    wanted[0] = "D:/Cuoi/IMG_0001.jpg";
    wanted[1] = "img_0099";
    await paste(wanted.join("\n"));
    expect(document.body.textContent).toContain("20 tên ảnh");
    await click(button("Chọn thư mục"));
    expect(document.body.textContent).toContain("18 ảnh trong thư mục");
    expect(document.body.textContent).toContain("Tìm thấy 17 trên 20 ảnh");
    expect(document.body.textContent).toContain("Chưa thấy: img_0099, img_0019, img_0020");
    await click(button("Nhập 17 ảnh"));
    const picked = onImport.mock.calls[0]![0] as PickedPhoto[];
    expect(picked.map((photo) => photo.source)).toEqual([
      "link-1",
      ...Array.from({ length: 16 }, (_, index) => `link-${index + 3}`),
    ]);
  });

  it("cuts the missing list after 12 names, and cannot import while nothing matched", async () => {
    await open(async () => [{ file: file("other.jpg") }]);
    await paste(Array.from({ length: 14 }, (_, index) => `a${index}`).join(", "));
    await click(button("Chọn thư mục"));
    expect(document.body.textContent).toContain("Tìm thấy 0 trên 14 ảnh");
    expect(document.body.textContent).toContain("a10, a11…");
    expect(button("Nhập 0 ảnh")?.disabled).toBe(true);
  });

  it("falls back to a directory field without a folder picker, keeping only photos", async () => {
    const onImport = await open(async () => null);
    await paste("IMG_1 IMG_2");
    const field = document.querySelector<HTMLInputElement>('[data-testid="selection-folder-field"]')!;
    const clicked = vi.spyOn(field, "click").mockImplementation(() => undefined);
    await click(button("Chọn thư mục"));
    expect(clicked).toHaveBeenCalled();
    Object.defineProperty(field, "files", { value: [file("IMG_1.jpg"), file("IMG_2.txt"), file("IMG_2.webp")] });
    await act(async () => field.dispatchEvent(new Event("change", { bubbles: true })));
    expect(document.body.textContent).toContain("2 ảnh trong thư mục");
    await click(button("Nhập 2 ảnh"));
    expect((onImport.mock.calls[0]![0] as PickedPhoto[]).map((photo) => photo.file.name)).toEqual([
      "IMG_1.jpg",
      "IMG_2.webp",
    ]);
  });

  it("keeps the folder it has when a pick is cancelled or finds no photos", async () => {
    const answers: (PickedPhoto[] | null)[] = [[{ file: file("a.jpg") }], []];
    await open(async () => answers.shift() ?? null);
    await click(button("Chọn thư mục"));
    await click(button("Chọn thư mục khác"));
    expect(document.body.textContent).toContain("1 ảnh trong thư mục");
  });
});
