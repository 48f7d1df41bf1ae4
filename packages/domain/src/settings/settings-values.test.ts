import { describe, expect, it } from "vitest";
import { SETTING_DEFS } from "./setting-defs";
import { defaultSettings, flipAnimationOn, modifiedSettingKeys, sanitizeSettings } from "./settings-values";

describe("sanitizeSettings", () => {
  it("keeps valid values key by key and drops the rest", () => {
    const values = sanitizeSettings({ "export.dpi": "240", "general.language": "en", foo: 1 });
    expect(values["export.dpi"]).toBe(300);
    expect(values["general.language"]).toBe("en");
    expect(values).not.toHaveProperty("foo");
    expect(Object.keys(values)).toHaveLength(SETTING_DEFS.length);
  });

  it.each([[[1, 2]], [null], [7], ["x"]])("reads %j as all defaults", (raw) => {
    expect(sanitizeSettings(raw)).toEqual(defaultSettings());
  });

  it.each([
    ["storage.libraryFolder", "C:\\Photos", ""],
    ["storage.libraryFolder", "a1b2_c.d-e", "a1b2_c.d-e"],
    ["color.printPreset", "x".repeat(65), ""],
    ["export.naming", "{ten}-{trang}", "{ten}-{trang}"],
    ["export.naming", "{ten}/x", ""],
    ["export.dpi", 240, 240],
  ])("%s %j reads as %j", (key, raw, expected) => {
    expect(sanitizeSettings({ [key]: raw })[key as keyof ReturnType<typeof defaultSettings>]).toBe(expected);
  });
});

describe("platform defaults", () => {
  it("sends exports to a folder on the desktop, and does not count that as a change", () => {
    expect(defaultSettings("desktop")["export.destination"]).toBe("folder");
    expect(defaultSettings("web")["export.destination"]).toBe("download");
    expect(modifiedSettingKeys(defaultSettings("desktop"), "desktop")).toEqual([]);
    expect(modifiedSettingKeys(defaultSettings("desktop"), "web")).toEqual(["export.destination"]);
  });

  it("runs the flip animation by the explicit choice, else by motion", () => {
    const values = defaultSettings();
    expect(flipAnimationOn(values, true)).toBe(false);
    expect(flipAnimationOn({ ...values, "appearance.motion": "full" }, true)).toBe(true);
    expect(flipAnimationOn({ ...values, "appearance.flipAnimation": "on", "appearance.motion": "reduce" }, true)).toBe(
      true,
    );
  });
});
