import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { WebLocalFonts } from "./local-fonts";

const failing = (name: string) => () => Promise.reject(Object.assign(new Error("x"), { name }));

describe("WebLocalFonts", () => {
  it("is unsupported without queryLocalFonts, checked at each call", async () => {
    const scope: { queryLocalFonts?: unknown } = {};
    const fonts = new WebLocalFonts(scope);
    expect(fonts.supported).toBe(false);
    expect(await fonts.list()).toEqual({ status: "unsupported" });
    scope.queryLocalFonts = async () => [];
    expect(fonts.supported).toBe(true);
  });

  it("lists each non-empty family once, in the order the browser gives", async () => {
    const fonts = new WebLocalFonts({
      queryLocalFonts: async () => [
        { family: "Noto Serif", style: "Bold" },
        { family: "DejaVu Sans" },
        { family: "Noto Serif", style: "Regular" },
        { family: "" },
        { family: 3 },
        {},
      ],
    });
    expect(await fonts.list()).toEqual({ status: "ok", families: ["Noto Serif", "DejaVu Sans"] });
  });

  it("reads a refused permission as denied and any other failure as QMR-219 named after it", async () => {
    expect(await new WebLocalFonts({ queryLocalFonts: failing("NotAllowedError") }).list()).toEqual({
      status: "denied",
    });
    const error = await new WebLocalFonts({ queryLocalFonts: failing("SecurityError") })
      .list()
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(AppError);
    expect(error).toMatchObject({ code: "QMR-219", detail: "SecurityError" });
  });
});
