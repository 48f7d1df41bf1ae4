import { describe, expect, it } from "vitest";
import type { DesignDef } from "./design-types";
import { designText } from "./design-text";

const def: DesignDef = {
  id: "m1",
  name: "Monogram",
  ratio: 1,
  fields: [
    { key: "bride", label: "Cô dâu", value: "Lan", max: 20 },
    { key: "groom", label: "Chú rể", value: "Minh", max: 20 },
  ],
  parts: [],
};

describe("designText", () => {
  it.each([
    ["field defaults joined by the part's text", {}, { text: "{bride} & {groom}" }, "Lan & Minh"],
    ["typed values win over defaults", { groom: "Huy" }, { text: "{bride} & {groom}" }, "Lan & Huy"],
    ["a typed empty value stays empty", { bride: "" }, { field: "bride" }, ""],
    ["an unknown placeholder becomes empty", {}, { text: "{bride}{date_1}!" }, "Lan!"],
    ["a field part takes the field's value", { bride: "Mai" }, { field: "bride" }, "Mai"],
    ["a part without field or text is empty", {}, {}, ""],
    ["placeholders inside a field value are filled too", { bride: "{groom}" }, { field: "bride" }, "Minh"],
  ])("%s", (_case, values: Record<string, string>, part, expected) => {
    expect(designText(def, values, part)).toBe(expected);
  });
});
