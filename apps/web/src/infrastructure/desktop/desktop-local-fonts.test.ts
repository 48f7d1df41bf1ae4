import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { DesktopLocalFonts } from "./desktop-local-fonts";
import { OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

async function listed(route: StubRoute): Promise<unknown> {
  const fonts = new DesktopLocalFonts(stubShell({ fonts: route }).call);
  return fonts.list().catch((error: unknown) => {
    expect(error).toBeInstanceOf(AppError);
    const { code, detail } = error as AppError;
    return { code, detail };
  });
}

describe("DesktopLocalFonts", () => {
  it.each<[string, StubRoute, unknown]>([
    [
      "text entries in the shell's order",
      { json: { families: ["Arial", 3, "Be Vietnam Pro"] } },
      { status: "ok", families: ["Arial", "Be Vietnam Pro"] },
    ],
    ["a family that is not a list", { json: { families: "Arial" } }, { code: "QMR-219", detail: "bad_reply" }],
    ["an empty body", { body: "" }, { code: "QMR-219", detail: "bad_reply" }],
    ["a failure", { status: 500, json: { error: "io" } }, { code: "QMR-219", detail: "desktop 500 io" }],
    ["no shell", OFFLINE, { code: "QMR-219", detail: "desktop 0 offline" }],
  ])("lists %s", async (_case, route, expected) => {
    expect(await listed(route)).toEqual(expected);
  });
});
