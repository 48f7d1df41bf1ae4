import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { hasEnglish } from "./translate";

const ROOT = fileURLToPath(new URL("../../../", import.meta.url));

/** Every source file of the page and the packages, tests aside (they may use texts missing on purpose). */
function sourceFiles(): string[] {
  const folders = [
    join(ROOT, "apps/web/src"),
    ...readdirSync(join(ROOT, "packages")).map((name) => join(ROOT, "packages", name, "src")),
  ];
  return folders
    .filter((folder) => existsSync(folder))
    .flatMap((folder) => readdirSync(folder, { recursive: true, encoding: "utf8" }).map((name) => join(folder, name)))
    .filter((path) => /\.tsx?$/.test(path) && !/\.test\.tsx?$/.test(path));
}

/** A call `t("…")`, `t('…')` or `` t(`…`) `` whose first argument is one literal without substitutions. */
const LITERAL_CALL = /(?<![\w$.])t\(\s*(?:"((?:\\.|[^"\\\n])*)"|'((?:\\.|[^'\\\n])*)'|`((?:\\.|[^`\\$])*)`)\s*[,)]/g;

function unescape(text: string): string {
  return text.replace(/\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|\r?\n|.)/g, (_m, esc: string) => {
    if (esc.startsWith("u{")) return String.fromCodePoint(parseInt(esc.slice(2, -1), 16));
    if (esc.startsWith("u") || esc.startsWith("x")) return String.fromCharCode(parseInt(esc.slice(1), 16));
    const simple: Record<string, string> = { n: "\n", t: "\t", r: "\r", "0": "\0" };
    if (esc === "\n" || esc === "\r\n") return "";
    return simple[esc] ?? esc;
  });
}

function literalTexts(source: string): string[] {
  return [...source.matchAll(LITERAL_CALL)].map((match) => unescape(match[1] ?? match[2] ?? match[3] ?? ""));
}

describe("interface texts written in the code", () => {
  it("finds literal calls in every quoting style and skips computed ones", () => {
    const code = 'a(t("Tệp")); t(\'Ảnh {i} / {n}\', { i }); t(`Xong`); t(name); x.t("không"); at("không"); t("a\\"b")';
    expect(literalTexts(code)).toEqual(["Tệp", "Ảnh {i} / {n}", "Xong", 'a"b']);
  });

  it("each have an English entry", () => {
    const files = sourceFiles();
    expect(files.length).toBeGreaterThan(0);
    const missing = files.flatMap((path) => {
      // Another change may remove a file while the list is read.
      const source = existsSync(path) ? readFileSync(path, "utf8") : "";
      return literalTexts(source)
        .filter((text) => !hasEnglish(text))
        .map((text) => `${relative(ROOT, path)}: ${text}`);
    });
    expect(missing).toEqual([]);
  });
});
