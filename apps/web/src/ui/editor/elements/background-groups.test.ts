import { describe, expect, it } from "vitest";
import { OTHER_THEME, themeGroups } from "./background-groups";

const texture = (id: string, group: string) => ({ id, name: id, group, url: `/t/${id}.jpg` });

describe("themeGroups", () => {
  it("lists the library's themes that have textures in order, then the other groups as met", () => {
    const groups = themeGroups(
      ["Cưới", "Em bé", "Hình học"],
      [texture("a", "Hình học"), texture("b", "Lạ"), texture("c", ""), texture("d", "Cưới"), texture("e", "Lạ")],
    );
    expect(groups.map((g) => [g.name, g.textures.map((x) => x.id)])).toEqual([
      ["Cưới", ["d"]],
      ["Hình học", ["a"]],
      ["Lạ", ["b", "e"]],
      [OTHER_THEME, ["c"]],
    ]);
  });
});
