import { describe, expect, it, vi } from "vitest";
import { buildMenus, cleanEntries, itemRole, SEPARATOR } from "./menu-model";
import type { AppMenuInput, MenuDef } from "./menu-model";

function input(extra: Partial<AppMenuInput> = {}): AppMenuInput {
  return {
    user: { email: "lan@studio.test" },
    theme: "dark",
    largeText: false,
    lang: "vi",
    mac: false,
    metricsOn: true,
    path: "/album/moi",
    go: vi.fn(),
    openSettings: vi.fn(),
    open: vi.fn(),
    logout: vi.fn(),
    notices: vi.fn(),
    report: vi.fn(),
    setTheme: vi.fn(),
    setLargeText: vi.fn(),
    setLang: vi.fn(),
    setMetrics: vi.fn(),
    ...extra,
  };
}

const labels = (menu: MenuDef | undefined) => menu?.items.map((item) => (item === SEPARATOR ? "—" : item.label));
const find = (menus: MenuDef[], id: string) => menus.find((menu) => menu.id === id);
const item = (menus: MenuDef[], id: string, label: string) => {
  const found = find(menus, id)?.items.find((entry) => entry !== SEPARATOR && entry.label === label);
  if (!found || found === SEPARATOR) throw new Error(`no ${label}`);
  return found;
};

describe("cleanEntries", () => {
  it("drops empty values and surplus separators", () => {
    const one = { label: "a" };
    expect(cleanEntries([one, SEPARATOR, null, SEPARATOR, false])).toEqual([one]);
    expect(cleanEntries([SEPARATOR, one, SEPARATOR, SEPARATOR, undefined, one, SEPARATOR])).toEqual([
      one,
      SEPARATOR,
      one,
    ]);
  });

  it("gives the role by the checked state", () => {
    expect([
      itemRole({ label: "a" }),
      itemRole({ label: "a", checked: false }),
      itemRole({ label: "a", checked: true, radio: true }),
    ]).toEqual(["menuitem", "menuitemcheckbox", "menuitemradio"]);
  });
});

describe("buildMenus", () => {
  it("lists File, View, Account and Help, and the Edit menu only with entries that count", () => {
    expect(buildMenus(input()).map((menu) => menu.id)).toEqual(["file", "view", "account", "help"]);
    expect(buildMenus(input({ extra: { edit: [null, false, SEPARATOR] } })).map((menu) => menu.id)).toEqual([
      "file",
      "view",
      "account",
      "help",
    ]);
    const withEdit = buildMenus(input({ extra: { edit: [{ label: "Hoàn tác" }] } }));
    expect(withEdit.map((menu) => menu.id)).toEqual(["file", "edit", "view", "account", "help"]);
  });

  it("disables the album list only on the album list, and puts the screen's File entries after New album", () => {
    expect(item(buildMenus(input({ path: "/album" })), "file", "Danh sách album").disabled).toBe(true);
    expect(item(buildMenus(input({ path: "/album/moi" })), "file", "Danh sách album").disabled).toBe(false);
    const menus = buildMenus(input({ mac: true, extra: { file: [{ label: "Nhập ảnh" }] } }));
    expect(labels(find(menus, "file"))).toEqual(["Tạo album mới", "Nhập ảnh", "—", "Danh sách album", "—", "Cài đặt"]);
    expect(item(menus, "file", "Cài đặt").shortcut).toBe("⌘ + ,");
  });

  it("holds only the notices when signed out", () => {
    expect(labels(find(buildMenus(input({ user: null })), "account"))).toEqual(["Thông báo"]);
    expect(labels(find(buildMenus(input()), "account"))).toEqual(["Thông báo", "—", "Đăng xuất (lan@studio.test)"]);
  });

  it("checks the current theme and language and turns the switches the other way", () => {
    const given = input();
    const menus = buildMenus(given);
    expect(item(menus, "view", "Giao diện tối")).toMatchObject({ checked: true, radio: true });
    expect(item(menus, "view", "English")).toMatchObject({ checked: false, radio: true });
    item(menus, "view", "Chữ lớn, hiện tên các nút").onSelect?.();
    item(menus, "help", "Gửi số liệu dùng app ẩn danh").onSelect?.();
    item(menus, "help", "Quyền riêng tư").onSelect?.();
    expect(given.setLargeText).toHaveBeenCalledWith(true);
    expect(given.setMetrics).toHaveBeenCalledWith(false);
    expect(given.open).toHaveBeenCalledWith("/chinh-sach/quyen-rieng-tu/");
    expect(labels(find(menus, "help"))?.slice(-3)).toEqual(["Báo lỗi…", "—", "Gửi số liệu dùng app ẩn danh"]);
  });
});
