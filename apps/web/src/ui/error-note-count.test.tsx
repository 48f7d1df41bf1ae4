// @vitest-environment jsdom
import { AppError } from "@quilmora/application";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { expect, it } from "vitest";
import type { Services } from "../app/services";
import { ServicesCtx } from "./app-context";
import { ErrorNote } from "./error-note";
import { recordingMetrics } from "./notices/fakes.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

it("counts an error note once per code for the page's life, however often it is drawn or shown again", () => {
  const metrics = recordingMetrics();
  const root = createRoot(document.body.appendChild(document.createElement("div")));
  const show = (...codes: ("QMR-503" | "QMR-508" | "QMR-216")[]) =>
    act(() =>
      root.render(
        <ServicesCtx.Provider value={{ metrics } as unknown as Services}>
          {codes.map((code, index) => (
            <ErrorNote key={index} error={new AppError(code)} />
          ))}
        </ServicesCtx.Provider>,
      ),
    );
  show("QMR-503");
  show("QMR-503", "QMR-508");
  show();
  show("QMR-503", "QMR-216");
  expect(metrics.hits).toEqual([
    ["error_shown", { code: "QMR-503" }],
    ["error_shown", { code: "QMR-508" }],
    ["error_shown", { code: "QMR-216" }],
  ]);
  act(() => root.unmount());
});
