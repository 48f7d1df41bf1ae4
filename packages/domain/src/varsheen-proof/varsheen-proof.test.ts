import { describe, expect, it } from "vitest";
import { album } from "../testing/album-fixture";
import { varsheenPhoto as vp } from "../varsheen/varsheen.testing";
import type { VarsheenAlbum } from "../varsheen/varsheen-types";
import {
  agentPathMatches,
  joinAgentPath,
  linkProofAlbum,
  matchProofAlbum,
  nextProofRound,
  parseAgentPath,
  proofFolderName,
  proofPageFiles,
  proofReviewFromPhotos,
  setVarsheenProof,
  varsheenCreateUrl,
} from "./varsheen-proof";

const VI = ["Duyệt album – {name}", "bản"] as const;

describe("proof folder and file names", () => {
  it.each([
    ["Minh Lan", 1, VI, "Duyệt album – Minh Lan"],
    ["Minh Lan", 2, VI, "Duyệt album – Minh Lan (bản 2)"],
    ["Minh Lan", 1, ["Album review – {name}", "version"], "Album review – Minh Lan"],
    ["Cưới: Lan?", 1, VI, "Duyệt album – Cưới Lan"],
    ["  ", 1, VI, "Duyệt album – album"],
    ["Lan $& Minh", 1, VI, "Duyệt album – Lan $& Minh"],
    ["a...", 1, ["{name}", "v"], "a"],
    ["...", 1, ["{name}", "v"], "album"],
  ] as const)("%s, sending %d", (name, round, [title, word], folder) => {
    expect(proofFolderName(name, round, title, word)).toBe(folder);
  });

  it("numbers page files so that name order is page order", () => {
    expect(proofPageFiles(3, "Trang")).toEqual(["Trang 01-02.jpg", "Trang 03-04.jpg", "Trang 05-06.jpg"]);
    expect(proofPageFiles(49, "Page").at(-1)).toBe("Page 97-98.jpg");
    const fifty = proofPageFiles(50, "");
    expect([fifty[0], fifty.at(-1)]).toEqual(["Trang 001-002.jpg", "Trang 099-100.jpg"]);
  });
});

describe("agent folder path", () => {
  it.each([
    ['"D:\\Varsheen\\"', "D:\\Varsheen"],
    ["D:", "D:\\"],
    ["d:/", "d:\\"],
    ["/home/lan/Varsheen//", "/home/lan/Varsheen"],
    ["///", "/"],
    ["Varsheen\\Cuoi", null],
    ["", null],
    ["D:\\a\tb", null],
    [`/${"a".repeat(900)}`, null],
  ])("%j reads as %j", (text, path) => {
    expect(parseAgentPath(text)).toBe(path);
  });

  it.each([
    ["D:\\Varsheen", "varsheen", true],
    ["D:\\", "anything", true],
    ["/home/Varsheen", "Other", false],
  ])("%s ends with folder %s: %s", (path, folder, ok) => {
    expect(agentPathMatches(path, folder)).toBe(ok);
  });

  it("joins with the base's own separator", () => {
    expect(joinAgentPath("D:\\Varsheen\\", "Duyệt")).toBe("D:\\Varsheen\\Duyệt");
    expect(joinAgentPath("/home/v", "Duyệt")).toBe("/home/v/Duyệt");
  });

  it("fills the creation page address", () => {
    expect(varsheenCreateUrl("https://v.example/new?x=1", "D:\\V\\A b", "A b")).toBe(
      "https://v.example/new?x=1&create=1&path=D%3A%5CV%5CA%20b&name=A%20b",
    );
    expect(varsheenCreateUrl("https://v.example/new", null, "A")).toBe("https://v.example/new?create=1&name=A");
  });
});

describe("proof sendings and feedback", () => {
  const proof = { round: 1, name: "Duyệt album – Lan", path: null, savedAt: 10_000_000, pages: [] };
  const partner = (id: string, name: string, createdAt: number | null): VarsheenAlbum => ({
    id,
    name,
    customerName: "",
    createdAt,
    updatedAt: null,
    filesCount: 0,
    likesCount: 0,
    coverUrl: null,
    hasEdited: false,
    source: "tunnel",
  });

  it("numbers sendings and remembers the matched partner album", () => {
    const base = album();
    expect(nextProofRound(base)).toBe(1);
    expect(linkProofAlbum(base, "x", 5)).toBe(base);
    const sent = setVarsheenProof(base, proof);
    expect(nextProofRound(sent)).toBe(2);
    expect(linkProofAlbum(sent, "vs9", 7).varsheenProof).toEqual({ ...proof, varsheenAlbumId: "vs9", checkedAt: 7 });
  });

  it("matches a partner album made 5 minutes before saving but not 15, by name", () => {
    const five = partner("five", " duyệt album – LAN ", proof.savedAt - 5 * 60_000);
    const fifteen = partner("fifteen", "Duyệt album – Lan", proof.savedAt - 15 * 60_000);
    expect(matchProofAlbum([fifteen, five], proof).album?.id).toBe("five");
    const none = matchProofAlbum([fifteen, partner("a", "x", null), partner("b", "y", proof.savedAt)], proof);
    expect(none.album).toBeNull();
    expect(none.choices.map((a) => a.id)).toEqual(["b", "a"]);
    expect(matchProofAlbum([fifteen], { ...proof, varsheenAlbumId: "fifteen" }).album?.id).toBe("fifteen");
  });

  it("turns hearts and comments on page photos into a review, matching names with a folder part", () => {
    const pages = [
      { spreadId: "s1", file: "Trang 01-02.jpg" },
      { spreadId: "s2", file: "Trang 03-04.jpg" },
      { spreadId: "s3", file: "Trang 05-06.jpg" },
    ];
    const review = proofReviewFromPhotos("album1", { pages }, [
      vp("1", { fileName: "Trang 01-02.jpg", liked: true }),
      vp("2", { fileName: "Duyệt/trang 03-04.JPG", liked: false, comment: " Đổi ảnh " }),
      vp("3", { fileName: "Trang 05-06.jpg", liked: false, comment: "  " }),
      vp("4", { fileName: "IMG_1.jpg", comment: "x" }),
    ]);
    expect(review).toEqual({
      matched: 3,
      reply: {
        albumId: "album1",
        items: [
          { spreadId: "s1", ok: true, note: "" },
          { spreadId: "s2", ok: false, note: "Đổi ảnh" },
        ],
      },
    });
    expect(
      proofReviewFromPhotos("album1", { pages }, [vp("3", { fileName: "Trang 05-06.jpg", liked: false })]),
    ).toEqual({ matched: 1, reply: null });
  });
});
