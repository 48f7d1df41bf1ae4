import { existsSync, readdirSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { findShownTexts } from "./testing/shown-texts";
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

const FIXTURE_I18N = "/fixture/i18n.ts";

/** One program over small in-memory modules, each importing `t` from the fixture's own i18n module. */
function fixtureProgram(modules: Record<string, string>): ts.Program {
  const options: ts.CompilerOptions = {
    strict: true,
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    lib: ["lib.es2023.d.ts"],
    types: [],
    noEmit: true,
  };
  const files = new Map(Object.entries(modules).map(([name, code]) => [`/fixture/${name}.ts`, code]));
  files.set(
    FIXTURE_I18N,
    `const EN: Record<string, string> = {};
    export function t(vi: string, values?: Record<string, string | number>): string {
      return (Object.hasOwn(EN, vi) ? EN[vi] : undefined) ?? vi;
    }`,
  );
  const host = ts.createCompilerHost(options);
  const { getSourceFile, fileExists, readFile, directoryExists } = host;
  host.getSourceFile = (name, language, ...rest) => {
    const code = files.get(name);
    return code === undefined
      ? getSourceFile(name, language, ...rest)
      : ts.createSourceFile(name, code, language, true);
  };
  host.fileExists = (name) => files.has(name) || fileExists(name);
  host.readFile = (name) => files.get(name) ?? readFile(name);
  host.directoryExists = (name) => name === "/fixture" || (directoryExists?.(name) ?? false);
  return ts.createProgram([...files.keys()], options, host);
}

const IMPORT = 'import { t } from "./i18n";\n';

/** Each path by which a text can reach `t()`, with the texts that must be found and the places nobody can follow. */
const CASES: readonly { readonly name: string; readonly code: string; readonly texts: string[]; blind?: number }[] = [
  {
    name: "literal calls in every quoting style",
    code: 't("Tệp"); t(\'Ảnh {i} / {n}\', { i: 1 }); t(`Xong`); t("a\\"b\\u00e0");',
    texts: ["Tệp", "Ảnh {i} / {n}", "Xong", 'a"bà'],
  },
  {
    name: "both branches of a choice and a fallback",
    code: 'export const f = (on: boolean, p: { name?: string }) => [t(on ? "Bật" : "Tắt"), t(p.name ?? "Không tên")];',
    texts: ["Bật", "Tắt", "Không tên"],
  },
  {
    name: "a constant",
    code: 'const OFFLINE = "không liên lạc được"; export const f = () => t(OFFLINE);',
    texts: ["không liên lạc được"],
  },
  {
    name: "a frozen table read through a destructured callback parameter",
    code: `interface Token { readonly token: string; readonly label: string }
      const TOKENS: readonly Token[] = Object.freeze([{ token: "{a}", label: "nhãn một" }, { token: "{b}", label: "nhãn hai" }]);
      export const f = () => TOKENS.map(({ token, label }) => token + t(label));`,
    texts: ["nhãn một", "nhãn hai"],
  },
  {
    name: "a catalogue entry reached by a computed key behind a getter",
    code: `type Code = "E1" | "E2"; interface Info { readonly title: string; readonly hint: string }
      const CATALOG: Readonly<Record<Code, Info>> = Object.freeze({
        E1: { title: "Lỗi một", hint: "Gợi ý một" }, E2: { title: "Lỗi hai", hint: "Gợi ý hai" } });
      class Failure { constructor(readonly code: Code) {} get info(): Info { return CATALOG[this.code]; } }
      export const f = (e: Failure) => t(e.info.hint);`,
    texts: ["Gợi ý một", "Gợi ý hai"],
  },
  {
    name: "a helper's parameter kept in a shorthand property",
    code: `interface Preset { readonly cm: number; readonly note: string }
      const preset = (cm: number, note: string): Preset => Object.freeze({ cm, note });
      const PRESETS = [preset(20, "Phổ biến"), preset(30, "Album lớn")];
      export const f = () => PRESETS.map((p) => t(p.note));`,
    texts: ["Phổ biến", "Album lớn"],
  },
  {
    name: "the translation function handed to a helper",
    code: `function line(n: number, tr: (text: string) => string) { return n ? tr("Có ảnh") : tr("Chưa có ảnh"); }
      export const f = () => line(1, t);`,
    texts: ["Có ảnh", "Chưa có ảnh"],
  },
  {
    name: "the results of a function",
    code: 'function kind(n: number): string { if (n > 1) return "Nhiều"; return "Một"; } export const f = () => t(kind(2));',
    texts: ["Nhiều", "Một"],
  },
  {
    name: "a tuple element of a map over an `as const` table, and no text from a null",
    code: `interface Asset { readonly id: string; readonly name: string }
      const ASSETS: readonly Asset[] = ([["a", "Sáp đỏ"], ["b", "Băng dính"]] as const).map(([id, name]) => ({ id, name }));
      const note = (full: boolean) => (full ? "Đã đủ" : null);
      export const f = () => [...ASSETS.map((a) => t(a.name)), t(note(true) ?? "Còn chỗ")];`,
    texts: ["Sáp đỏ", "Băng dính", "Đã đủ", "Còn chỗ"],
  },
  {
    name: "a member's keys apart from the translations stored in the same member",
    code: `interface Line { readonly text: string; readonly size: number }
      const PAIR: readonly Line[] = [{ text: "Mãi bên nhau", size: 8 }];
      export const f = () => PAIR.map((line) => ({ ...line, text: t(line.text) }));`,
    texts: ["Mãi bên nhau"],
  },
  {
    name: "nothing from data that no code fills with a literal",
    code: "interface Saved { readonly name: string } export const f = (list: Saved[]) => list.map((s) => t(s.name));",
    texts: [],
  },
  {
    name: "nothing from other functions called t",
    code: 'const o = { t: (s: string) => s }; o.t("không"); export const f = () => [1].map((t) => t + 1);',
    texts: [],
  },
  {
    name: "a text built at run time, a translation translated again or a translation function stored away, flagged",
    code: 'export const f = (n: number) => [t(`Ảnh ${n}`), t(String(n)), t(t("Ảnh"))]; export const table = { tr: t };',
    texts: ["Ảnh"],
    blind: 4,
  },
];

describe("findShownTexts", () => {
  const program = fixtureProgram(Object.fromEntries(CASES.map((c, i) => [`case${i}`, IMPORT + c.code])));

  it.each(CASES.map((c, i) => [c.name, i, c] as const))("finds %s", (_name, i, c) => {
    const found = findShownTexts(program, [FIXTURE_I18N, `/fixture/case${i}.ts`], FIXTURE_I18N);
    expect(found.texts.map(({ text }) => text).sort()).toEqual([...c.texts].sort());
    expect(found.blind).toHaveLength(c.blind ?? 0);
  });
});

describe("texts shown through t() in the page and the packages", () => {
  // One type-checked program over the whole page: heavy, hence the generous limit.
  it("each have an English entry, and every path to t() can be followed", { timeout: 180_000 }, () => {
    const files = sourceFiles();
    expect(files.length).toBeGreaterThan(0);
    const base = ts.readConfigFile(join(ROOT, "tsconfig.base.json"), (path) => ts.sys.readFile(path));
    const { options } = ts.convertCompilerOptionsFromJson(base.config.compilerOptions, ROOT);
    const program = ts.createProgram(files, { ...options, noEmit: true });
    const { texts, blind } = findShownTexts(program, files, join(ROOT, "packages/i18n/src/translate.ts"));

    expect(texts.length).toBeGreaterThan(0);
    expect(blind.map((place) => relative(ROOT, place))).toEqual([]);
    const missing = texts
      .filter(({ text }) => !hasEnglish(text))
      .map(({ text, where }) => `${relative(ROOT, where)}: ${text}`);
    expect(missing).toEqual([]);
  });
});
