// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import {
  combosFor,
  isMacPlatform,
  isSettingsHotkey,
  isTypingTarget,
  kbd,
  keyLabel,
  SHORTCUTS,
  shortcutsByArea,
} from "./shortcuts";

const redo = SHORTCUTS.find((shortcut) => shortcut.id === "redo")!;
const macUA = { platform: "MacIntel", userAgent: "Mozilla/5.0 (Macintosh)" };

describe("shortcut catalogue", () => {
  it("holds 40 unique entries grouped in area order", () => {
    expect(new Set(SHORTCUTS.map((shortcut) => shortcut.id)).size).toBe(40);
    expect(shortcutsByArea().map((group) => group.title)).toEqual([
      "Toàn app",
      "Trình sửa trang",
      "Chỉnh ảnh trong khung",
      "Xem cả cuốn",
      "Xem như sách",
      "Xem ảnh lớn",
    ]);
  });

  it("shows redo as two combos elsewhere and one on a Mac", () => {
    const shown = (mac: boolean) =>
      combosFor(redo, mac).map((combo) => combo.map((key) => keyLabel(key, mac)).join(" "));
    expect(shown(false)).toEqual(["Ctrl Shift Z", "Ctrl Y"]);
    expect(shown(true)).toEqual(["⌘ ⇧ Z"]);
  });

  it("rewrites hints for the Mac only", () => {
    expect(kbd("Làm lại (Ctrl + Y)", true)).toBe("Làm lại (⌘ + ⇧ + Z)");
    expect(kbd("Hoàn tác (Ctrl + Z / Y)", true)).toBe("Hoàn tác (⌘ + Z / ⌘ + ⇧ + Z)");
    const hint = "Bấm một mặt để sửa. Kéo thả hoặc Alt + mũi tên để đổi thứ tự.";
    expect(kbd(hint, true)).toBe("Bấm một mặt để sửa. Kéo thả hoặc ⌥ + mũi tên để đổi thứ tự.");
    expect(kbd(hint, false)).toBe(hint);
  });

  it("trusts the shell's platform over the browser's words", () => {
    expect(isMacPlatform("windows", macUA)).toBe(false);
    expect(isMacPlatform("linux", macUA)).toBe(false);
    expect(isMacPlatform("macos", {})).toBe(true);
    expect(isMacPlatform(null, macUA)).toBe(true);
    expect(isMacPlatform(null, { platform: "Linux x86_64", userAgent: "X11" })).toBe(false);
  });

  it("knows the settings hotkey", () => {
    const key = { ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, key: "," };
    expect(isSettingsHotkey({ ...key, metaKey: true })).toBe(true);
    expect(isSettingsHotkey({ ...key, ctrlKey: true, shiftKey: true })).toBe(false);
  });

  it("tells typing fields from other controls", () => {
    document.body.innerHTML = `<input type="checkbox" id="c"><textarea id="t"></textarea><div contenteditable="true"><b id="b">x</b></div><button id="n"></button>`;
    const byId = (id: string) => document.getElementById(id);
    expect([byId("c"), byId("t"), byId("b"), byId("n")].map(isTypingTarget)).toEqual([false, true, true, false]);
  });
});
