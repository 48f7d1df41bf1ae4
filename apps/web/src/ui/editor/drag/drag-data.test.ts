import { describe, expect, it } from "vitest";
import { ASSET_MIME, isFilesDrag, PHOTO_MIME, readDraggedAsset, readDraggedPhotos } from "./drag-data";

const ID = "a".repeat(64);

describe("readDraggedAsset", () => {
  it.each([
    [
      "a well-formed image",
      { id: ID, name: "logo.png", width: 400, height: 200 },
      { id: ID, name: "logo.png", width: 400, height: 200 },
    ],
    ["a name that is not text", { id: ID, name: 7, width: 1, height: 1 }, { id: ID, name: "", width: 1, height: 1 }],
    ["no name", { id: ID, width: 1, height: 1 }, { id: ID, name: "", width: 1, height: 1 }],
    ["a negative width", { id: ID, name: "x", width: -4, height: 10 }, null],
    ["a zero height", { id: ID, name: "x", width: 4, height: 0 }, null],
    ["a size given as text", { id: ID, name: "x", width: "4", height: 10 }, null],
    ["an id of the wrong form", { id: "A".repeat(64), name: "x", width: 4, height: 10 }, null],
    ["a short id", { id: "abc", name: "x", width: 4, height: 10 }, null],
    ["an array", [ID, 4, 10], null],
    ["null", null, null],
  ])("%s", (_case, value, expected) => {
    expect(readDraggedAsset(JSON.stringify(value))).toEqual(expected);
  });

  it("takes nothing from text that is not JSON, and cuts a long name to 200 characters", () => {
    expect(readDraggedAsset("{id:")).toBeNull();
    expect(readDraggedAsset("")).toBeNull();
    const long = readDraggedAsset(JSON.stringify({ id: ID, name: "n".repeat(500), width: 1, height: 1 }));
    expect(long?.name).toHaveLength(200);
  });
});

describe("readDraggedPhotos", () => {
  const data = (text: string) => ({ getData: (type: string) => (type === PHOTO_MIME ? text : "") });
  const album = new Set(["p1", "p2", "p3"]);

  it("keeps the album's photos in drag order and drops empty parts", () => {
    expect(readDraggedPhotos(data("p3,,p1,"), album)).toEqual(["p3", "p1"]);
  });

  it("drops ids that are not photos of the edited album", () => {
    expect(readDraggedPhotos(data("p1,zz9,p2"), album)).toEqual(["p1", "p2"]);
    expect(readDraggedPhotos(data("other1,other2"), album)).toEqual([]);
    expect(readDraggedPhotos(data("p2,p1,p2"), album)).toEqual(["p2", "p1"]);
  });
});

describe("isFilesDrag", () => {
  it.each([
    [["Files"], true],
    [["Files", PHOTO_MIME], false],
    [["Files", ASSET_MIME], false],
    [[PHOTO_MIME], false],
    [["text/plain"], false],
  ])("%j → %s", (types, expected) => {
    expect(isFilesDrag(types)).toBe(expected);
  });
});
