import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { tileTitle } from "./photo-tile";

afterEach(() => setLang("vi"));

const photo = { id: "h", width: 3000, height: 2000, takenAt: 0, name: "IMG_0001.jpg" };

describe("tileTitle", () => {
  it("heads the title with the file name, and how often it is used in the interface language", () => {
    expect(tileTitle(photo, 0, "Ctrl").split("\n")[0]).toBe("IMG_0001.jpg");
    setLang("en");
    expect(tileTitle(photo, 2, "Ctrl").split("\n")[0]).toBe("IMG_0001.jpg · used 2 times");
  });
});
