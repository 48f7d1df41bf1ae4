import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { varLabel } from "./album-vars";

afterEach(() => setLang("vi"));

describe("varLabel", () => {
  it("translates a known variable's label and shows a key with no label as it is", () => {
    setLang("en");
    expect(varLabel("brideName")).toBe("Bride’s name");
    expect(varLabel("petName")).toBe("petName");
  });
});
