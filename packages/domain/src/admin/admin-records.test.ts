import { describe, expect, it } from "vitest";
import { adminReasonText } from "./admin-reasons";
import { adminAuditRowSchema, adminCommunityItemSchema, adminPrinterSchema, adminUserRowSchema } from "./admin-records";

const LAB = {
  id: "p1",
  slug: null,
  source: "apply",
  status: "pending",
  name: "In Ảnh Sài Gòn",
  email: "lab@in.vn",
  profile: { province: "ho-chi-minh", address: "1 Lê Lợi", lat: 10.77, lng: 106.7, products: ["layflat", "neon"] },
  emailVerified: false,
  adminNote: "",
  createdAt: 1,
  updatedAt: 2,
  photos: [{ kind: "logo", url: "/api/admin/printers/p1/photos/0" }],
};

describe("console records", () => {
  it("keeps a lab whose profile has odd fields, reading those fields as absent", () => {
    const odd = { ...LAB, profile: { ...LAB.profile, lat: null, website: 42, application: { brandName: 7 } } };
    const lab = adminPrinterSchema.parse(odd);
    expect(lab.profile).toMatchObject({ address: "1 Lê Lợi", lng: 106.7, products: ["layflat", "neon"] });
    expect([lab.profile.lat, lab.profile.website, lab.profile.application]).toEqual([undefined, undefined, undefined]);
  });

  it("reads stored nulls of notes, reasons and audit data as empty", () => {
    expect(
      adminUserRowSchema.parse({ id: "u", email: "a@b.vn", createdAt: 1, lastLoginAt: 0, disabled: true, note: null })
        .note,
    ).toBe("");
    const audit = {
      id: 1,
      at: 1,
      actor: "admin:a@b.vn",
      action: "user.lock",
      target: "user:u",
      reason: "spam",
      data: null,
    };
    expect(adminAuditRowSchema.parse(audit).data).toEqual({});
    const item = {
      id: "c1",
      userId: "u1",
      name: "Cưới 3 ảnh",
      group: "Cưới",
      kind: "page",
      photoCount: 3,
      aspect: 1.07,
      author: "An",
      status: "pending",
      reason: null,
      uses: 0,
      reports: 2,
      createdAt: 1,
      reviewedAt: null,
      reviewedBy: null,
      ownWorkAt: null,
      removalCategory: null,
      nearDup: { id: "b1", name: "Ba ô", similarity: 0.874, builtin: true },
      reportsByCategory: { copyright: 2 },
      reportNotes: ["chép của tôi"],
    };
    expect(adminCommunityItemSchema.parse(item)).toMatchObject({ reason: "", reportsByCategory: { copyright: 2 } });
  });
});

describe("reason texts", () => {
  it.each([
    ["login_required", "Phiên đăng nhập đã hết, hãy đăng nhập lại."],
    ["network", "Không kết nối được máy chủ."],
    ["no_recipients", null],
    ["constructor", null],
    ["toString", null],
  ])("words %s", (reason, text) => {
    expect(adminReasonText(reason)).toBe(text);
  });
});
