// @vitest-environment jsdom
import type { AuthorProfileInput, AuthorProfileReply, SaveProfileResult } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { AuthorProfileForm } from "./author-profile-form";
import { saveMyAuthorProfile, type AuthorProfileGateway } from "./author-profile-save";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const PROFILE = {
  displayName: "Studio Ánh Dương",
  website: "https://anhduong.vn",
  facebook: "",
  public: true,
  slug: "studio-anh-duong",
};

function gateway(
  read: () => Promise<AuthorProfileReply>,
  save: (input: AuthorProfileInput) => Promise<SaveProfileResult> = async (input) => ({
    ok: true,
    profile: { ...input, slug: "studio-anh-duong" },
    url: null,
  }),
) {
  return { authorProfile: vi.fn(read), saveAuthorProfile: vi.fn(save) } satisfies AuthorProfileGateway;
}

let root: Root | null = null;

async function mount(community: AuthorProfileGateway) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  const services = { community, publicOrigin: "https://quilmora.com" } as unknown as Services;
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <AuthorProfileForm />
      </ServicesCtx.Provider>,
    ),
  );
}

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

const field = (label: string) =>
  [...document.querySelectorAll("label")]
    .find((item) => item.querySelector("span")?.textContent === label)!
    .querySelector("input")!;
const errorUnder = (label: string) =>
  field(label).parentElement!.querySelector(".author-profile-bad")?.textContent ?? null;
const saveButton = () => document.querySelector<HTMLButtonElement>("button[type=submit]")!;
const authorLink = () => document.querySelector<HTMLAnchorElement>("a[target=_blank]");

async function type(input: HTMLInputElement, value: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function save() {
  await act(async () => saveButton().click());
}

describe("saveMyAuthorProfile", () => {
  it("sends only a clean, valid profile and turns a failed request into a reason", async () => {
    const invalid = gateway(async () => ({ profile: null, url: null }));
    const refused = await saveMyAuthorProfile(invalid, { ...PROFILE, displayName: "A", website: "anhduong.vn" });
    expect(refused).toEqual({
      ok: false,
      reason: "invalid",
      fields: {
        displayName: "Tên hiển thị từ 2 đến 60 ký tự.",
        website: "Link website phải bắt đầu bằng http:// hoặc https://.",
      },
    });
    expect(invalid.saveAuthorProfile).not.toHaveBeenCalled();

    await saveMyAuthorProfile(invalid, {
      displayName: " Studio  Ánh Dương ",
      website: "HTTPS://AnhDuong.VN/Cuoi",
      facebook: " ",
      public: true,
    });
    expect(invalid.saveAuthorProfile).toHaveBeenCalledWith({
      displayName: "Studio Ánh Dương",
      website: "https://anhduong.vn/Cuoi",
      facebook: "",
      public: true,
    });

    const offline = gateway(
      async () => ({ profile: null, url: null }),
      () => Promise.reject(new TypeError("Failed to fetch")),
    );
    expect(await saveMyAuthorProfile(offline, PROFILE)).toEqual({ ok: false, reason: "network" });
  });
});

describe("AuthorProfileForm", () => {
  it("fills in the saved profile and links its public page; a failed read leaves the form empty", async () => {
    await mount(gateway(async () => ({ profile: { ...PROFILE, slug: "studio anh/duong" }, url: null })));
    expect(field("Tên hiển thị").value).toBe("Studio Ánh Dương");
    expect(field("Website").value).toBe("https://anhduong.vn");
    expect(authorLink()?.textContent).toBe("Xem trang tác giả của bạn: /tac-gia/studio anh/duong/");
    expect(authorLink()?.href).toBe("https://quilmora.com/tac-gia/studio%20anh%2Fduong/");
    act(() => root?.unmount());

    await mount(gateway(() => Promise.reject(new Error("offline"))));
    expect(field("Tên hiển thị").value).toBe("");
    expect(authorLink()).toBeNull();
  });

  it("shows its own message under a field that failed, the received text elsewhere, and QMR-709", async () => {
    const community = gateway(async () => ({ profile: null, url: null }));
    await mount(community);
    // Long enough, but nothing a page address could be made of.
    await type(field("Tên hiển thị"), "- -");
    await save();
    expect(errorUnder("Tên hiển thị")).toBe("Tên hiển thị từ 2 đến 60 ký tự.");
    expect(document.querySelector(".error-note")?.textContent).toContain("QMR-709");
    expect(document.querySelector(".error-note")?.getAttribute("role")).toBe("status");
    expect(community.saveAuthorProfile).not.toHaveBeenCalled();

    community.saveAuthorProfile.mockResolvedValueOnce({
      ok: false,
      reason: "invalid",
      fields: { website: "website: bad host", public: "Trang tác giả đang bị khoá." },
    });
    await type(field("Tên hiển thị"), "Studio Ánh Dương");
    await type(field("Website"), "https://anhduong.vn");
    await save();
    expect(errorUnder("Tên hiển thị")).toBeNull();
    expect(errorUnder("Website")).toBe("Link website phải bắt đầu bằng http:// hoặc https://.");
    expect(document.body.textContent).toContain("Trang tác giả đang bị khoá.");
    expect(document.querySelector(".error-note code")?.textContent).toBe("invalid");
  });

  it("says it saved until the next change, and links the page only while the profile is public", async () => {
    await mount(gateway(async () => ({ profile: { ...PROFILE, public: false }, url: null })));
    expect(authorLink()).toBeNull();
    const publicSwitch = document.querySelector<HTMLInputElement>("input[type=checkbox]")!;
    await act(async () => publicSwitch.click());
    await save();
    expect(document.querySelector("[role=status]")?.textContent).toBe("Đã lưu hồ sơ tác giả.");
    expect(authorLink()?.getAttribute("href")).toBe("https://quilmora.com/tac-gia/studio-anh-duong/");
    await type(field("Facebook"), "https://facebook.com/anhduong");
    expect(document.body.textContent).not.toContain("Đã lưu hồ sơ tác giả.");
  });
});
