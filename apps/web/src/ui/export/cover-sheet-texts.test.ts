import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { coverSpecTexts } from "./cover-sheet-texts";

afterEach(() => setLang("vi"));

/** Every text of the record, nested ones included. */
const values = (record: object): string[] =>
  Object.values(record).flatMap((value) => (typeof value === "string" ? [value] : values(value as object)));

describe("coverSpecTexts", () => {
  it("is the workshop's Vietnamese sheet by default", () => {
    const texts = coverSpecTexts();
    expect(texts).toMatchObject({
      title: "PHIẾU QUY CÁCH BÌA (Quilmora)",
      kinds: { material: "Loại bìa: bìa bọc chất liệu, có cửa sổ ảnh, chữ ép kim" },
      coverSize: "Tấm bìa (gồm gấp mép)",
      shapeNames: { circle: "tròn, bầu dục", diamond: "thoi" },
      foilNames: { gold: "Kim vàng", blind: "Ép chìm" },
      noFoil: "(không có chữ ép kim)",
    });
  });

  it("is read in the interface language at call time, leaving only the linen's trade name in Vietnamese", () => {
    setLang("en");
    const texts = coverSpecTexts();
    expect(texts.title).toBe("COVER SPECIFICATION (Quilmora)");
    expect(texts.fromFrontEdge).toBe("{x} mm from the front’s left edge, {y} mm from the top edge");
    const vietnamese = values(texts).filter((text) => /[àáảãạăâđèéẻẽẹêìíỉĩịòóỏõọôơùúủũụưỳýỷỹỵ]/i.test(text));
    expect(vietnamese).toEqual(["Vải lanh"]);
  });
});
